#include "TaskCell.h"

#include <QLabel>

namespace
{
QLabel* makeLabel(QWidget* parent, const char* name, const QRect& frame, const char* colour)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return label;
}
} // namespace

TaskCell::TaskCell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cell"));
    uiconfig();
}

void TaskCell::uiconfig()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.97f, 0.97f, 0.97f));
    setPalette(palette);

    m_iconImageView = new QLabel(this);
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setGeometry(6, 14, 53, 56);
    m_iconImageView->setScaledContents(true);
    m_subjectNameLabel = makeLabel(this, "subjectNameLabel", QRect(67, 9, 37, 21), "rgb(79, 143, 194)");
    m_linkManLabel = makeLabel(this, "linkManLabel", QRect(109, 9, 42, 21), "#373737");
    m_linkTelLabel = makeLabel(this, "linkTelLabel", QRect(158, 9, 90, 21), "#373737");
    m_dealStaLabel = makeLabel(this, "dealStaLabel", QRect(250, 9, 65, 21), "rgb(247, 84, 36)");
    m_chepai = makeLabel(this, "chepai", QRect(67, 33, 78, 21), "#8F8F8F");
    m_sendTimeLabel = makeLabel(this, "sendTimeLabel", QRect(165, 33, 150, 21), "#8F8F8F");
    m_workAddressLabel = makeLabel(this, "workAddressLabel", QRect(67, 56, 242, 21), "#8F8F8F");
}
