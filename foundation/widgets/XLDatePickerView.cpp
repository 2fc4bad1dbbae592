#include "foundation/widgets/XLDatePickerView.h"

XLDatePickerView::XLDatePickerView(QWidget* owner)
    : PickerPanel(owner, 320)
{
    m_datePickerView = new DateWheelPickerView(this);
    m_datePickerView->setObjectName(QStringLiteral("datePickerView"));
    setPicker(m_datePickerView);
    connect(sureBtn(), &QPushButton::clicked, this, &XLDatePickerView::hideDatePickerView);
}

void XLDatePickerView::showDatePickderView()
{
    showPanel();
}

void XLDatePickerView::hideDatePickerView()
{
    hidePanel();
}
