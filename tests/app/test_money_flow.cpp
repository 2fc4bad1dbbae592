// A new assessor's money round: sign in, open the account, bind a card,
// withdraw with the pay password, then read a message.
#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "app/ZTCenterViewController.h"
#include "foundation/model/UsersTool.h"
#include "foundation/util/MyMD5.h"
#include "foundation/widgets/TLTianXianView.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/MyNavigationViewController.h"
#include "frame/account_access/LoginViewController.h"
#include "messages/ZTMYNotiTableViewController.h"
#include "messages/ZTNotiDetailsViewController.h"
#include "money/AccountCashController.h"
#include "money/AccoutCenterTableViewController.h"
#include "money/YinHangCardViewController.h"
#include "platform/LocationClient.h"
#include "platform/NavigationController.h"
#include "platform/PushClient.h"
#include "platform/TableView.h"
#include "platform/ToastCenter.h"
#include "settings/VersionTool.h"
#include "tests/app/SignInSupport.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace OrdersTest;

namespace
{
// The pay password typed into the dialog. The login reply's payPwd is its trade digest, and the
// withdrawal must send that same digest.
const QString kPayPassword = QStringLiteral("654321");

class MoneyFlowTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        const QJsonObject user { { "id", "2000001" }, { "loginName", "13800138000" }, { "auditStat", "0" },
            { "mobile", "13800138000" }, { "lastname", "张" }, { "firstname", "三" },
            { "payPwd", MyMD5::tradeDigest(kPayPassword) } };
        server->setJson(QStringLiteral("login.json"),
            QJsonDocument(QJsonObject { { "code", "success" }, { "message", "登录成功" }, { "ztUser", user } })
                .toJson(QJsonDocument::Compact));
        // The account knows a card only once it is bound.
        server->setHandler(QStringLiteral("queryMyAccount.json"), [this](const RecordedRequest&) {
            // Rebuilt on every call from bound, so the account's answer changes once the bind call
            // has run, with no new reply set.
            QJsonObject summary { { "userMoney", "800.00" }, { "bondMoney", "100" }, { "availableMoney", "700.00" },
                { "income", "0" }, { "expend", "0" }, { "lastname", "张" }, { "firstname", "三" },
                { "bankChkStat", bound ? "1" : "0" } };
            // The comma operator inserts all three card fields only when bound.
            if (bound)
                summary.insert("bank", "中国银行"), summary.insert("branch", "西湖支行"),
                    summary.insert("bankNo", "6222020200112233445");
            return CannedReply::json(QJsonDocument(QJsonObject { { "myAccount", summary }, { "list", QJsonArray {} } })
                                         .toJson(QJsonDocument::Compact));
        });
        // The bind call flips bound; the next queryMyAccount.json then reports the card.
        server->setHandler(QStringLiteral("bingingMyBank.json"), [this](const RecordedRequest&) {
            bound = true;
            return CannedReply::json(R"({"code":"success","message":"银行卡绑定成功"})");
        });
        server->setJson(QStringLiteral("getVerify.json"), R"({"code":"success","message":"已发送"})");
        server->setJson(QStringLiteral("withdrawApply.json"), R"({"code":"success","message":"提现申请已提交"})");
        server->setJson(QStringLiteral("queryMymessage.json"),
            QJsonDocument(QJsonObject { { "code", "success" },
                              { "list",
                                  QJsonArray { QJsonObject { { "id", "7" }, { "stat", "0" }, { "smsTitle", "提现到账" },
                                      { "smsContent", "您的提现已到账" }, { "sendTime", "2026-01-10 10:00:00" } } } } })
                .toJson(QJsonDocument::Compact));
        server->setJson(QStringLiteral("modifyMymessageState.json"), R"({"code":"success","message":""})");
        server->setJson(QStringLiteral("queryOrder.json"), R"({"pageCount":"1","list":[]})");
        server->setJson(QStringLiteral("getVersionInfo.json"),
            R"({"code":"success","message":"","versionInfo":{"versionCode":"1.6"}})");
        server->setJson(QStringLiteral("updatePersonLocation.json"), R"({"code":"success","message":""})");
        // A fake position source, so location updates after the root loads need no real
        // positioning.
        LocationClient::setSourceFactory([](QObject* parent) { return new FakePositionSource(parent); });
        LocationClient::startManager(QStringLiteral("test-key"));
        // The local version 1.6 matches the versionCode in the getVersionInfo.json reply.
        versionCodeModel own;
        own.versionCode = "1.6";
        VersionTool::sharedVersionTool().addVersion(own);
        // Both fake push clients write into this one shared journal.
        auto journal = std::make_shared<QStringList>();
        delegate = std::make_unique<AppDelegate>(new FakePushClient(journal), new FakePushChannelClient(journal));
        // signInThroughLoginScreen waits until the delegate's root is a MainViewController; this
        // factory is what builds it.
        AppDelegate::setRootFactory(QStringLiteral("Main"), [] { return new MainViewController; });
    }
    void closeScreens() override
    {
        login.reset();
        // The root is deleted before the delegate that hands it out is reset.
        delete delegate->rootViewController();
        delegate.reset();
        // Clears the factory, so a later test cannot build a root from this fixture's lambda.
        AppDelegate::setRootFactory(QStringLiteral("Main"), nullptr);
    }
    // Sets the inner line edit directly; no key events are sent.
    static void type(myTextFiledView* field, const QString& text) { field->textField()->setText(text); }

    bool bound = false;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<QWidget> login;
};
} // namespace

TEST_F(MoneyFlowTest, SignInBindACardWithdrawAndReadAMessage)
{
    // The canned login reply succeeds for any password, so "abc123" only fills the form.
    MainViewController* main
        = signInThroughLoginScreen(login, *delegate, QStringLiteral("13800138000"), QStringLiteral("abc123"));
    ASSERT_NE(main, nullptr);
    settle();

    // The account, from the section menu; no card yet, so the cash button binds one.
    main->pushMenuItem({ QStringLiteral("我的账户"), QIcon(), {} });
    // The menu item switches to section 2, where the account screen is on top.
    ASSERT_EQ(main->selectedIndex(), 2);
    auto* account = qobject_cast<AccoutCenterTableViewController*>(main->section(2)->topViewController());
    ASSERT_NE(account, nullptr);
    settle();
    // With bankChkStat "0" the cash button opens the card-binding screen instead of the
    // withdrawal.
    findWidget<QPushButton>(account, "getCash")->click();
    auto* card = qobject_cast<YinHangCardViewController*>(main->section(2)->topViewController());
    ASSERT_NE(card, nullptr);
    // The card form is prefilled with the signed-in user's mobile number from the login reply.
    EXPECT_EQ(card->mobile()->text(), QStringLiteral("13800138000"));
    card->verifyBtn()->click();
    settle();
    type(card->verifyText(), QStringLiteral("123456"));
    type(card->accountF(), QStringLiteral("中国银行"));
    type(card->bankMaster(), QStringLiteral("西湖支行"));
    type(card->bankNo(), QStringLiteral("6222020200112233445"));
    type(card->confirmBankNo(), QStringLiteral("6222020200112233445"));
    card->cashBtn()->click();
    settle();
    ASSERT_TRUE(bound);
    EXPECT_EQ(server->last(QStringLiteral("bingingMyBank.json")).queryValue(QStringLiteral("bankNo")),
        QStringLiteral("6222020200112233445"));
    // The bind succeeds asynchronously; the test waits until the card screen has popped back to
    // the account screen.
    ASSERT_TRUE(waitUntil([&] { return main->section(2)->topViewController() == account; }));
    settle();

    // With the card bound the same button leads to the withdrawal.
    findWidget<QPushButton>(account, "getCash")->click();
    auto* cash = qobject_cast<AccountCashController*>(main->section(2)->topViewController());
    ASSERT_NE(cash, nullptr);
    // The withdrawal screen shows the card number from the account reply, which now includes the
    // bound card.
    EXPECT_EQ(cash->accountNumF()->textField()->text(), QStringLiteral("6222020200112233445"));
    type(cash->moneyNum(), QStringLiteral("300"));
    cash->cashBtn()->click();
    // Clicking cash with an amount entered opens the pay-password dialog.
    ASSERT_NE(cash->tlalertView(), nullptr);
    // The dialog's textField is the underlined wrapper, and its own textField is the QLineEdit.
    cash->tlalertView()->textField()->textField()->setText(kPayPassword);
    cash->tlalertView()->sureBtn()->click();
    settle();
    const RecordedRequest withdrawal = server->last(QStringLiteral("withdrawApply.json"));
    EXPECT_EQ(withdrawal.queryValue(QStringLiteral("money")), QStringLiteral("300"));
    // The request carries the digest of the password, not the typed text.
    EXPECT_EQ(withdrawal.queryValue(QStringLiteral("payPwd")), MyMD5::tradeDigest(kPayPassword));
    EXPECT_TRUE(ToastCenter::instance().history().contains(QStringLiteral("提现申请已提交")));

    // Home, the message tab, and the message itself.
    main->backToHome();
    auto* home = qobject_cast<ZTCenterViewController*>(main->section(0)->rootViewController());
    ASSERT_NE(home, nullptr);
    home->slideSwitchView()->titleButton(2)->click();
    // The tab switch animates; advancing the clock and settling lets the messages list load its
    // one row.
    advance(1000);
    settle();
    auto* messages = qobject_cast<ZTMYNotiTableViewController*>(home->vc3());
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(messages->tableView()->numberOfRows(), 1);
    TableView* table = messages->tableView();
    const QPoint at = table->rectForRow(0).center();
    // A tap is a touch begin and end at the row's centre; touchBegan also takes that point in
    // global coordinates, mapped from the content view.
    table->touchBegan(at, table->contentView()->mapToGlobal(at));
    table->touchEnded(at);
    settle();
    auto* details = qobject_cast<ZTNotiDetailsViewController*>(main->section(0)->topViewController());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->titleLabel()->text(), QStringLiteral("提现到账"));
    // Opening the message marks it read by its id, 7, sent as a JSON list.
    EXPECT_EQ(server->last(QStringLiteral("modifyMymessageState.json")).queryValue(QStringLiteral("list")),
        QStringLiteral("[7]"));
}
