/*
 * Tests MotificatioPwdViewController's two forms against modifyPassword.json: the sign-in form
 * sent by subBtn and the trade form sent by jiaoyiSubBtn. Each test seeds UsersTool with a
 * signedIn() user and pushes a fresh screen onto a navigation stack that starts with a
 * BlankScreen. It types through typed() and checks requests, toasts, UsersTool's archive and
 * memory copies, and where navigation ends. The fixture registers a "Login" root factory, so a
 * return to sign-in shows as the delegate's root becoming a label named Login.
 */
#include "app/AppDelegate.h"
#include "foundation/model/UsersTool.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/account_access/ForgetPayPwdViewController.h"
#include "frame/account_access/MotificatioPwdViewController.h"
#include "platform/PushClient.h"
#include "tests/frame/test_login_support.h"

#include <QFile>
#include <QLabel>

using namespace access_test;

namespace
{
// The login password is the salted digest of Old_login1. A null payPwd leaves the field as
// ZTUser's default; any other string is stored as given, including "" and "(null)".
ZTUser signedIn(const char* payPwd)
{
    ZTUser user;
    user.userId = "42";
    user.loginName = "13800138000";
    user.mobile = "13800138000";
    user.loginPwd = saltedDigest(QStringLiteral("Old_login1"));
    if (payPwd)
        user.payPwd = QString::fromUtf8(payPwd);
    return user;
}
} // namespace

// Fixture whose delegate carries the root switch to Login and whose nav is the stack every screen
// is pushed onto.
class ChangeTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        auto journal = std::make_shared<QStringList>();
        delegate = std::make_unique<AppDelegate>(new FakePushClient(journal), new FakePushChannelClient(journal));
        AppDelegate::setRootFactory(QStringLiteral("Login"), [] {
            auto* login = new QLabel(QStringLiteral("Login"));
            login->setObjectName(QStringLiteral("Login"));
            return login;
        });
        // BlankScreen at the bottom lets tests pop the screen under test and see whether it left
        // on its own.
        nav = std::make_unique<NavigationController>(new BlankScreen);
        nav->resize(320, 568);
        nav->show();
    }
    void TearDown() override
    {
        nav.reset();
        delegate.reset();
        AppDelegate::setRootFactory(QStringLiteral("Login"), nullptr);
        AppTest::TearDown();
    }
    MotificatioPwdViewController* open()
    {
        // Each call builds and pushes a new screen, so looped cases pop it themselves.
        auto* screen = new MotificatioPwdViewController;
        screen->setTitleStr(QStringLiteral("密码修改"));
        nav->pushViewController(screen);
        return screen;
    }
    // Fields are underlined entry widgets; their inner text fields carry
    // the widget's name followed by "Text".
    static Fields typed(const Fields& byWidget)
    {
        Fields out;
        // For example, oldPwdTextField becomes oldPwdTextFieldText.
        for (const auto& [name, value] : byWidget)
            out.append({ name + QStringLiteral("Text"), value });
        return out;
    }
    bool backAtLogin() const
    {
        // A null root counts as not back at Login.
        return delegate->rootViewController() && delegate->rootViewController()->objectName() == "Login";
    }

    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<NavigationController> nav;
};

TEST_F(ChangeTest, EachFormOfBadInputGivesItsOwnFirstToastAndSendsNothing)
{
    // The pay password is stored as the plain, unsalted md5 of old_pay.
    UsersTool::sharedUsersTool().addUser(signedIn(md5Hex(QStringLiteral("old_pay")).toLatin1().constData()));
    struct Case {
        const char* name;
        Fields fields;
        const char* button;
        const char* toast;
    };
    // The sign-in old password is compared case-sensitively: old_login1 fails against Old_login1.
    // New passwords of 5 and 17 characters both fail. On the trade form old_Pay fails and old_pay
    // passes, so the later trade rows reach the length and match checks.
    const QList<Case> cases {
        { "old password differs in case", { { "oldPwdTextField", "old_login1" }, { "theNewPwdTextField", "abc123" } },
            "subBtn", "请输入正确的旧密码" },
        { "new of 5", { { "oldPwdTextField", "Old_login1" }, { "theNewPwdTextField", "abc12" } }, "subBtn",
            "请输入正确的密码格式" },
        { "new of 17", { { "oldPwdTextField", "Old_login1" }, { "theNewPwdTextField", "abcdefghij1234567" } }, "subBtn",
            "请输入正确的密码格式" },
        { "sign-in mismatch",
            { { "oldPwdTextField", "Old_login1" }, { "theNewPwdTextField", "abc123" },
                { "ageenPwdTextField", "abc124" } },
            "subBtn", "两次密码不一致" },
        { "wrong trade password", { { "jiaoyiOldPwd", "old_Pay" }, { "jiaoyiNewPwd", "abc123" } }, "jiaoyiSubBtn",
            "请输入正确的交易密码" },
        { "trade new of 5", { { "jiaoyiOldPwd", "old_pay" }, { "jiaoyiNewPwd", "abc12" } }, "jiaoyiSubBtn",
            "请输入正确的密码格式" },
        { "trade mismatch",
            { { "jiaoyiOldPwd", "old_pay" }, { "jiaoyiNewPwd", "abc123" }, { "jiaoyiAggenPwd", "abc1234" } },
            "jiaoyiSubBtn", "两次密码输入不一致" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToastCenter::instance().clearHistory();
        auto* screen = open();
        fill(screen, typed(c.fields));
        click(screen, QString::fromUtf8(c.button));
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { QString::fromUtf8(c.toast) });
        // Popping after each case gives the next one a fresh screen.
        nav->popViewController();
    }
    advance(500);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(ChangeTest, SignInChangeSendsTheSaltedDigestForgetsTheArchiveAndReturnsToLogin)
{
    UsersTool::sharedUsersTool().addUser(signedIn(nullptr));
    server->setJson(QStringLiteral("modifyPassword.json"), R"({"code":"success","message":"修改成功"})");
    auto* screen = open();
    fill(screen,
        typed({ { QStringLiteral("oldPwdTextField"), QStringLiteral("Old_login1") },
            { QStringLiteral("theNewPwdTextField"), QStringLiteral("New_login2") },
            { QStringLiteral("ageenPwdTextField"), QStringLiteral("New_login2") } }));
    click(screen, QStringLiteral("subBtn"));
    ASSERT_TRUE(toastShown());

    const RecordedRequest sent = server->last(QStringLiteral("modifyPassword.json"));
    // Exactly these three keys, in this order.
    EXPECT_EQ(sent.queryKeys(),
        (QStringList { QStringLiteral("userId"), QStringLiteral("password"), QStringLiteral("type") }));
    EXPECT_EQ(sent.queryValue(QStringLiteral("userId")), QStringLiteral("42"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("password")), saltedDigest(QStringLiteral("New_login2")));
    // The sign-in form sends the new password's salted digest with type 0.
    EXPECT_EQ(sent.queryValue(QStringLiteral("type")), QStringLiteral("0"));
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("修改成功") });
    // A successful sign-in change leaves no archive file.
    EXPECT_FALSE(QFile::exists(UsersTool::archivePath()));
    // The memory copy stays as it was.
    EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->userId, "42");

    // One millisecond short of kReturnToLoginMs the root is unchanged. The last millisecond brings
    // the switch to the Login root.
    advance(MotificatioPwdViewController::kReturnToLoginMs - 1);
    EXPECT_FALSE(backAtLogin());
    advance(1);
    ASSERT_TRUE(waitUntil([&] { return backAtLogin(); }));
}

TEST_F(ChangeTest, TradeChangeSendsThePlainDigestAndKeepsItForTheUser)
{
    // One pass with the user archived through addUser and one with it only in memory through
    // setCurrentUserModel. Before each pass, advance and deleteUser clear what the previous pass
    // left.
    for (const bool remembered : { true, false }) {
        SCOPED_TRACE(remembered);
        advance(1000);
        UsersTool::sharedUsersTool().deleteUser();
        const ZTUser user = signedIn(md5Hex(QStringLiteral("old_pay")).toLatin1().constData());
        if (remembered)
            UsersTool::sharedUsersTool().addUser(user);
        else
            UsersTool::sharedUsersTool().setCurrentUserModel(user);
        ToastCenter::instance().clearHistory();
        // The reply's message is not what the toast shows: the expectation below wants the
        // screen's own trade-success text.
        server->setJson(QStringLiteral("modifyPassword.json"), R"({"code":"success","message":"不用这条"})");
        QPointer<MotificatioPwdViewController> screen = open();
        fill(screen,
            typed({ { QStringLiteral("jiaoyiOldPwd"), QStringLiteral("old_pay") },
                { QStringLiteral("jiaoyiNewPwd"), QStringLiteral("new_pay9") },
                { QStringLiteral("jiaoyiAggenPwd"), QStringLiteral("new_pay9") } }));
        click(screen, QStringLiteral("jiaoyiSubBtn"));
        ASSERT_TRUE(toastShown());

        const RecordedRequest sent = server->last(QStringLiteral("modifyPassword.json"));
        // Trade passwords go out as unsalted md5 with type 1.
        EXPECT_EQ(sent.queryValue(QStringLiteral("password")), md5Hex(QStringLiteral("new_pay9")));
        EXPECT_EQ(sent.queryValue(QStringLiteral("type")), QStringLiteral("1"));
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("交易密码修改成功") });
        EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->payPwd, md5Hex(QStringLiteral("new_pay9")));
        // The new digest replaces payPwd in memory, and in the archive only when one existed.
        EXPECT_EQ(QFile::exists(UsersTool::archivePath()), remembered);
        if (remembered) {
            EXPECT_EQ(UsersTool::sharedUsersTool().getUser()->payPwd, md5Hex(QStringLiteral("new_pay9")));
        }
        // A QPointer is used because the screen may be deleted once it leaves the stack. On
        // success it is no longer on top.
        EXPECT_NE(nav->topViewController(), screen.data());
    }
}

TEST_F(ChangeTest, WithoutATradePasswordOnlyTheNewOneIsAsked)
{
    // Both an empty string and the literal "(null)" count as no trade password.
    for (const char* none : { "", "(null)" }) {
        SCOPED_TRACE(none);
        advance(1000);
        UsersTool::sharedUsersTool().addUser(signedIn(none));
        server->clearLog();
        ToastCenter::instance().clearHistory();
        server->setJson(QStringLiteral("modifyPassword.json"), R"({"code":"fail","message":""})");
        auto* screen = open();
        // With the old-password row hidden, the rows below move up to these fixed geometries.
        EXPECT_FALSE(findWidget<QWidget>(screen, QStringLiteral("jiaoyiOldView"))->isVisibleTo(screen));
        EXPECT_EQ(findWidget<QWidget>(screen, QStringLiteral("jiaoyiNewView"))->geometry(), QRect(0, 286, 320, 40));
        EXPECT_EQ(
            findWidget<QWidget>(screen, QStringLiteral("jiaoyiPwdAggenView"))->geometry(), QRect(0, 334, 320, 140));
        fill(screen,
            typed({ { QStringLiteral("jiaoyiNewPwd"), QStringLiteral("first_pay") },
                { QStringLiteral("jiaoyiAggenPwd"), QStringLiteral("first_pay") } }));
        click(screen, QStringLiteral("jiaoyiSubBtn"));
        ASSERT_TRUE(toastShown());
        // Only the new password and its confirmation are needed for exactly one request to go out.
        EXPECT_EQ(server->count(QStringLiteral("modifyPassword.json")), 1);
        // A refusal: the network text, the record and the screen stay.
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("亲,网络不给力哦") });
        // The refused change leaves the stored payPwd exactly as it was seeded.
        EXPECT_EQ(UsersTool::sharedUsersTool().getUser()->payPwd, QString::fromUtf8(none));
        EXPECT_EQ(nav->topViewController(), screen);
        nav->popViewController();
    }
}

TEST_F(ChangeTest, FieldsAreSecureUnderlinedAndTheForgottenLinkOpensTheTradeReset)
{
    UsersTool::sharedUsersTool().addUser(signedIn("x"));
    auto* screen = open();
    for (const char* name : { "oldPwdTextField", "theNewPwdTextField", "ageenPwdTextField", "jiaoyiOldPwd",
             "jiaoyiNewPwd", "jiaoyiAggenPwd" }) {
        auto* field = findWidget<myTextFiledView>(screen, QString::fromUtf8(name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->textField()->echoMode(), QLineEdit::Password) << name;
        // Every field uses password echo and is 212x40; the first sits at x 112.
        EXPECT_EQ(field->size(), QSize(212, 40)) << name;
    }
    EXPECT_EQ(
        findWidget<myTextFiledView>(screen, QStringLiteral("oldPwdTextField"))->geometry(), QRect(112, 35, 212, 40));
    // This link opens the reset in trade mode, unlike the sign-in screen's link.
    click(screen, QStringLiteral("forgetBtnClick"));
    auto* forget = qobject_cast<ForgetPayPwdViewController*>(nav->topViewController());
    ASSERT_NE(forget, nullptr);
    EXPECT_TRUE(forget->isJiaoyi());
    EXPECT_EQ(forget->titleStr(), QStringLiteral("忘记密码"));
}
