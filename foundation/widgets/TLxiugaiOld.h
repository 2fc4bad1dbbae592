#pragma once

#include "foundation/widgets/TLPopupView.h"
#include "foundation/widgets/myTextFiledView.h"

// Step 1 of the mobile-number change: the SMS code sent to the old number.
// The screen attaches its actions to verifyBtn and sureBtn (下一步).
class TLxiugaiOld : public TLPopupView
{
    Q_OBJECT
public:
    explicit TLxiugaiOld(QWidget* owner = nullptr, QWidget* customAlertView = nullptr, Handler handler = {});

    myTextFiledView* textField() const { return m_textField; }
    QPushButton* verifyBtn() const { return m_verifyBtn; }

private:
    myTextFiledView* m_textField = nullptr;
    QPushButton* m_verifyBtn = nullptr;
};
