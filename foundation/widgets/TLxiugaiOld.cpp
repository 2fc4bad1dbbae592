#include "TLxiugaiOld.h"

#include "WidgetStyle.h"

TLxiugaiOld::TLxiugaiOld(QWidget* owner, QWidget* customAlertView, Handler handler)
    : TLPopupView(
        owner, customAlertView, std::move(handler), 100, QRect(10, mainScreenHeight(owner) / 2 - 120, 300, 150))
{
    const QColor blue = WidgetStyle::titleBlue();
    addSureButton(QRect(150, 115, 150, 30), QStringLiteral("下一步"), plainButtonStyle(blue, 4));
    addCancelButton(QRect(0, 115, 150, 30), plainButtonStyle(blue, 4));
    m_verifyBtn = addButton(QRect(195, 15, 90, 30), QStringLiteral("获取验证码"), plainButtonStyle(blue, 0));
    m_verifyBtn->setObjectName(QStringLiteral("verifyBtn"));
    m_textField = addEntryField(QRect(80, 55, 150, 30), QStringLiteral("textField"));
    addTitleLabel(QRect(10, 20, 185, 20), QString(), 16, Qt::black);
    addLabel(QRect(10, 65, 60, 20), QStringLiteral("验证码:"), 16, Qt::black);
    addLine(QRect(0, 110, 300, 1));
    addLine(QRect(150, 110, 1, 70));
}
