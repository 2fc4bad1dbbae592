#pragma once

#include "foundation/widgets/TLPopupView.h"
#include "foundation/widgets/myTextFiledView.h"

// Asks for one line of text (QQ number, e-mail address). 确定 posts "today"
// with its tag as text and leaves the pop-up open; the observer dismisses it.
class TLAlertView : public TLPopupView
{
    Q_OBJECT
public:
    explicit TLAlertView(QWidget* owner = nullptr, QWidget* customAlertView = nullptr, Handler handler = {});

    myTextFiledView* textField() const { return m_textField; }

public Q_SLOTS:
    // 确定: posts "today" with the pressed button's tag as text.
    void buttonClick(QPushButton* button);

private:
    myTextFiledView* m_textField = nullptr;
};
