#pragma once

#include "foundation/widgets/PickerPanel.h"
#include "foundation/widgets/WheelPickerView.h"

// The bottom panel with a wheel whose rows the caller supplies. The panel
// reports nothing itself: the caller is the wheel's data source and delegate.
class XLPickerView : public PickerPanel
{
    Q_OBJECT
public:
    explicit XLPickerView(QWidget* owner = nullptr);

    WheelPickerView* pickerView() const { return m_pickerView; }

public Q_SLOTS:
    void showPickderView();
    // Also the action of "确定".
    void hidePickerView();

private:
    WheelPickerView* m_pickerView = nullptr;
};
