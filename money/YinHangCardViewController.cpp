/*
 * Binds a bank card on a scrolling form. The holder's name and mobile come from the signed-in
 * user, and the fields take the SMS code, bank, branch and the card number twice. The bank field
 * is filled by typing, by setModel from an existing account, or by any "KchangeText" notification.
 * The 选择 button pushes the bank picker. Submitting runs CardBindingChecks first, then sends
 * bingingMyBank.json with the form's values. A successful reply toasts its message and pops the
 * screen; a failed one is toasted through ReplyToast and the form stays.
 */
#include "money/YinHangCardViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/SmsCodeCountdown.h"
#include "frame/account_access/AccessForm.h"
#include "frame/account_access/ReplyToast.h"
#include "money/BingJingTableViewController.h"
#include "money/CardBindingChecks.h"
#include "money/MoneyForm.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortText.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace
{
// The request type sent with the bind request.
constexpr int kBindType = 170;
} // namespace

// The holder label shows this when no full name is on record. cashClick compares the label with it
// to decide whether a real name is known.
const QString YinHangCardViewController::kNoRealName = QStringLiteral("未实名认证");

YinHangCardViewController::YinHangCardViewController(QWidget* parent)
    : MyViewController(parent)
{
    AccessForm::setBackground(this);
    m_myView = AccessForm::makeScrollView(this, QSize(WindowHost::kWidth, WindowHost::kHeight));
    m_form = AccessForm::content(m_myView);
    uiconfig();
    // Any "KchangeText" notification overwrites whatever was typed in the bank field with the
    // notification's text.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("KchangeText"),
        [this](const QVariant& bank) { m_accountF->textField()->setText(bank.toString()); });
}

void YinHangCardViewController::uiconfig()
{
    QWidget* form = m_form;
    const Qt::Alignment left = Qt::AlignLeft;
    // Fields start at x 92, beside 80-wide captions at x 10. The bank field is 150 wide to leave
    // room for the 选择 button at x 248.
    m_verifyText = MoneyForm::field(form, QRect(92, 150, 208, 30), QStringLiteral("verifyText"), left, 15);
    m_accountF = MoneyForm::field(form, QRect(92, 200, 150, 30), QStringLiteral("accountF"), left, 15);
    m_bankMaster = MoneyForm::field(form, QRect(92, 250, 208, 30), QStringLiteral("bankMaster"), left, 15);
    m_bankNo = MoneyForm::field(form, QRect(92, 300, 208, 30), QStringLiteral("bankNo"), left, 15);
    m_confirmBankNo = MoneyForm::field(form, QRect(92, 350, 208, 30), QStringLiteral("confirmBankNo"), left, 15);
    // ImhDigitsOnly is only a hint to the input method. Other text can still be typed or pasted,
    // and is left to the submit checks.
    for (myTextFiledView* number : { m_verifyText, m_bankNo, m_confirmBankNo })
        number->textField()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_verifyText->textField()->setPlaceholderText(QStringLiteral("请输入验证码"));
    m_accountF->textField()->setPlaceholderText(QStringLiteral("请选择或输入银行"));
    m_bankMaster->textField()->setPlaceholderText(QStringLiteral("请输入开户支行"));
    m_bankNo->textField()->setPlaceholderText(QStringLiteral("16-19位银行卡号"));
    m_confirmBankNo->textField()->setPlaceholderText(QStringLiteral("请再次输入卡号"));

    MoneyForm::captions(form, 80,
        { { 50, "开户名:" }, { 100, "手机号:" }, { 150, "验证码:" }, { 200, "开户银行:" }, { 250, "开户支行:" },
            { 300, "银行卡号:" }, { 350, "确认卡号:" } });

    const QString grey = QStringLiteral("color: %1;").arg(WidgetStyle::textGrey().name(QColor::HexRgb));
    // The holder and mobile values are labels, not fields, so the user cannot edit them.
    m_kaihuName = MoneyForm::caption(form, QRect(99, 50, 200, 30), QString());
    m_kaihuName->setObjectName(QStringLiteral("kaihuName"));
    m_kaihuName->setStyleSheet(grey);
    m_mobile = MoneyForm::caption(form, QRect(99, 100, 110, 30), QString());
    m_mobile->setObjectName(QStringLiteral("mobile"));
    m_mobile->setStyleSheet(grey);

    m_verifyBtn = AccessForm::makeButton(
        form, QStringLiteral("verifyBtn"), SmsCodeCountdown::kIdleTitle, QRect(210, 100, 100, 30));
    // The countdown is given the verify button, and verifyClick passes the same countdown with
    // each SMS request.
    m_countdown = new SmsCodeCountdown(m_verifyBtn);
    connect(m_verifyBtn, &QPushButton::clicked, this, &YinHangCardViewController::verifyClick);

    m_bingingBtn
        = AccessForm::makeButton(form, QStringLiteral("bingingBtn"), QStringLiteral("选择"), QRect(248, 200, 62, 30));
    connect(m_bingingBtn, &QPushButton::clicked, this, &YinHangCardViewController::bingingBtn);

    m_cashBtn
        = AccessForm::makeButton(form, QStringLiteral("cashBtn"), QStringLiteral("确认绑定"), QRect(20, 410, 280, 40));
    connect(m_cashBtn, &QPushButton::clicked, this, &YinHangCardViewController::cashClick);
    WindowHost::setSubmitButton(form, m_cashBtn);

    m_statsLabel = MoneyForm::caption(form, QRect(20, 460, 280, 40), QStringLiteral("请绑定本人名下的银行卡"));
    m_statsLabel->setObjectName(QStringLiteral("statsLabel"));
    m_statsLabel->setStyleSheet(grey);

    // One line of 15-point text: the holder's name 200 points wide, the mobile
    // number's digits (half as wide as a Chinese character) 110 points wide.
    constexpr int kNameChars = 200 / 15;
    // kNameChars is 200 / 15 = 13 characters. kMobileChars is 2 * 110 / 15 = 14 half-width digits.
    constexpr int kMobileChars = 2 * 110 / 15;
    // The holder is the signed-in user under the name on record.
    const auto user = UsersTool::signedInUser();
    // Both names must be present. If either is missing the label shows kNoRealName, which
    // cashClick later reads as no real name.
    if (user && !user->firstname.isEmpty() && !user->lastname.isEmpty())
        m_kaihuName->setText(ShortText::cut(user->lastname.text() + user->firstname.text(), 1, kNameChars));
    else
        m_kaihuName->setText(kNoRealName);
    // With no signed-in user the mobile label stays empty.
    m_mobile->setText(user ? ShortText::cut(user->mobile.text(), 1, kMobileChars) : QString());
}

void YinHangCardViewController::setModel(const std::optional<AccountModel>& model)
{
    m_model = model;
    fillFromModel();
}

void YinHangCardViewController::fillFromModel()
{
    // With no model the fields keep whatever they hold.
    if (!m_model)
        return;
    // The confirm field is not filled, so the card number must be typed a second time.
    m_accountF->textField()->setText(m_model->bank.text());
    m_bankMaster->textField()->setText(m_model->branch.text());
    m_bankNo->textField()->setText(m_model->bankNo.text());
}

void YinHangCardViewController::bingingBtn()
{
    auto* picker = new BingJingTableViewController;
    picker->setTitleStr(QStringLiteral("选择银行"));
    // Without a navigation controller nothing owns the picker, so it is deleted.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(picker);
    else
        delete picker;
}

void YinHangCardViewController::verifyClick()
{
    // The number sent is the mobile label's text, as shown.
    AccessForm::requestSmsCode(this, m_mobile->text(), QStringLiteral("2"),
        QStringLiteral("验证码已经发送至您的手机中，请注意查收"), m_countdown, AccessForm::NumberCheck::AsShown);
}

void YinHangCardViewController::cashClick()
{
    CardBindingInput input;
    // Whether a real name is known is read back from the holder label's text.
    input.realNameKnown = m_kaihuName->text() != kNoRealName;
    input.verify = m_verifyText->textField()->text();
    input.bankName = m_accountF->textField()->text();
    input.branch = m_bankMaster->textField()->text();
    input.bankNo = m_bankNo->textField()->text();
    input.confirmBankNo = m_confirmBankNo->textField()->text();
    // A failing check toasts its message and sends nothing.
    if (const auto problem = CardBindingChecks::firstProblem(input)) {
        ToastCenter::instance().showToast(*problem);
        return;
    }
    const auto user = UsersTool::signedInUser();
    // A signed-out user sends an empty userId. The mobile comes from the label and the code from
    // the verify field.
    const QString url = RequestUrl::service(QStringLiteral("bingingMyBank.json"),
        { { QStringLiteral("userId"), user ? user->userId.text() : QString() },
            { QStringLiteral("bankName"), input.bankName }, { QStringLiteral("bankNo"), input.bankNo },
            { QStringLiteral("branch"), input.branch }, { QStringLiteral("mobile"), m_mobile->text() },
            { QStringLiteral("verify"), input.verify } });
    Request::get(this, url, kBindType, [this](const QVariant& result) { updateData(result); });
}

void YinHangCardViewController::updateData(const QVariant& result)
{
    // The reply is read as a CodeModel.
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    // On success the server's message is toasted, then the screen is popped.
    ToastCenter::instance().showToast(reply.message.text());
    if (NavigationController* navigation = navigationController())
        navigation->popViewController();
}
