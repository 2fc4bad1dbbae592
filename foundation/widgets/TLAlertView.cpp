/*
 * Builds the one-line text pop-up: a panel 120 points above the window's middle, with an entry
 * field and 确定 and 取消 beneath it. Its fade time is zero, so dismissing takes it off the window at
 * once.
 */
#include "foundation/widgets/TLAlertView.h"

#include "foundation/widgets/WidgetStyle.h"

TLAlertView::TLAlertView(QWidget* owner, QWidget* customAlertView, Handler handler)
    : TLPopupView(owner, customAlertView, std::move(handler), 0, QRect(40, -120, 250, 150), PanelTop::FromMiddle)
{
    addSureButton(QRect(15, 100, 100, 30), QStringLiteral("确定"), imageButtonStyle());
    connect(sureBtn(), &QPushButton::clicked, this, [this] { buttonClick(sureBtn()); });
    addCancelButton(QRect(140, 100, 100, 30), imageButtonStyle());
    m_textField = addEntryField(QRect(30, 40, 200, 30), QStringLiteral("textField"));
    addTitleLabel(QRect(10, 10, 100, 20), QString(), 14, WidgetStyle::textGrey());
}

void TLAlertView::buttonClick(QPushButton* button)
{
    postToday(button);
}
