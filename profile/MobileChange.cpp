/*
 * Drives the two pop-ups of the mobile-number change and the requests behind them. phoneTapClick()
 * opens step 1; its code button asks for an SMS code for the stored number, and nextOld() sends
 * that code. A success reply opens step 2 through showNewStep(). There, verifyClickNew() asks for
 * a code for the typed number and sureClickNext() sends both; on success the label, the signed-in
 * user and mobileChanged get the new number. Pop-ups and countdowns are held by QPointer, so a
 * deleted one reads as null and the guards skip it.
 */
#include "profile/MobileChange.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/util/RegularTool.h"
#include "foundation/widgets/TLxiuGaiNew.h"
#include "foundation/widgets/TLxiugaiOld.h"
#include "frame/SmsCodeCountdown.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/ShortText.h"
#include "platform/ToastCenter.h"
#include "profile/ProfileUrls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// %1 is the seconds left, so 5 seconds left shows "(5)".
const QString kCountdownFormat = QStringLiteral("(%1)");

// Each pop-up is built with a fresh 100 by 100 widget as its second argument.
QWidget* placeholderView()
{
    auto* view = new QWidget;
    view->resize(100, 100);
    return view;
}

void toast(const QString& text)
{
    ToastCenter::instance().showToast(text);
}

// Both helpers read the signed-in user at each call and give an empty string when no one is signed
// in.
QString userId()
{
    const auto user = UsersTool::signedInUser();
    return user ? user->userId.text() : QString();
}

QString currentMobile()
{
    const auto user = UsersTool::signedInUser();
    return user ? user->mobile.text() : QString();
}
} // namespace

MobileChange::MobileChange(QWidget* screen, QLabel* phoneNum)
    : QObject(screen)
    , m_screen(screen)
    , m_phoneNum(phoneNum)
{
}

int MobileChange::count() const
{
    // A countdown that is absent, deleted or not running reads 0 seconds.
    return m_countdownOld && m_countdownOld->isRunning() ? m_countdownOld->count() : 0;
}

int MobileChange::countSecond() const
{
    return m_countdownNew && m_countdownNew->isRunning() ? m_countdownNew->count() : 0;
}

void MobileChange::phoneTapClick()
{
    // Reopening resets the step and schedules any earlier step-1 pop-up for deletion, so only the
    // newest one is held.
    m_isSecond = 0;
    if (m_tlxiugaiOld)
        m_tlxiugaiOld->deleteLater();
    auto* popup = new TLxiugaiOld(m_screen, placeholderView());
    popup->setObjectName(QStringLiteral("tlxiugaiOld"));
    // One line of 16-point text 185 points wide, the number in digits (half
    // as wide as a Chinese character).
    constexpr int kTitleChars = 2 * 185 / 16;
    popup->titleLabel()->setText(ShortText::cut(QStringLiteral("旧号码:   %1").arg(currentMobile()), 1, kTitleChars));
    popup->verifyBtn()->setText(SmsCodeCountdown::kIdleTitle);
    // Each pop-up gets its own countdown on its own code button.
    m_countdownOld = new SmsCodeCountdown(popup->verifyBtn(), kCountdownFormat, false);
    connect(popup->verifyBtn(), &QPushButton::clicked, this, &MobileChange::verifyClick);
    connect(popup->sureBtn(), &QPushButton::clicked, this, &MobileChange::nextOld);
    m_tlxiugaiOld = popup;
    popup->show();
}

void MobileChange::verifyClick()
{
    // The current number is asked for with type "1"; verifyClickNew asks for the typed number with
    // "0".
    requestCode(currentMobile(), QStringLiteral("1"), m_countdownOld);
}

void MobileChange::requestCode(const QString& mobile, const QString& type, SmsCodeCountdown* countdown)
{
    // The countdown is captured as a QPointer, so a reply that arrives after the countdown is
    // deleted starts nothing.
    QPointer<SmsCodeCountdown> owner(countdown);
    Request::get(this, ProfileUrls::smsCode(mobile, type), ProfileUrls::kSmsCodeType,
        [this, owner](const QVariant& result) { updateDataForVerify(result, owner); });
}

void MobileChange::updateDataForVerify(const QVariant& result, const QPointer<SmsCodeCountdown>& countdown)
{
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        toast(reply.message.isEmpty() ? QStringLiteral("获取验证码失败") : reply.message.text());
        return;
    }
    toast(QStringLiteral("验证码已发送至您的手机中，请注意查收"));
    // The pop-up that asked for the code counts down, even when closed since.
    if (countdown)
        countdown->start();
}

void MobileChange::nextOld()
{
    // The step advances as soon as the button is pressed, before the code is checked or sent.
    m_isSecond = 1;
    if (!m_tlxiugaiOld)
        return;
    const QString code = m_tlxiugaiOld->textField()->textField()->text();
    if (code.isEmpty()) {
        toast(QStringLiteral("请输入验证码"));
        return;
    }
    const QString url = ProfileUrls::verifyMobile(userId(), currentMobile(), code, QStringLiteral("0"));
    Request::get(
        this, url, ProfileUrls::kPlainType, [this](const QVariant& result) { updateDataVerifyMoblieOld(result); });
    // The pop-up is dismissed as the request goes, not on its reply, so a failed reply shows its
    // toast with no pop-up open.
    m_tlxiugaiOld->dismiss();
}

void MobileChange::updateDataVerifyMoblieOld(const QVariant& result)
{
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    // The step-2 pop-up opens before the toast with the server's message.
    showNewStep();
    toast(reply.message.text());
}

void MobileChange::showNewStep()
{
    if (m_tlxiugaiNew)
        m_tlxiugaiNew->deleteLater();
    auto* popup = new TLxiuGaiNew(m_screen, placeholderView());
    popup->setObjectName(QStringLiteral("tlxiugaiNew"));
    m_countdownNew = new SmsCodeCountdown(popup->verifyBtn(), kCountdownFormat, false);
    connect(popup->verifyBtn(), &QPushButton::clicked, this, &MobileChange::verifyClickNew);
    connect(popup->sureBtn(), &QPushButton::clicked, this, &MobileChange::sureClickNext);
    m_tlxiugaiNew = popup;
    popup->show();
}

void MobileChange::verifyClickNew()
{
    if (!m_tlxiugaiNew)
        return;
    const QString mobile = m_tlxiugaiNew->textFieldMobile()->textField()->text();
    // The format check runs before any request, so a number that fails it sends nothing.
    if (!RegularTool::sharedRegularTool().validateMobile(mobile)) {
        toast(QStringLiteral("请输入正确的手机号格式"));
        return;
    }
    requestCode(mobile, QStringLiteral("0"), m_countdownNew);
}

void MobileChange::sureClickNext()
{
    m_isSecond = 2;
    if (!m_tlxiugaiNew)
        return;
    const QString mobile = m_tlxiugaiNew->textFieldMobile()->textField()->text();
    const QString code = m_tlxiugaiNew->textField()->textField()->text();
    if (!RegularTool::sharedRegularTool().validateMobile(mobile)) {
        toast(QStringLiteral("请输入正确的手机号格式"));
        return;
    }
    if (code.isEmpty()) {
        toast(QStringLiteral("请输入验证码"));
        return;
    }
    // The same verify request as step 1, but with the typed number and "1" as the last argument.
    const QString url = ProfileUrls::verifyMobile(userId(), mobile, code, QStringLiteral("1"));
    Request::get(this, url, ProfileUrls::kPlainType,
        [this, mobile](const QVariant& result) { updateDataVerifyMoblieNew(result, mobile); });
}

void MobileChange::updateDataVerifyMoblieNew(const QVariant& result, const QString& mobile)
{
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    if (m_tlxiugaiNew)
        m_tlxiugaiNew->dismiss();
    if (m_phoneNum)
        m_phoneNum->setText(mobile);
    // Both the login name and the mobile become the new number.
    if (auto user = UsersTool::signedInUser()) {
        user->loginName = mobile;
        user->mobile = mobile;
        // A refresh: a user who chose not to be remembered stays unwritten.
        UsersTool::sharedUsersTool().refreshUser(*user);
    }
    toast(reply.message.text());
    // The signal goes out last, after the label, the stored user and the toast.
    Q_EMIT mobileChanged(mobile);
}
