/*
 * Builds step 2 of the number change: two labelled entry fields, the mobile number on top and the
 * code below. 获取验证码 sits beside the number, and the shared 取消/确定 row sits under them.
 */
#include "foundation/widgets/TLxiuGaiNew.h"

#include "foundation/widgets/WidgetStyle.h"

TLxiuGaiNew::TLxiuGaiNew(QWidget* owner, QWidget* customAlertView, Handler handler)
    : TLPopupView(owner, customAlertView, std::move(handler), 100, QRect(10, -120, 300, 150), PanelTop::FromMiddle)
{
    m_verifyBtn = addMobileStepButtons(QStringLiteral("确定"), QRect(205, 15, 100, 30));
    m_textField = addEntryField(QRect(80, 50, 130, 30), QStringLiteral("textField"));
    m_textFieldMobile = addEntryField(QRect(80, 12, 130, 30), QStringLiteral("textFieldMobile"));
    addTitleLabel(QRect(10, 20, 70, 20), QStringLiteral("新手机号:"), 15, Qt::black);
    addLabel(QRect(10, 60, 60, 20), QStringLiteral("验证码:"), 15, Qt::black);
}
