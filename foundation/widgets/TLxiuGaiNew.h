#pragma once

#include "foundation/widgets/TLPopupView.h"
#include "foundation/widgets/myTextFiledView.h"

// Step 2 of the mobile-number change: the new number and its SMS code.
// The screen attaches its actions to verifyBtn and sureBtn (确定).
class TLxiuGaiNew : public TLPopupView
{
    Q_OBJECT
public:
    explicit TLxiuGaiNew(QWidget* owner = nullptr, QWidget* customAlertView = nullptr, Handler handler = {});

    // The SMS code.
    myTextFiledView* textField() const { return m_textField; }
    myTextFiledView* textFieldMobile() const { return m_textFieldMobile; }
    QPushButton* verifyBtn() const { return m_verifyBtn; }

private:
    myTextFiledView* m_textField = nullptr;
    myTextFiledView* m_textFieldMobile = nullptr;
    QPushButton* m_verifyBtn = nullptr;
};
