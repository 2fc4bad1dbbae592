#pragma once

#include "foundation/widgets/TLPopupView.h"
#include "foundation/widgets/myTextFiledView.h"

// Asks for the pay password of a withdrawal. 确定 posts "today" with its tag
// as text; the screen attaches the forgotten-password action to forgetBtn.
class TLTianXianView : public TLPopupView
{
    Q_OBJECT
public:
    explicit TLTianXianView(QWidget* owner = nullptr, QWidget* customAlertView = nullptr, Handler handler = {});

    myTextFiledView* textField() const { return m_textField; }
    QPushButton* forgetBtn() const { return m_forgetBtn; }

public Q_SLOTS:
    // 确定: posts "today" with the pressed button's tag as text.
    void buttonClick(QPushButton* button);

private:
    myTextFiledView* m_textField = nullptr;
    QPushButton* m_forgetBtn = nullptr;
};
