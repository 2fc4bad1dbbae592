#include "ForgetPayPwdViewController.h"

#include "AccessForm.h"
#include "ReplyToast.h"

#include <CodeModel.h>
#include <DES3Util.h>
#include <MyMD5.h>
#include <NavigationController.h>
#include <RegularTool.h>
#include <Request.h>
#include <RequestUrl.h>
#include <SmsCodeCountdown.h>
#include <ToastCenter.h>
#include <UsersTool.h>

#include <QLineEdit>
#include <QPushButton>

ForgetPayPwdViewController::ForgetPayPwdViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("ForgetPayPwdViewController"));
}

int ForgetPayPwdViewController::count() const
{
    return m_countdown ? m_countdown->count() : 0;
}

void ForgetPayPwdViewController::viewDidLoad()
{
    if (!m_isJiaoyi) {
        navigationItem()->setLeftItems({ AccessForm::makeLogoBackItem([this] { back(); }) });
        navigationItem()->setTitle(QStringLiteral("忘记密码"));
    }
    const AccessForm::CodeForm f = AccessForm::makeCodeForm(this, QStringLiteral("提交"), 236);
    myView = f.myView;
    phoneNumText = f.phoneNumText;
    authCodeText = f.authCodeText;
    passWordText = f.passWordText;
    confirmPasswordText = f.confirmPasswordText;
    checkBtn = f.checkBtn;
    subBtn = f.subBtn;
    m_countdown = f.countdown;
    if (m_isJiaoyi) {
        const auto user = UsersTool::signedInUser();
        phoneNumText->setText(user ? user->mobile.text() : QString());
        phoneNumText->setReadOnly(true);
        phoneNumText->setClearButtonEnabled(false);
        phoneNumText->setFocusPolicy(Qt::NoFocus);
        phoneNumText->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(checkBtn, &QPushButton::clicked, this, &ForgetPayPwdViewController::getVerify);
    connect(subBtn, &QPushButton::clicked, this, &ForgetPayPwdViewController::subMit);
}

void ForgetPayPwdViewController::mousePressEvent(QMouseEvent* event)
{
    AccessForm::resignAll(this);
    MyViewController::mousePressEvent(event);
}

void ForgetPayPwdViewController::back()
{
    if (navigationController())
        navigationController()->popViewController();
}

void ForgetPayPwdViewController::getVerify()
{
    AccessForm::requestSmsCode(this, phoneNumText->text(), QStringLiteral("1"),
        QStringLiteral("验证码已经发送至您的手机中，请注意查收"), m_countdown);
}

void ForgetPayPwdViewController::subMit()
{
    const QString mobile = phoneNumText->text();
    const QString password = passWordText->text();
    auto refuse = [](const char* text) { ToastCenter::instance().showToast(QString::fromUtf8(text)); };
    auto& check = RegularTool::sharedRegularTool();
    if (!check.validateMobile(mobile))
        return refuse("请输入正确的手机号码格式");
    if (m_isJiaoyi) {
        const auto user = UsersTool::signedInUser();
        if (!user || !(user->mobile == mobile))
            return refuse("请输入注册手机号");
    }
    if (!check.validatePassword(password))
        return refuse("密码由6-16位字符组成");
    if (authCodeText->text().isEmpty())
        return refuse("请输入验证码");
    if (password != confirmPasswordText->text())
        return refuse("两次密码输入不一致");
    const QString url = RequestUrl::service(QStringLiteral("findLosePassword.json"),
        { { QStringLiteral("mobile"), mobile }, { QStringLiteral("password"), DES3Util::encrypt(password) },
            { QStringLiteral("verify"), authCodeText->text() },
            { QStringLiteral("type"), m_isJiaoyi ? QStringLiteral("1") : QStringLiteral("0") } });
    Request::get(this, url, 4, [this, password](const QVariant& result) { updateData(result, password); });
}

void ForgetPayPwdViewController::updateData(const QVariant& result, const QString& newPassword)
{
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    ToastCenter::instance().showToast(reply.message.text());
    if (m_isJiaoyi) {
        if (auto user = UsersTool::signedInUser()) {
            user->payPwd = MyMD5::tradeDigest(newPassword);
            // A refresh, so a user who chose not to be remembered stays unwritten.
            UsersTool::sharedUsersTool().refreshUser(*user);
        }
    }
    back();
}
