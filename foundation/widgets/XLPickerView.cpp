#include "foundation/widgets/XLPickerView.h"

XLPickerView::XLPickerView(QWidget* owner)
    : PickerPanel(owner, -1)
{
    m_pickerView = new WheelPickerView(this);
    m_pickerView->setObjectName(QStringLiteral("pickerView"));
    setPicker(m_pickerView);
    connect(sureBtn(), &QPushButton::clicked, this, &XLPickerView::hidePickerView);
}

void XLPickerView::showPickderView()
{
    showPanel();
}

void XLPickerView::hidePickerView()
{
    hidePanel();
}
