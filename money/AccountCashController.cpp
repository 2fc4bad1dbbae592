/*
 * Runs the withdrawal screen. The constructor builds the form and fills it from the account model;
 * clickCash checks the typed input and opens a pay-password pop-up; buttonClick, reached through
 * the "today" notification, compares the password's digest with the signed-in user's and sends the
 * withdrawal request, whose reply becomes a toast. The card-number line takes no text: a release
 * on it asks whether to change the card and, on confirm, opens card binding with this screen's
 * model.
 */
#include "money/AccountCashController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/MyMD5.h"
#include "foundation/widgets/TLTianXianView.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/ForgetPayPwdViewController.h"
#include "frame/account_access/ReplyToast.h"
#include "money/MoneyFigure.h"
#include "money/MoneyForm.h"
#include "money/TradeText.h"
#include "money/WithdrawalChecks.h"
#include "money/YinHangCardViewController.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace
{
// The request type sent with the withdrawal request.
constexpr int kWithdrawType = 170;
// The tag the change-card alert is shown with.
constexpr int kChangeCardAlertTag = 1;
} // namespace

AccountCashController::AccountCashController(QWidget* parent)
    : MyViewController(parent)
{
    AccessForm::setBackground(this);
    const Qt::Alignment right = Qt::AlignRight;
    m_moneyNum = MoneyForm::field(this, QRect(100, 63, 180, 30), QStringLiteral("moneyNum"), right, 17);
    m_nameF = MoneyForm::field(this, QRect(100, 113, 200, 30), QStringLiteral("nameF"), right, 17);
    m_accountF = MoneyForm::field(this, QRect(100, 163, 200, 30), QStringLiteral("accountF"), right, 17);
    m_branch = MoneyForm::field(this, QRect(100, 213, 200, 30), QStringLiteral("branch"), right, 17);
    m_accountNumF = MoneyForm::field(this, QRect(100, 263, 200, 30), QStringLiteral("accountNumF"), right, 17);
    m_moneyNum->textField()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_moneyNum->textField()->setPlaceholderText(QStringLiteral("请输入提现金额"));
    // Name, bank and branch come from the model and are only shown; mouse transparency keeps taps
    // from focusing them.
    for (myTextFiledView* line : { m_nameF, m_accountF, m_branch }) {
        line->setViewIsHidden(true);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The card line opens the change-card prompt instead of taking text.
    m_accountNumF->setViewIsHidden(true);
    // The inner field ignores the mouse and takes no focus, so the release lands on the line
    // itself, where eventFilter catches it.
    m_accountNumF->textField()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_accountNumF->textField()->setFocusPolicy(Qt::NoFocus);
    m_accountNumF->setCursor(Qt::PointingHandCursor);
    m_accountNumF->installEventFilter(this);

    m_moneyLab = MoneyForm::caption(this, QRect(10, 10, 100, 44), QStringLiteral("可提现金额:"));
    m_moneyLab->setObjectName(QStringLiteral("moneyLab"));
    m_yuanLab = MoneyForm::caption(this, QRect(288, 10, 30, 44), QStringLiteral("元"));
    m_yuanLab->setObjectName(QStringLiteral("yuanLab"));
    MoneyForm::captions(this, 90,
        { { 63, "提现金额:" }, { 113, "开户名:" }, { 163, "开户银行:" }, { 213, "开户支行:" }, { 263, "银行卡号:" } });

    const QString blue = QStringLiteral("color: %1;").arg(TradeText::expenseBlue().name(QColor::HexRgb));
    m_availableLabel = new QLabel(this);
    m_availableLabel->setObjectName(QStringLiteral("availableLabel"));
    m_availableLabel->setFont(WidgetStyle::systemFont(30));
    m_availableLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_availableLabel->setStyleSheet(blue);
    m_availableFraction = new QLabel(this);
    m_availableFraction->setObjectName(QStringLiteral("availableFractionLabel"));
    m_availableFraction->setTextFormat(Qt::PlainText);
    QFont fraction = WidgetStyle::systemFont(20);
    fraction.setBold(true);
    m_availableFraction->setFont(fraction);
    m_availableFraction->setStyleSheet(blue);

    m_cashBtn
        = AccessForm::makeButton(this, QStringLiteral("cashBtn"), QStringLiteral("提现"), QRect(20, 320, 280, 40));
    connect(m_cashBtn, &QPushButton::clicked, this, &AccountCashController::clickCash);
    WindowHost::setSubmitButton(this, m_cashBtn);
    m_statsLabel
        = MoneyForm::caption(this, QRect(20, 370, 280, 40), QStringLiteral("提现申请提交后将在1-3个工作日内到账"));
    m_statsLabel->setObjectName(QStringLiteral("statsLabel"));
    m_statsLabel->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetStyle::textGrey().name(QColor::HexRgb)));

    // Other screens' pop-ups post "today" too; only our tag is acted on.
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("today"), [this](const QVariant& tag) { buttonClick(tag); });
    // Fills from a default model; setModel fills again with the real one.
    fillFromModel();
}

void AccountCashController::setModel(const AccountModel& model)
{
    m_model = model;
    fillFromModel();
}

void AccountCashController::fillFromModel()
{
    // MoneyFigure splits the amount into the large part and the fraction, shown in two labels.
    const MoneyFigure available = MoneyFigure::fromAmount(m_model.availableMoney);
    MoneyFigure::fitLabel(m_availableLabel, available.large, 180);
    // The large part's right edge sits at kWidth - 65, and the fraction starts 3 pixels past it
    // (right() + 1 + 3).
    m_availableLabel->setGeometry(
        WindowHost::kWidth - m_availableLabel->width() - 65, 10, m_availableLabel->width(), 44);
    m_availableFraction->setText(available.small);
    m_availableFraction->setGeometry(m_availableLabel->geometry().right() + 1 + 3, 10, 180, 44);

    // The name shows only when both parts exist, last name first.
    const bool named = !m_model.lastname.isEmpty() && !m_model.firstname.isEmpty();
    m_nameF->textField()->setText(named ? m_model.lastname.text() + m_model.firstname.text() : QString());
    m_accountF->textField()->setText(m_model.bank.text());
    m_branch->textField()->setText(m_model.branch.text());
    m_accountNumF->textField()->setText(m_model.bankNo.text());
}

void AccountCashController::clickCash()
{
    // With no signed-in user the input carries an empty Field as the stored password.
    const auto user = UsersTool::signedInUser();
    WithdrawalInput input;
    input.payPwd = user ? user->payPwd : Field();
    input.money = m_moneyNum->textField()->text();
    input.availableMoney = m_model.availableMoney;
    input.name = m_nameF->textField()->text();
    input.bank = m_accountF->textField()->text();
    input.bankNo = m_accountNumF->textField()->text();
    input.branch = m_branch->textField()->text();
    // The first failing check shows as a toast and no pop-up opens.
    if (const auto problem = WithdrawalChecks::firstProblem(input)) {
        ToastCenter::instance().showToast(*problem);
        return;
    }
    // A pop-up left from an earlier tap is deleted before the new one; the QPointer turns null
    // once it is gone.
    if (m_tlalertView)
        m_tlalertView->deleteLater();
    auto* content = new QWidget;
    content->resize(100, 100);
    // Whatever closes the pop-up, the typed password goes with it.
    auto* popup = new TLTianXianView(this, content, [this](TLPopupView* view) {
        if (auto* payPassword = qobject_cast<TLTianXianView*>(view))
            payPassword->textField()->textField()->clear();
        // Clearing the flag makes buttonClick ignore any later "today" with our tag.
        m_askingPassword = false;
    });
    popup->setObjectName(QStringLiteral("tlalertView"));
    popup->titleLabel()->setText(QStringLiteral("请输入支付密码"));
    // The confirm button carries the tag buttonClick checks for.
    WidgetStyle::setTag(popup->sureBtn(), kPayPasswordTag);
    QLineEdit* password = popup->textField()->textField();
    password->setEchoMode(QLineEdit::Password);
    connect(popup->forgetBtn(), &QPushButton::clicked, this, &AccountCashController::forgetBtnClick);
    m_tlalertView = popup;
    m_askingPassword = true;
    popup->show();
    password->setFocus();
}

void AccountCashController::buttonClick(const QVariant& tag)
{
    // Acts only on our tag, while the pop-up still exists and is still asking.
    if (tag.toString() != QString::number(kPayPasswordTag) || !m_tlalertView || !m_askingPassword)
        return;
    const auto user = UsersTool::signedInUser();
    // Digests are compared, never the typed password itself.
    const QString digest = MyMD5::tradeDigest(m_tlalertView->textField()->textField()->text());
    // No signed-in user gets the same toast as a wrong password, and the pop-up stays open.
    if (!user || user->payPwd != digest) {
        ToastCenter::instance().showToast(QStringLiteral("请输入正确的交易密码"));
        return;
    }
    // The request carries the digest as payPwd, not the typed text; the form's fields are read
    // again here.
    requestUrl(RequestUrl::service(QStringLiteral("withdrawApply.json"),
        { { QStringLiteral("userId"), user->userId.text() },
            { QStringLiteral("money"), m_moneyNum->textField()->text() },
            { QStringLiteral("name"), m_nameF->textField()->text() },
            { QStringLiteral("bank"), m_accountF->textField()->text() },
            { QStringLiteral("bankNo"), m_accountNumF->textField()->text() },
            { QStringLiteral("branch"), m_branch->textField()->text() }, { QStringLiteral("payPwd"), digest } }));
    // Dismissing runs the close callback, which clears the typed password and ends the asking
    // state.
    m_tlalertView->dismiss();
}

void AccountCashController::requestUrl(const QString& url)
{
    // The reply arrives in updateData.
    Request::get(this, url, kWithdrawType, [this](const QVariant& result) { updateData(result); });
}

void AccountCashController::updateData(const QVariant& result)
{
    // A success shows the server's own message; failures go to ReplyToast.
    const CodeModel reply = result.value<CodeModel>();
    if (reply.isSuccess())
        ToastCenter::instance().showToast(reply.message.text());
    else
        ReplyToast::showMessage(reply);
}

void AccountCashController::forgetBtnClick()
{
    // The pop-up closes first, so its password is cleared before the reset screen opens.
    if (m_tlalertView)
        m_tlalertView->dismiss();
    endEditing();
    auto* reset = new ForgetPayPwdViewController;
    reset->setTitleStr(QStringLiteral("忘记密码"));
    reset->setIsJiaoyi(true);
    // Without a navigation controller the new screen is deleted rather than left unowned.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(reset);
    else
        delete reset;
}

void AccountCashController::tapClick()
{
    AlertView::show(
        this, QStringLiteral("提示"), QStringLiteral("确定要修改银行卡吗"), kChangeCardAlertTag, [this](int index) {
            // Button index 1 is the alert's confirm.
            if (index == 1)
                openCardBinding();
        });
}

void AccountCashController::openCardBinding()
{
    auto* card = new YinHangCardViewController;
    card->setModel(m_model);
    card->setTitleStr(QStringLiteral("绑定银行卡"));
    // As with the reset screen, the card screen is deleted when there is nothing to push it on.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(card);
    else
        delete card;
}

bool AccountCashController::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release on the card line opens the prompt; returning true stops the event there.
    if (watched == m_accountNumF && event->type() == QEvent::MouseButtonRelease) {
        tapClick();
        return true;
    }
    return MyViewController::eventFilter(watched, event);
}

void AccountCashController::endEditing()
{
    // Clearing focus on whichever widget holds it ends the editing.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
}

void AccountCashController::mousePressEvent(QMouseEvent* event)
{
    // A press anywhere on the background ends editing before normal handling.
    endEditing();
    MyViewController::mousePressEvent(event);
}
