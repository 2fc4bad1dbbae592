/*
 * Tests the withdrawal form, its pay-password pop-up, card binding, the SMS code, the bank picker,
 * and how money screens cut very long server texts. Every screen is pushed above a plain root in a
 * fresh navigation stack, so the paths that pop on success can be checked through the top
 * controller. The canned server answers withdrawApply.json, bingingMyBank.json and getVerify.json
 * with success unless a test replaces the reply. waitForReply blocks until a request has been
 * recorded and handled. The validation tests start from a form that would pass and change one
 * thing, then expect exactly one toast and no request.
 */
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/util/MyMD5.h"
#include "foundation/widgets/TLTianXianView.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/SmsCodeCountdown.h"
#include "frame/account_access/ForgetPayPwdViewController.h"
#include "money/AccountCashController.h"
#include "money/AccountTableViewCell.h"
#include "money/BingJingTableViewController.h"
#include "money/CreditCenterViewController.h"
#include "money/OrderNoTableViewCell.h"
#include "money/TradeDetailsViewController.h"
#include "money/YinHangCardViewController.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/ToastCenter.h"
#include "tests/support/LongText.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

namespace
{

// The password typed into pop-ups. SetUp stores only its digest in the user model.
const QString kPayPassword = QStringLiteral("654321");

// Writes into the inner line edit of a field. Both helpers go through textField(), because the
// validation reads that widget.
void setText(myTextFiledView* field, const QString& text)
{
    field->textField()->setText(text);
}

QString text(myTextFiledView* field)
{
    return field->textField()->text();
}

// A complete account summary with 500.00 available. Withdrawal cases start from it plus an amount
// of 100, so each case changes only one thing.
AccountModel summary()
{
    AccountModel model;
    model.availableMoney = "500.00";
    model.lastname = "张";
    model.firstname = "三";
    model.bank = "中国银行";
    model.branch = "西湖支行";
    model.bankNo = "6222020200112233445";
    model.bankChkStat = "1";
    return model;
}

class MoneyFormTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        user.userId = "42";
        user.mobile = "13800138000";
        user.lastname = "张";
        user.firstname = "三";
        // The user holds the digest of kPayPassword. The pop-up accepts a typed password only if
        // its digest matches, and that digest is what gets sent as payPwd.
        user.payPwd = MyMD5::tradeDigest(kPayPassword);
        UsersTool::sharedUsersTool().setCurrentUserModel(user);
        // Success replies for all three endpoints. Tests that need a refusal replace one of them
        // before acting.
        server->setJson("withdrawApply.json", R"({"code":"success","message":"提现申请已提交"})");
        server->setJson("bingingMyBank.json", R"({"code":"success","message":"银行卡绑定成功"})");
        server->setJson("getVerify.json", R"({"code":"success","message":"已发送"})");
    }
    void TearDown() override
    {
        nav.reset();
        AppTest::TearDown();
    }
    // The root controller stays beneath the pushed screen, so a screen that pops itself leaves a
    // different top controller. The pushed screen is returned so callers can keep using it.
    template <class Screen> Screen* open(Screen* screen)
    {
        auto* root = new MyViewController;
        nav = std::make_unique<NavigationController>(root);
        nav->resize(320, 568);
        nav->show();
        nav->pushViewController(screen);
        return screen;
    }
    // Edits a copy of the fixture's user, so each case starts from the SetUp values rather than
    // from the previous case's edits.
    void setUser(const std::function<void(ZTUser&)>& edit)
    {
        ZTUser edited = user;
        edit(edited);
        UsersTool::sharedUsersTool().setCurrentUserModel(edited);
    }
    // Returns a null QString when no toast has been shown.
    QString lastToast() const
    {
        const QStringList all = ToastCenter::instance().history();
        return all.isEmpty() ? QString() : all.last();
    }
    // The overlay goes once the reply has been handled.
    void waitForReply(const QString& op, int n = 1)
    {
        // Waits until the n-th request has been recorded and the overlay has gone, then advances
        // the clock by kRemoveAfterReplyMs before returning.
        ASSERT_TRUE(waitUntil([&] { return server->count(op) >= n && !ProgressOverlay::instance().isShown(); }));
        advance(QFHttpManager::kRemoveAfterReplyMs);
    }

    ZTUser user;
    std::unique_ptr<NavigationController> nav;
};

} // namespace

TEST_F(MoneyFormTest, WithdrawalChecksStopAtTheFirstFailureAndSendNothing)
{
    using Edit = std::function<void(AccountCashController*)>;
    // The cases follow the order of the checks. The pay password comes before the amount, so
    // "(null)" with amount 1 reports the password. An empty, decimal or non-digit amount reports
    // the under-100 toast. A 23-digit amount, or no available money, reports the above-available
    // toast. Name, bank, card and branch come after the amount checks.
    const struct {
        const char* what;
        std::function<void(ZTUser&)> user;
        Edit edit;
        const char* toast;
    } cases[] = {
        { "no pay password", [](ZTUser& u) { u.payPwd = Field(); }, [](AccountCashController*) {}, "您还没有交易密码" },
        { "(null) before the amount", [](ZTUser& u) { u.payPwd = "(null)"; },
            [](AccountCashController* s) { setText(s->moneyNum(), "1"); }, "您还没有交易密码" },
        { "empty pay password", [](ZTUser& u) { u.payPwd = ""; }, [](AccountCashController*) {}, "您还没有交易密码" },
        { "99", {}, [](AccountCashController* s) { setText(s->moneyNum(), "99"); }, "提现金额不能小于100" },
        { "empty amount", {}, [](AccountCashController* s) { setText(s->moneyNum(), ""); }, "提现金额不能小于100" },
        { "decimal amount", {}, [](AccountCashController* s) { setText(s->moneyNum(), "150.5"); },
            "提现金额不能小于100" },
        { "huge amount", {}, [](AccountCashController* s) { setText(s->moneyNum(), "99999999999999999999999"); },
            "提现金额不得大于可提现金额" },
        { "nothing available", {},
            [](AccountCashController* s) {
                AccountModel m = summary();
                m.availableMoney = Field();
                s->setModel(m);
            },
            "提现金额不得大于可提现金额" },
        { "not digits", {}, [](AccountCashController* s) { setText(s->moneyNum(), "150abc"); }, "提现金额不能小于100" },
        { "above available", {}, [](AccountCashController* s) { setText(s->moneyNum(), "501"); },
            "提现金额不得大于可提现金额" },
        { "no name", {},
            [](AccountCashController* s) {
                AccountModel m = summary();
                m.firstname = Field();
                s->setModel(m);
            },
            "姓名不能为空" },
        { "no bank", {}, [](AccountCashController* s) { setText(s->accountF(), ""); }, "银行不能为空" },
        { "no card", {}, [](AccountCashController* s) { setText(s->accountNumF(), ""); }, "账号不能为空" },
        { "no branch", {}, [](AccountCashController* s) { setText(s->branch(), ""); }, "支行不能为空" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case without a user edit gets a no-op, so setUser puts back the SetUp user every time.
        setUser(c.user ? c.user : [](ZTUser&) {});
        auto* form = open(new AccountCashController);
        form->setModel(summary());
        setText(form->moneyNum(), "100");
        c.edit(form);
        // Toasts from building the form are cleared, so only the click's toast is compared.
        ToastCenter::instance().clearHistory();
        form->cashBtn()->click();
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { QString::fromUtf8(c.toast) });
        // No pop-up appears for a failing form, so no password is ever asked for.
        EXPECT_EQ(form->tlalertView(), nullptr);
    }
    // Across all cases, nothing reaches the server.
    EXPECT_EQ(server->count("withdrawApply.json"), 0);
}

TEST_F(MoneyFormTest, WithdrawalAsksThePayPasswordAndSendsItsDigest)
{
    auto* form = open(new AccountCashController);
    form->setModel(summary());
    // The available money is split at the decimal point: "500." goes to one label and "00" to the
    // other.
    EXPECT_EQ(form->availableLabel()->text(), QStringLiteral("500."));
    EXPECT_EQ(form->availableFractionLabel()->text(), QStringLiteral("00"));
    EXPECT_EQ(text(form->nameF()), QStringLiteral("张三"));
    EXPECT_EQ(text(form->accountNumF()), QStringLiteral("6222020200112233445"));
    setText(form->moneyNum(), "500"); // equal to the money available
    form->cashBtn()->click();
    TLTianXianView* popup = form->tlalertView();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(popup->titleLabel()->text(), QStringLiteral("请输入支付密码"));
    QLineEdit* password = popup->textField()->textField();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Another screen's pop-up (the QQ number, 1003) means nothing here.
    password->setText(kPayPassword);
    NotificationCenter::defaultCenter().post("today", QStringLiteral("1003"));
    EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
    EXPECT_EQ(server->count("withdrawApply.json"), 0);

    // A wrong password toasts, keeps the pop-up open and leaves the typed text in place so it can
    // be corrected.
    password->setText("000000");
    popup->sureBtn()->click();
    EXPECT_EQ(lastToast(), QStringLiteral("请输入正确的交易密码"));
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(password->text(), QStringLiteral("000000"));

    password->setText(kPayPassword);
    popup->sureBtn()->click();
    waitForReply("withdrawApply.json");
    const RecordedRequest sent = server->last("withdrawApply.json");
    // The keys are compared in order, as sent.
    EXPECT_EQ(sent.queryKeys(), (QStringList { "userId", "money", "name", "bank", "bankNo", "branch", "payPwd" }));
    EXPECT_EQ(sent.queryValue("userId"), "42");
    EXPECT_EQ(sent.queryValue("money"), "500");
    EXPECT_EQ(sent.queryValue("name"), QStringLiteral("张三"));
    EXPECT_EQ(sent.queryValue("bank"), QStringLiteral("中国银行"));
    EXPECT_EQ(sent.queryValue("bankNo"), "6222020200112233445");
    EXPECT_EQ(sent.queryValue("branch"), QStringLiteral("西湖支行"));
    EXPECT_EQ(sent.queryValue("payPwd"), MyMD5::tradeDigest(kPayPassword));
    EXPECT_EQ(lastToast(), QStringLiteral("提现申请已提交"));
    // Closed, its field cleared; the form keeps its contents.
    EXPECT_TRUE(password->text().isEmpty());
    advance(popup->fadeTime());
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(text(form->moneyNum()), QStringLiteral("500"));

    // A refusal shows the server's message, or the fallback.
    server->setJson("withdrawApply.json", R"({"code":"fail","message":""})");
    form->cashBtn()->click();
    form->tlalertView()->textField()->textField()->setText(kPayPassword);
    form->tlalertView()->sureBtn()->click();
    waitForReply("withdrawApply.json", 2);
    // The code is fail and the message is empty, so the fallback text is shown.
    EXPECT_EQ(lastToast(), QStringLiteral("亲,网络不给力哦"));
}

TEST_F(MoneyFormTest, CancellingThePopUpClearsThePassword)
{
    auto* form = open(new AccountCashController);
    form->setModel(summary());
    setText(form->moneyNum(), "100");
    form->cashBtn()->click();
    TLTianXianView* popup = form->tlalertView();
    popup->textField()->textField()->setText(kPayPassword);
    // The pop-up's close button is found by its object name "dismiss".
    popup->findChild<QPushButton*>("dismiss")->click();
    EXPECT_TRUE(popup->textField()->textField()->text().isEmpty());
    // A late "0" after the pop-up closed sends nothing.
    NotificationCenter::defaultCenter().post("today", QStringLiteral("0"));
    EXPECT_EQ(server->count("withdrawApply.json"), 0);
}

TEST_F(MoneyFormTest, TheCardLineAsksBeforeChangingTheCard)
{
    auto* form = open(new AccountCashController);
    form->setModel(summary());
    // Sends a left-button press and release at (5,5) on the card number field. A tap on that line
    // raises the confirm alert.
    const auto tapCardLine = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), form->accountNumF()->mapToGlobal(QPointF(5, 5)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), form->accountNumF()->mapToGlobal(QPointF(5, 5)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->accountNumF(), &press);
        QCoreApplication::sendEvent(form->accountNumF(), &release);
    };
    tapCardLine();
    AlertView* alert = AlertView::lastOpenAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("提示"));
    EXPECT_EQ(alert->messageLabel()->text(), QStringLiteral("确定要修改银行卡吗"));
    // Button 0 keeps the form on top.
    alert->clickButton(0);
    EXPECT_EQ(nav->topViewController(), form);

    tapCardLine();
    // Button 1 pushes the card screen, carrying the form's summary as its model.
    AlertView::lastOpenAlert()->clickButton(1);
    auto* card = qobject_cast<YinHangCardViewController*>(nav->topViewController());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleStr(), QStringLiteral("绑定银行卡"));
    EXPECT_EQ(card->model(), std::optional<AccountModel>(summary()));
    EXPECT_EQ(text(card->bankNo()), QStringLiteral("6222020200112233445"));
}

TEST_F(MoneyFormTest, TheForgottenPayPasswordOpensItsReset)
{
    auto* form = open(new AccountCashController);
    form->setModel(summary());
    setText(form->moneyNum(), "100");
    form->cashBtn()->click();
    TLTianXianView* popup = form->tlalertView();
    popup->forgetBtn()->click();
    auto* reset = qobject_cast<ForgetPayPwdViewController*>(nav->topViewController());
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isJiaoyi());
    EXPECT_EQ(reset->titleStr(), QStringLiteral("忘记密码"));
    advance(popup->fadeTime());
    EXPECT_FALSE(popup->isShown());
}

namespace
{
// Fills every card field with valid text except the two numbers, which the caller picks. "123456"
// is what verify carries.
void fillCard(YinHangCardViewController* s, const QString& number, const QString& repeat)
{
    setText(s->verifyText(), "123456");
    setText(s->accountF(), "中国银行");
    setText(s->bankMaster(), "西湖支行");
    setText(s->bankNo(), number);
    setText(s->confirmBankNo(), repeat);
}
} // namespace

TEST_F(MoneyFormTest, CardBindingChecksStopAtTheFirstFailureAndSendNothing)
{
    const QString card16(16, u'6');
    const QString card19(19, u'6');
    using Edit = std::function<void(YinHangCardViewController*)>;
    const struct {
        const char* what;
        Edit edit;
        const char* toast; // null: passes and is sent
    } cases[] = {
        { "15", [](auto* s) { fillCard(s, QString(15, u'6'), QString(15, u'6')); }, "银行卡位数为16-19位" },
        { "16", [&](auto* s) { fillCard(s, card16, card16); }, nullptr },
        { "19", [&](auto* s) { fillCard(s, card19, card19); }, nullptr },
        { "20", [](auto* s) { fillCard(s, QString(20, u'6'), QString(20, u'6')); }, "银行卡位数为16-19位" },
        { "letters", [](auto* s) { fillCard(s, "62220a0200112233", "62220a0200112233"); }, "银行卡位数为16-19位" },
        { "short repeat", [&](auto* s) { fillCard(s, card19, QString(15, u'6')); }, "银行卡位数为16-19位" },
        { "mismatch", [&](auto* s) { fillCard(s, card19, card16); }, "两次账号输入不一致" },
        { "no code",
            [&](auto* s) {
                fillCard(s, card16, card16);
                setText(s->verifyText(), "");
            },
            "请输入验证码" },
        { "no bank",
            [&](auto* s) {
                fillCard(s, card16, card16);
                setText(s->accountF(), "");
            },
            "请选择银行" },
        { "no branch",
            [&](auto* s) {
                fillCard(s, "1", "2");
                setText(s->bankMaster(), "");
            },
            "请输入支行" },
    };
    // Counts the accepted cases, so each refused case can check that no new bind was sent.
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* screen = open(new YinHangCardViewController);
        c.edit(screen);
        ToastCenter::instance().clearHistory();
        // The number is read before the click because a successful bind pops the screen.
        const QString number = text(screen->bankNo());
        screen->cashBtn()->click();
        if (c.toast) {
            EXPECT_EQ(ToastCenter::instance().history(), QStringList { QString::fromUtf8(c.toast) });
            EXPECT_EQ(server->count("bingingMyBank.json"), sent);
        } else {
            waitForReply("bingingMyBank.json", ++sent);
            EXPECT_EQ(server->last("bingingMyBank.json").queryValue("bankNo"), number); // the screen is gone
        }
    }

    // A holder without a given name can never bind.
    setUser([](ZTUser& u) { u.firstname = ""; });
    auto* unnamed = open(new YinHangCardViewController);
    EXPECT_EQ(unnamed->kaihuName()->text(), QStringLiteral("未实名认证"));
    fillCard(unnamed, card16, card16);
    ToastCenter::instance().clearHistory();
    unnamed->cashBtn()->click();
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("您未实名认证") });
    EXPECT_EQ(server->count("bingingMyBank.json"), sent);
}

TEST_F(MoneyFormTest, CardBindingSendsTheFormAndGoesBack)
{
    auto* screen = open(new YinHangCardViewController);
    EXPECT_EQ(screen->kaihuName()->text(), QStringLiteral("张三"));
    EXPECT_EQ(screen->mobile()->text(), QStringLiteral("13800138000"));
    // Opened before any summary: empty bank lines.
    EXPECT_TRUE(text(screen->accountF()).isEmpty() && text(screen->bankNo()).isEmpty());
    fillCard(screen, "6222020200112233445", "6222020200112233445");
    // The '&' and '=' arrive inside one branch value, so the form's query is encoded per value.
    setText(screen->bankMaster(), "西湖支行&x=1");
    screen->cashBtn()->click();
    waitForReply("bingingMyBank.json");
    const RecordedRequest sent = server->last("bingingMyBank.json");
    EXPECT_EQ(sent.queryKeys(), (QStringList { "userId", "bankName", "bankNo", "branch", "mobile", "verify" }));
    EXPECT_EQ(sent.queryValue("userId"), "42");
    EXPECT_EQ(sent.queryValue("bankName"), QStringLiteral("中国银行"));
    EXPECT_EQ(sent.queryValue("bankNo"), "6222020200112233445");
    EXPECT_EQ(sent.queryValue("branch"), QStringLiteral("西湖支行&x=1"));
    EXPECT_EQ(sent.queryValue("mobile"), "13800138000");
    EXPECT_EQ(sent.queryValue("verify"), "123456");
    EXPECT_EQ(lastToast(), QStringLiteral("银行卡绑定成功"));
    // Success pops the card screen off the stack.
    EXPECT_NE(nav->topViewController(), screen);

    // A refusal stays on the form.
    server->setJson("bingingMyBank.json", R"({"code":"fail","message":"验证码错误"})");
    auto* again = open(new YinHangCardViewController);
    fillCard(again, "6222020200112233445", "6222020200112233445");
    again->cashBtn()->click();
    waitForReply("bingingMyBank.json", 2);
    EXPECT_EQ(lastToast(), QStringLiteral("验证码错误"));
    // A refusal shows the server's message and keeps the form on top.
    EXPECT_EQ(nav->topViewController(), again);
}

TEST_F(MoneyFormTest, TheSmsCodeStartsTheCountdownOnlyOnSuccess)
{
    auto* screen = open(new YinHangCardViewController);
    // A refusal with an empty message shows the fallback toast and leaves the countdown stopped.
    server->setJson("getVerify.json", R"({"code":"fail","message":""})");
    screen->verifyBtn()->click();
    waitForReply("getVerify.json");
    EXPECT_EQ(server->last("getVerify.json").queryValue("mobile"), "13800138000");
    EXPECT_EQ(server->last("getVerify.json").queryValue("type"), "2");
    EXPECT_EQ(lastToast(), QStringLiteral("亲,网络不给力哦"));
    EXPECT_FALSE(screen->countdown()->isRunning());

    server->setJson("getVerify.json", R"({"code":"success","message":"ok"})");
    screen->verifyBtn()->click();
    waitForReply("getVerify.json", 2);
    EXPECT_EQ(lastToast(), QStringLiteral("验证码已经发送至您的手机中，请注意查收"));
    EXPECT_TRUE(screen->countdown()->isRunning());
    // One second after success, the button reads 重新发送(60) and is disabled. After 59 more seconds,
    // it is enabled again under its first label.
    advance(1000);
    EXPECT_EQ(screen->verifyBtn()->text(), QStringLiteral("重新发送(60)"));
    EXPECT_FALSE(screen->verifyBtn()->isEnabled());
    advance(59 * 1000);
    EXPECT_EQ(screen->verifyBtn()->text(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(screen->verifyBtn()->isEnabled());
}

TEST_F(MoneyFormTest, TheSmsCodeIsAskedForTheShownNumberAsItIs)
{
    // The label shows the number the server keeps for the user; this form
    // does not judge it.
    setUser([](ZTUser& u) { u.mobile = "0571-8888"; });
    auto* screen = open(new YinHangCardViewController);
    screen->verifyBtn()->click();
    waitForReply("getVerify.json");
    EXPECT_EQ(server->last("getVerify.json").queryValue("mobile"), "0571-8888");
}

TEST_F(MoneyFormTest, TheBankPickerHandsItsChoiceBack)
{
    // A model set before opening prefills the bank and branch fields.
    AccountModel prefilled = summary();
    auto* screen = new YinHangCardViewController;
    screen->setModel(prefilled);
    open(screen);
    EXPECT_EQ(text(screen->accountF()), QStringLiteral("中国银行"));
    EXPECT_EQ(text(screen->bankMaster()), QStringLiteral("西湖支行"));
    // The repeat number is not prefilled from the model.
    EXPECT_TRUE(text(screen->confirmBankNo()).isEmpty());

    // Opens the picker, checks its 16 rows and taps the chosen row at its centre through
    // touchBegan and touchEnded. The pick must pop back to the form. A failed EXPECT returns early
    // instead of dereferencing null.
    const auto pick = [&](const QString& bank) {
        screen->findChild<QPushButton*>("bingingBtn")->click();
        auto* picker = qobject_cast<BingJingTableViewController*>(nav->topViewController());
        EXPECT_NE(picker, nullptr);
        if (!picker)
            return;
        EXPECT_EQ(picker->titleStr(), QStringLiteral("选择银行"));
        EXPECT_EQ(picker->tableView()->numberOfRows(), 16);
        const int row = int(picker->dataArray().indexOf(bank));
        const QPoint at = picker->tableView()->rectForRow(row).center();
        picker->tableView()->touchBegan(at, at);
        picker->tableView()->touchEnded(at);
        EXPECT_EQ(nav->topViewController(), screen);
    };
    // Text typed into the bank field is replaced by the pick.
    setText(screen->accountF(), "typed");
    pick(QStringLiteral("工商银行"));
    EXPECT_EQ(text(screen->accountF()), QStringLiteral("工商银行"));
    // Picking "其他" empties the bank field instead of writing the word.
    pick(QStringLiteral("其他"));
    EXPECT_TRUE(text(screen->accountF()).isEmpty());
    // The rest of the form kept its text.
    EXPECT_EQ(text(screen->bankMaster()), QStringLiteral("西湖支行"));
    EXPECT_EQ(BingJingTableViewController::banks().size(), 16);
    EXPECT_EQ(BingJingTableViewController::banks().first(), QStringLiteral("平安银行"));
    EXPECT_EQ(BingJingTableViewController::banks().last(), QStringLiteral("其他"));
}

TEST_F(MoneyFormTest, MoneyScreensShowTheStartOfAServersMegabyteTexts)
{
    // Owns the latest standalone details screen or cell, so the returned label stays alive while
    // it is checked. The next build replaces and deletes it.
    std::unique_ptr<QWidget> held;
    // Returns a factory that writes the text into one TradeModel field through a member pointer,
    // builds a details screen from that model and returns the chosen label.
    const auto trade = [&](Field TradeModel::*field, QLabel* (TradeDetailsViewController::*label)() const) {
        return [&held, field, label](const QString& text) -> QWidget* {
            TradeModel model;
            model.*field = text;
            auto* details = new TradeDetailsViewController(model);
            held.reset(details);
            return (details->*label)();
        };
    };
    // Sets one user field and then opens a card screen, which shows that user. The screen stays in
    // the navigation stack, so held is not needed.
    const auto card = [&](Field ZTUser::*field, QLabel* (YinHangCardViewController::*label)() const) {
        return [this, field, label](const QString& text) -> QWidget* {
            setUser([&](ZTUser& u) { u.*field = text; });
            return (open(new YinHangCardViewController)->*label)();
        };
    };
    // Five-star reviews of the last month.
    const auto creditCount = [this](const QString& text) -> QWidget* {
        const QJsonObject counts { { "reviewClass", "5" }, { "oneMonthNum", text }, { "threeMonthNum", "2" },
            { "mowYearNum", "3" }, { "countNum", "4" } };
        server->setJson("queryMyCredit.json",
            QJsonDocument(QJsonObject { { "code", "success" }, { "listCredit", QJsonArray { counts } } }).toJson());
        // The count is taken before opening, so the wait is for this screen's own request and not
        // an earlier one.
        const int asked = server->count("queryMyCredit.json");
        auto* screen = open(new CreditCenterViewController);
        waitForReply("queryMyCredit.json", asked + 1);
        EXPECT_TRUE(waitUntil([&] { return screen->countButton(5, 1)->isVisible(); }));
        return screen->countButton(5, 1);
    };
    const QChar digit = kDigitFiller;
    // Each entry gives a case name, the text the value starts with, a filler character and a
    // factory that turns a text into the widget to inspect.
    expectEachShowsItsStart({
        { "trade: serial", "2026", digit, trade(&TradeModel::tradeSeq, &TradeDetailsViewController::liushuiLabel) },
        { "trade: time", "2026-01-10", digit, trade(&TradeModel::tradeTime, &TradeDetailsViewController::sendType) },
        { "trade: note", "提现到", QChar(0x8d26), trade(&TradeModel::note, &TradeDetailsViewController::beizhuLabel) },
        { "reviewed order", "GD", digit,
            [&](const QString& text) -> QWidget* {
                OrderNoModel model;
                model.orderNo = text;
                auto* row = new OrderNoTableViewCell;
                held.reset(row);
                row->fillData(0, model);
                return row->orderNoLabel();
            } },
        { "card: holder", "张", QChar(0x4e09), card(&ZTUser::lastname, &YinHangCardViewController::kaihuName) },
        { "card: mobile", "138", digit, card(&ZTUser::mobile, &YinHangCardViewController::mobile) },
        // The amount after the balance type shows whole.
        { "account row: balance type", "收入", QChar(0x5165),
            [&](const QString& text) -> QWidget* {
                TradeModel model;
                model.tradeType = "1";
                model.balanceType = text;
                // The amount 1234.5 is expected as 1234.50, the last argument of this entry,
                // beside the long balance type.
                model.tradeMoney = "1234.5";
                auto* row = new AccountTableViewCell;
                held.reset(row);
                row->fillData(model);
                return row->tradeMoneyLabel();
            },
            QString(), QStringLiteral("1234.50") },
        { "credit: count", "12", digit, creditCount },
        { "credit: count not a number", "很多", QChar(0x591a), creditCount },
    });
}
