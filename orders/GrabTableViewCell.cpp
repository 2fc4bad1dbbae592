#include "orders/GrabTableViewCell.h"

#include "frame/OrderRowStyle.h"
#include "orders/OrderAvatar.h"

#include <QLabel>

using namespace OrderRowStyle;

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
    m_linkManLabel->setText(model.linkMan.text());
    m_linkTelLabel->setText(model.linkTel.text());
    m_workAddressLabel->setText(model.workAddress.text());
    m_subjectNameLabel->setText(shortSubject(model.subjectName));
    m_sendTimeLabel->setText(sendTimeText(model.sendTime));
    OrderAvatar::show(m_iconImage, model.buyerUserId);
}
