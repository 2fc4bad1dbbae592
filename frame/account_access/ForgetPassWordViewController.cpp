#include "ForgetPassWordViewController.h"

#include "AccessForm.h"
#include "ReplyToast.h"

#include <CodeModel.h>
#include <MyMD5.h>
#include <NavigationController.h>
#include <RegularTool.h>
#include <Request.h>
#include <RequestUrl.h>
#include <SmsCodeCountdown.h>
#include <ToastCenter.h>

#include <QLineEdit>
#include <QPushButton>

ForgetPassWordViewController::ForgetPassWordViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("ForgetPassWordViewController"));
}

void ForgetPassWordViewController::viewDidLoad()
{
    const AccessForm::CodeForm f = AccessForm::makeCodeForm(this, QStringLiteral("提交"), 236);
    myView = f.myView;
    phoneNumText = f.phoneNumText;
    authCodeText = f.authCodeText;
    passWordText = f.passWordText;
    confirmPasswordText = f.confirmPasswordText;
    checkBtn = f.checkBtn;
    subBtn = f.subBtn;
    m_countdown = f.countdown;
    cancelBtn = AccessForm::makeButton(
        AccessForm::content(myView), QStringLiteral("cancelBtn"), QStringLiteral("取消"), QRect(15, 286, 290, 40));
    connect(checkBtn, &QPushButton::clicked, this, &ForgetPassWordViewController::getVerify);
    connect(subBtn, &QPushButton::clicked, this, &ForgetPassWordViewController::subMit);
    connect(cancelBtn, &QPushButton::clicked, this, &ForgetPassWordViewController::cancel);
}

void ForgetPassWordViewController::mousePressEvent(QMouseEvent* event)
{
    AccessForm::resignAll(this);
    MyViewController::mousePressEvent(event);
}

void ForgetPassWordViewController::cancel()
{
    if (navigationController())
        navigationController()->popViewController();
}

void ForgetPassWordViewController::getVerify()
{
    const QString mobile = phoneNumText->text();
    if (!RegularTool::sharedRegularTool().validateMobile(mobile)) {
        ToastCenter::instance().showToast(QStringLiteral("请输入正确的手机号码格式"));
        return;
    }
    const QString url = RequestUrl::service(QStringLiteral("getVerify.json"),
        { { QStringLiteral("mobile"), mobile }, { QStringLiteral("type"), QStringLiteral("1") } });
    Request::get(this, url, 3, [](const QVariant&) {});
    m_countdown->start();
}

void ForgetPassWordViewController::subMit()
{
    const QString mobile = phoneNumText->text();
    const QString password = passWordText->text();
    auto refuse = [](const char* text) { ToastCenter::instance().showToast(QString::fromUtf8(text)); };
    auto& check = RegularTool::sharedRegularTool();
    if (!check.validateMobile(mobile))
        return refuse("请输入正确的手机号码格式");
    if (!check.validatePassword(password))
        return refuse("密码由6-16位字符组成");
    if (authCodeText->text().isEmpty())
        return refuse("请输入验证码");
    if (password != confirmPasswordText->text())
        return refuse("两次密码输入不一致");
    const QString url = RequestUrl::service(QStringLiteral("findLosePassword.json"),
        { { QStringLiteral("mobile"), mobile }, { QStringLiteral("password"), MyMD5::signInDigest(password) },
            { QStringLiteral("verify"), authCodeText->text() },
            { QStringLiteral("type"), m_isJiaoyi ? QStringLiteral("1") : QStringLiteral("0") } });
    Request::get(this, url, 4, [](const QVariant& result) { ReplyToast::showMessage(result.value<CodeModel>()); });
}
