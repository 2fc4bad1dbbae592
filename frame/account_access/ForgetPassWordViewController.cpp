/*
 * Drives the second password-reset form. viewDidLoad builds the shared code form with its submit
 * button at y 236, adds a cancel button 50 below it, and wires the three buttons. getVerify checks
 * the number itself and asks for a type "1" code; subMit runs the shared checks and sends the
 * reset request with the new password's sign-in digest, m_isJiaoyi choosing which password is
 * reset.
 */
#include "frame/account_access/ForgetPassWordViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/MyMD5.h"
#include "foundation/util/RegularTool.h"
#include "frame/SmsCodeCountdown.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/NavigationController.h"
#include "platform/ToastCenter.h"

#include <QLineEdit>
#include <QPushButton>

ForgetPassWordViewController::ForgetPassWordViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("ForgetPassWordViewController"));
}

void ForgetPassWordViewController::viewDidLoad()
{
    // Must come before the connects below, which use the buttons the form creates; the cancel
    // button goes into the same scroll content so it scrolls with the fields.
    m_form = AccessForm::makeCodeForm(this, QStringLiteral("提交"), 236);
    cancelBtn = AccessForm::makeButton(AccessForm::content(m_form.myView), QStringLiteral("cancelBtn"),
        QStringLiteral("取消"), QRect(15, 286, 290, 40));
    connect(m_form.checkBtn, &QPushButton::clicked, this, &ForgetPassWordViewController::getVerify);
    connect(m_form.subBtn, &QPushButton::clicked, this, &ForgetPassWordViewController::subMit);
    connect(cancelBtn, &QPushButton::clicked, this, &ForgetPassWordViewController::cancel);
}

void ForgetPassWordViewController::cancel()
{
    pop();
}

void ForgetPassWordViewController::getVerify()
{
    const QString mobile = m_form.phoneNumText->text();
    if (!RegularTool::sharedRegularTool().validateMobile(mobile)) {
        ToastCenter::instance().showToast(QStringLiteral("请输入正确的手机号码格式"));
        return;
    }
    const QString url = RequestUrl::service(QStringLiteral("getVerify.json"),
        { { QStringLiteral("mobile"), mobile }, { QStringLiteral("type"), QStringLiteral("1") } });
    // The empty callback shows nothing, whether the code was sent or not.
    Request::get(this, url, 3, [](const QVariant&) {});
    // Starts as soon as the request is issued, not on its reply, so the button locks even if the
    // request fails.
    m_form.countdown->start();
}

void ForgetPassWordViewController::subMit()
{
    // No number check of its own is passed, so only the shared checks run.
    const QString problem = AccessForm::firstProblem(m_form, QStringLiteral("密码由6-16位字符组成"));
    if (!problem.isEmpty()) {
        ToastCenter::instance().showToast(problem);
        return;
    }
    // This form sends the new password's sign-in digest.
    const QString url
        = AccessForm::findLosePasswordUrl(m_form, MyMD5::signInDigest(m_form.passWordText->text()), m_isJiaoyi);
    // Only the reply's message is shown; the form stays open whatever the answer.
    Request::get(this, url, 4, [](const QVariant& result) { ReplyToast::showMessage(result.value<CodeModel>()); });
}
