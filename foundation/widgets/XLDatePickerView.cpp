/*
 * Puts a date wheel into the bottom panel and links two things: a date the user turns to is noted
 * as taken, and the panel's sure button runs confirm. takeShownValue is the step through which the
 * shown date gets reported.
 */
#include "foundation/widgets/XLDatePickerView.h"

XLDatePickerView::XLDatePickerView(QWidget* owner)
    : PickerPanel(owner, 320)
{
    m_datePickerView = new DateWheelPickerView(this);
    m_datePickerView->setObjectName(QStringLiteral("datePickerView"));
    setPicker(m_datePickerView);
    connect(m_datePickerView, &DateWheelPickerView::dateChosen, this, [this] { noteTaken(); });
    connect(sureBtn(), &QPushButton::clicked, this, [this] { confirm(); });
}

void XLDatePickerView::takeShownValue()
{
    m_datePickerView->chooseShownDate();
}

void XLDatePickerView::showDatePickderView()
{
    showPanel();
}

void XLDatePickerView::hideDatePickerView()
{
    hidePanel();
}
