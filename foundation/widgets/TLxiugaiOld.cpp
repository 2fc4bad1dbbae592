/*
 * Builds step 1 of the number change: an empty caption for the screen to fill, one labelled code
 * field, 获取验证码 at the top right, and the shared 取消/下一步 row.
 */
#include "foundation/widgets/TLxiugaiOld.h"

#include "foundation/widgets/WidgetStyle.h"

TLxiugaiOld::TLxiugaiOld(QWidget* owner, QWidget* customAlertView, Handler handler)
    : TLPopupView(owner, customAlertView, std::move(handler), 100, QRect(10, -120, 300, 150), PanelTop::FromMiddle)
{
    m_verifyBtn = addMobileStepButtons(QStringLiteral("下一步"), QRect(195, 15, 90, 30));
    m_textField = addEntryField(QRect(80, 55, 150, 30), QStringLiteral("textField"));
    addTitleLabel(QRect(10, 20, 185, 20), QString(), 16, Qt::black);
    addLabel(QRect(10, 65, 60, 20), QStringLiteral("验证码:"), 16, Qt::black);
}
