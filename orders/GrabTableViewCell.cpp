#include "GrabTableViewCell.h"

#include "OrderAvatar.h"

#include <QLabel>

namespace
{
QLabel* makeLabel(QWidget* parent, const char* name, const QRect& frame)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    return label;
}
} // namespace

GrabTableViewCell::GrabTableViewCell(QWidget* parent)
    : QWidget(parent)
    , m_subjectNameLabel(makeLabel(this, "subjectNameLabel", QRect(67, 9, 37, 21)))
    , m_linkManLabel(makeLabel(this, "linkManLabel", QRect(107, 9, 60, 21)))
    , m_sendTimeLabel(makeLabel(this, "sendTimeLabel", QRect(268, 9, 46, 21)))
    , m_workAddressLabel(makeLabel(this, "workAddressLabel", QRect(67, 40, 245, 21)))
    , m_linkTelLabel(makeLabel(this, "linkTelLabel", QRect(170, 9, 96, 21)))
    , m_iconImage(new QLabel(this))
{
    setObjectName(QStringLiteral("GrabTableViewCell"));
    m_iconImage->setObjectName(QStringLiteral("iconImage"));
    m_iconImage->setGeometry(6, 8, 53, 56);
    m_iconImage->setScaledContents(true);
    awakeFromNib();
}

void GrabTableViewCell::awakeFromNib()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.97f, 0.97f, 0.97f));
    setPalette(palette);
    m_subjectNameLabel->setStyleSheet(QStringLiteral("color: rgb(79, 143, 194);"));
    m_sendTimeLabel->setStyleSheet(QStringLiteral("color: #8F8F8F;"));
    m_workAddressLabel->setStyleSheet(QStringLiteral("color: #8F8F8F;"));
}

QString GrabTableViewCell::sendTimeText(const Field& sendTime)
{
    return sendTime.length() >= 17 ? sendTime.text().mid(11, 5) : QString();
}

QString GrabTableViewCell::subjectText(const Field& subjectName)
{
    return subjectName.length() > 1 ? subjectName.text().left(2) : subjectName.text();
}

void GrabTableViewCell::fillData(const GrabModel& model)
{
    m_linkManLabel->setText(model.linkMan.text());
    m_linkTelLabel->setText(model.linkTel.text());
    m_workAddressLabel->setText(model.workAddress.text());
    m_subjectNameLabel->setText(subjectText(model.subjectName));
    m_sendTimeLabel->setText(sendTimeText(model.sendTime));
    OrderAvatar::show(m_iconImage, model.buyerUserId);
}
