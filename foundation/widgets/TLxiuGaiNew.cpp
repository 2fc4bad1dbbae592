#include "TLxiuGaiNew.h"

#include "WidgetStyle.h"

TLxiuGaiNew::TLxiuGaiNew(QWidget* owner, QWidget* customAlertView, Handler handler)
    : TLPopupView(
        owner, customAlertView, std::move(handler), 100, QRect(10, mainScreenHeight(owner) / 2 - 120, 300, 150))
{
    const QColor blue = WidgetStyle::titleBlue();
    addSureButton(QRect(150, 115, 150, 30), QStringLiteral("确定"), plainButtonStyle(blue, 4));
    addCancelButton(QRect(0, 115, 150, 30), plainButtonStyle(blue, 4));
    m_verifyBtn = addButton(QRect(205, 15, 100, 30), QStringLiteral("获取验证码"), plainButtonStyle(blue, 0));
    m_verifyBtn->setObjectName(QStringLiteral("verifyBtn"));
    m_textField = addEntryField(QRect(80, 50, 130, 30), QStringLiteral("textField"));
    m_textFieldMobile = addEntryField(QRect(80, 12, 130, 30), QStringLiteral("textFieldMobile"));
    addTitleLabel(QRect(10, 20, 70, 20), QStringLiteral("新手机号:"), 15, Qt::black);
    addLabel(QRect(10, 60, 60, 20), QStringLiteral("验证码:"), 15, Qt::black);
    addLine(QRect(0, 110, 300, 1));
    addLine(QRect(150, 110, 1, 70));
}
