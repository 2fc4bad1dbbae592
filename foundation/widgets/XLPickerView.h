#pragma once

#include "foundation/widgets/PickerPanel.h"
#include "foundation/widgets/WheelPickerView.h"

// The bottom panel with a wheel whose rows the caller supplies. The caller is
// the wheel's data source and delegate; the panel's "确定" hands the delegate
// the row shown when none was chosen since the panel was shown.
class XLPickerView : public PickerPanel
{
    Q_OBJECT
public:
    explicit XLPickerView(QWidget* owner = nullptr);

    WheelPickerView* pickerView() const { return m_pickerView; }

public Q_SLOTS:
    void showPickderView();
    // Also the action of "确定", after the row shown is taken.
    void hidePickerView();

protected:
    void takeShownValue() override;

private:
    WheelPickerView* m_pickerView = nullptr;
};
