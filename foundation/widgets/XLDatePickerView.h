#pragma once

#include "foundation/widgets/DateWheelPickerView.h"
#include "foundation/widgets/PickerPanel.h"

// The bottom panel with a date picker. The caller adds itself as a target of
// the picker's value changes; opening reports nothing, and "确定" reports the
// date shown when none was turned to since the panel was shown.
class XLDatePickerView : public PickerPanel
{
    Q_OBJECT
public:
    explicit XLDatePickerView(QWidget* owner = nullptr);

    DateWheelPickerView* datePickerView() const { return m_datePickerView; }

public Q_SLOTS:
    void showDatePickderView();
    // Also the action of "确定", after the date shown is taken.
    void hideDatePickerView();

protected:
    void takeShownValue() override;

private:
    DateWheelPickerView* m_datePickerView = nullptr;
};
