#pragma once

#include "foundation/widgets/DateWheelPickerView.h"
#include "foundation/widgets/PickerPanel.h"

// The bottom panel with a date picker. The caller adds itself as a target of
// the picker's value changes; opening and confirming reports nothing.
class XLDatePickerView : public PickerPanel
{
    Q_OBJECT
public:
    explicit XLDatePickerView(QWidget* owner = nullptr);

    DateWheelPickerView* datePickerView() const { return m_datePickerView; }

public Q_SLOTS:
    void showDatePickderView();
    // Also the action of "确定".
    void hideDatePickerView();

private:
    DateWheelPickerView* m_datePickerView = nullptr;
};
