/*
 * Builds and fills one row of the grab list. The constructor places five text labels and an avatar
 * view at fixed positions and colours them, and fillData then writes an order's fields into them,
 * cutting each text to what its label's width holds. The send time keeps only its clock part, and
 * the avatar goes through OrderAvatar.
 */
#include "orders/GrabTableViewCell.h"

#include "frame/OrderRowStyle.h"
#include "orders/OrderAvatar.h"
#include "platform/ShortText.h"

#include <QLabel>

using namespace OrderRowStyle;

// The widths 60, 96 and 245 given here are repeated in fillData's character limits, so change them
// together.
GrabTableViewCell::GrabTableViewCell(QWidget* parent)
    : QWidget(parent)
    , m_subjectNameLabel(label(this, "subjectNameLabel", QRect(67, 9, 37, 21)))
    , m_linkManLabel(label(this, "linkManLabel", QRect(107, 9, 60, 21)))
    , m_sendTimeLabel(label(this, "sendTimeLabel", QRect(268, 9, 46, 21)))
    , m_workAddressLabel(label(this, "workAddressLabel", QRect(67, 40, 245, 21)))
    , m_linkTelLabel(label(this, "linkTelLabel", QRect(170, 9, 96, 21)))
    , m_iconImage(imageView(this, "iconImage", QRect(6, 8, 53, 56)))
{
    setObjectName(QStringLiteral("GrabTableViewCell"));
    // Runs only after every label above exists, because it colours three of them.
    awakeFromNib();
}

void GrabTableViewCell::awakeFromNib()
{
    paintBackground(this);
    setTextColour(m_subjectNameLabel, QColor::fromString(kSubjectColour));
    setTextColour(m_sendTimeLabel, QColor::fromString(kGreyText));
    setTextColour(m_workAddressLabel, QColor::fromString(kGreyText));
}

QString GrabTableViewCell::sendTimeText(const Field& sendTime)
{
    return sendTime.length() >= 17 ? sendTime.text().mid(11, 5) : QString();
}

void GrabTableViewCell::fillData(const GrabModel& model)
{
    // One line of 14-point text in each label's width: a name or an address in
    // Chinese-wide characters, a number in digits (half as wide).
    constexpr int kLinkManChars = 60 / 14;
    // Digits count at half width, so the phone gets 2 × 96 / 14 = 13 digits, while the name gets
    // 60 / 14 = 4 characters and the address 245 / 14 = 17.
    constexpr int kLinkTelChars = 2 * 96 / 14;
    constexpr int kWorkAddressChars = 245 / 14;
    m_linkManLabel->setText(ShortText::cut(model.linkMan.text(), 1, kLinkManChars));
    m_linkTelLabel->setText(ShortText::cut(model.linkTel.text(), 1, kLinkTelChars));
    m_workAddressLabel->setText(ShortText::cut(model.workAddress.text(), 1, kWorkAddressChars));
    m_subjectNameLabel->setText(shortSubject(model.subjectName));
    m_sendTimeLabel->setText(sendTimeText(model.sendTime));
    OrderAvatar::show(m_iconImage, model.buyerUserId);
}
