/*
 * Resets the sign-in or trade password through an SMS code, with m_isJiaoyi, set before
 * viewDidLoad, choosing the layout and the checks. For the trade password the number field shows
 * the signed-in user's mobile and cannot be edited, and subMit also requires the number to match
 * that user's. The new password is sent encrypted with DES3Util; on success updateData stores its
 * trade digest in the user when the trade password was reset, then pops the screen.
 */
#include "frame/account_access/ForgetPayPwdViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/DES3Util.h"
#include "foundation/util/MyMD5.h"
#include "foundation/util/RegularTool.h"
#include "frame/SmsCodeCountdown.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/NavigationController.h"
#include "platform/ToastCenter.h"

#include <QLineEdit>
#include <QPushButton>

ForgetPayPwdViewController::ForgetPayPwdViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("ForgetPayPwdViewController"));
}

int ForgetPayPwdViewController::count() const
{
    // Zero before viewDidLoad has made the form, when there is no countdown yet.
    return m_form.countdown ? m_form.countdown->count() : 0;
}

void ForgetPayPwdViewController::viewDidLoad()
{
    // The trade variant keeps the bar as the pushing screen left it; only the sign-in variant gets
    // the logo back item and title.
    if (!m_isJiaoyi) {
        navigationItem()->setLeftItems({ AccessForm::makeLogoBackItem([this] { back(); }) });
        navigationItem()->setTitle(QStringLiteral("忘记密码"));
    }
    m_form = AccessForm::makeCodeForm(this, QStringLiteral("提交"), 236);
    if (m_isJiaoyi) {
        const auto user = UsersTool::signedInUser();
        m_form.phoneNumText->setText(user ? user->mobile.text() : QString());
        // Read-only, unfocusable and transparent to the mouse, so the shown number cannot be
        // changed; with no signed-in user it stays empty.
        m_form.phoneNumText->setReadOnly(true);
        m_form.phoneNumText->setClearButtonEnabled(false);
        m_form.phoneNumText->setFocusPolicy(Qt::NoFocus);
        m_form.phoneNumText->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(m_form.checkBtn, &QPushButton::clicked, this, &ForgetPayPwdViewController::getVerify);
    connect(m_form.subBtn, &QPushButton::clicked, this, &ForgetPayPwdViewController::subMit);
}

void ForgetPayPwdViewController::back()
{
    pop();
}

void ForgetPayPwdViewController::getVerify()
{
    AccessForm::requestSmsCode(this, m_form.phoneNumText->text(), QStringLiteral("1"),
        QStringLiteral("验证码已经发送至您的手机中，请注意查收"), m_form.countdown);
}

void ForgetPayPwdViewController::subMit()
{
    const QString mobile = m_form.phoneNumText->text();
    const QString password = m_form.passWordText->text();
    // The lambda holds mobile by reference; firstProblem calls it only during this call, while
    // mobile still exists.
    const QString problem = AccessForm::firstProblem(m_form, QStringLiteral("密码由6-16位字符组成"), [this, &mobile] {
        if (!m_isJiaoyi)
            return QString();
        const auto user = UsersTool::signedInUser();
        // For the trade password the number must equal the signed-in user's mobile; the sign-in
        // reset adds no check beyond the shared ones.
        return user && user->mobile == mobile ? QString() : QStringLiteral("请输入注册手机号");
    });
    if (!problem.isEmpty()) {
        ToastCenter::instance().showToast(problem);
        return;
    }
    const QString url = AccessForm::findLosePasswordUrl(m_form, DES3Util::encrypt(password), m_isJiaoyi);
    // The plain password is captured so the reply handler can derive its trade digest; the request
    // itself carries only the encrypted form.
    Request::get(this, url, 4, [this, password](const QVariant& result) { updateData(result, password); });
}

void ForgetPayPwdViewController::updateData(const QVariant& result, const QString& newPassword)
{
    const CodeModel reply = result.value<CodeModel>();
    // On failure the reply's toast is shown and the screen stays open.
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    ToastCenter::instance().showToast(reply.message.text());
    if (m_isJiaoyi) {
        if (auto user = UsersTool::signedInUser()) {
            // Keeps the local trade digest in step with the new password, so the trade-password
            // change screen compares its old-password field against the new one.
            user->payPwd = MyMD5::tradeDigest(newPassword);
            // A refresh, so a user who chose not to be remembered stays unwritten.
            UsersTool::sharedUsersTool().refreshUser(*user);
        }
    }
    // Pops on success in both variants.
    back();
}
