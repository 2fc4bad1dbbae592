/*
 * Puts a row wheel into the bottom panel, so a row the user turns to counts as taken and the sure
 * button runs the panel's confirm.
 */
#include "foundation/widgets/XLPickerView.h"

XLPickerView::XLPickerView(QWidget* owner)
    : PickerPanel(owner, -1)
{
    m_pickerView = new WheelPickerView(this);
    m_pickerView->setObjectName(QStringLiteral("pickerView"));
    setPicker(m_pickerView);
    connect(m_pickerView, &WheelPickerView::rowChosen, this, [this] { noteTaken(); });
    connect(sureBtn(), &QPushButton::clicked, this, [this] { confirm(); });
}

void XLPickerView::takeShownValue()
{
    // While the wheel has no rows, this reports nothing.
    m_pickerView->chooseSelectedRow();
}

void XLPickerView::showPickderView()
{
    showPanel();
}

void XLPickerView::hidePickerView()
{
    hidePanel();
}
