/*
 * Lays out one task-list row in code. The constructor names the widget "cell" and runs uiconfig,
 * which places an image label and seven text labels at fixed rectangles on three lines (y 9, 33
 * and 56).
 */
#include "orders/TaskCell.h"

#include "frame/OrderRowStyle.h"

#include <QLabel>

using namespace OrderRowStyle;

TaskCell::TaskCell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cell"));
    uiconfig();
}

void TaskCell::uiconfig()
{
    paintBackground(this);
    const QString dark = QStringLiteral("#373737");
    m_iconImageView = imageView(this, "iconImageView", QRect(6, 14, 53, 56));
    m_subjectNameLabel = label(this, "subjectNameLabel", QRect(67, 9, 37, 21), kSubjectColour);
    // The widths 42, 90, 78, 150 and 242 are the ones ZTTaskTableViewController::fillData divides
    // by 14 to cut text, so change both places together.
    m_linkManLabel = label(this, "linkManLabel", QRect(109, 9, 42, 21), dark);
    m_linkTelLabel = label(this, "linkTelLabel", QRect(158, 9, 90, 21), dark);
    m_dealStaLabel = label(this, "dealStaLabel", QRect(250, 9, 65, 21), QStringLiteral("#f75424"));
    m_chepai = label(this, "chepai", QRect(67, 33, 78, 21), kGreyText);
    m_sendTimeLabel = label(this, "sendTimeLabel", QRect(165, 33, 150, 21), kGreyText);
    m_workAddressLabel = label(this, "workAddressLabel", QRect(67, 56, 242, 21), kGreyText);
}
