/*
 * Builds the pay-password pop-up, 120 points above the window's middle with a 400 ms fade. It
 * holds an entry field, a red 忘记支付密码 button below it, and 确定 and 取消 at the bottom.
 */
#include "foundation/widgets/TLTianXianView.h"

#include "foundation/widgets/WidgetStyle.h"

TLTianXianView::TLTianXianView(QWidget* owner, QWidget* customAlertView, Handler handler)
    : TLPopupView(owner, customAlertView, std::move(handler), 400, QRect(40, -120, 250, 150), PanelTop::FromMiddle)
{
    addSureButton(QRect(15, 110, 100, 30), QStringLiteral("确定"), imageButtonStyle());
    // 确定 passes itself, so the posted text is the sure button's own tag.
    connect(sureBtn(), &QPushButton::clicked, this, [this] { buttonClick(sureBtn()); });
    addCancelButton(QRect(140, 110, 100, 30), imageButtonStyle());
    m_textField = addEntryField(QRect(30, 40, 200, 20), QStringLiteral("textField"));
    m_forgetBtn = addButton(QRect(130, 65, 100, 30), QStringLiteral("忘记支付密码"), plainButtonStyle(Qt::red, 4));
    m_forgetBtn->setObjectName(QStringLiteral("forgetBtn"));
    addTitleLabel(QRect(10, 10, 100, 20), QString(), 14, WidgetStyle::textGrey());
}

void TLTianXianView::buttonClick(QPushButton* button)
{
    postToday(button);
}
