/*
 * Tests the forgotten-password screens ForgetPayPwdViewController, in sign-in or trade mode
 * (isJiaoyi), and ForgetPassWordViewController, against getVerify.json and findLosePassword.json.
 * open<Screen>() pushes a screen with the reset title and chosen mode onto a stack that starts
 * with a BlankScreen. Success is then seen as the screen leaving the top, or the stack shrinking
 * to one. Tests check validation toasts, the verification button's countdown text, each request's
 * query, and what UsersTool keeps afterwards.
 */
#include "foundation/model/UsersTool.h"
#include "frame/SmsCodeCountdown.h"
#include "frame/account_access/ForgetPassWordViewController.h"
#include "frame/account_access/ForgetPayPwdViewController.h"
#include "tests/frame/test_login_support.h"

#include <QCoreApplication>
#include <QFile>

using namespace access_test;

namespace
{
ZTUser signedIn()
{
    ZTUser user;
    user.userId = "42";
    user.loginName = "13800138000";
    user.mobile = "13800138000";
    // The pay digest is unsalted md5 and the login digest salted, matching how each is sent
    // elsewhere.
    user.payPwd = md5Hex(QStringLiteral("old_pay"));
    user.loginPwd = saltedDigest(QStringLiteral("old_login"));
    return user;
}
} // namespace

class ResetTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        nav = std::make_unique<NavigationController>(new BlankScreen);
        nav->resize(320, 568);
        nav->show();
    }
    void TearDown() override
    {
        nav.reset();
        AppTest::TearDown();
    }
    // Sets the mode before the push, so the screen is built for it when it appears.
    template <class Screen> Screen* open(bool jiaoyi)
    {
        auto* screen = new Screen;
        screen->setTitleStr(QStringLiteral("忘记密码"));
        screen->setIsJiaoyi(jiaoyi);
        nav->pushViewController(screen);
        return screen;
    }
    static void fillNewPassword(QWidget* screen)
    {
        // Matching 7-character new passwords and a one-character code. The phone field is left as
        // the screen or an earlier fill set it.
        fill(screen,
            { { QStringLiteral("passWordText"), QStringLiteral("new_123") },
                { QStringLiteral("confirmPasswordText"), QStringLiteral("new_123") },
                { QStringLiteral("authCodeText"), QStringLiteral("1") } });
    }
    std::unique_ptr<NavigationController> nav;
};

TEST_F(ResetTest, EachModeOfBadInputGivesItsFirstToastAndSendsNothing)
{
    UsersTool::sharedUsersTool().addUser(signedIn());
    struct Case {
        const char* name;
        bool jiaoyi;
        Fields fields;
        const char* toast;
    };
    // Each row expects the toast of its first failing check. Later trade rows omit the phone
    // field, so the number the screen fills in from the stored user stands.
    const QList<Case> cases {
        { "bad number", false, { { "phoneNumText", "1380013800" }, { "passWordText", "1" } },
            "请输入正确的手机号码格式" },
        { "5 characters", false, { { "phoneNumText", "13900139000" }, { "passWordText", "abc12" } },
            "密码由6-16位字符组成" },
        { "17 characters", false, { { "phoneNumText", "13900139000" }, { "passWordText", "abcdefghij1234567" } },
            "密码由6-16位字符组成" },
        { "no code", false,
            { { "phoneNumText", "13900139000" }, { "passWordText", "abc123" }, { "confirmPasswordText", "abc123" } },
            "请输入验证码" },
        { "mismatch", false,
            { { "phoneNumText", "13900139000" }, { "passWordText", "abc123" }, { "authCodeText", "1" },
                { "confirmPasswordText", "abc12" } },
            "两次密码输入不一致" },
        { "trade: not the registered number", true, { { "phoneNumText", "13900139000" }, { "passWordText", "abc" } },
            "请输入注册手机号" },
        { "trade: 5 characters", true, { { "passWordText", "abc12" } }, "密码由6-16位字符组成" },
        { "trade: mismatch", true,
            { { "passWordText", "abc123" }, { "authCodeText", "1" }, { "confirmPasswordText", "abc1234" } },
            "两次密码输入不一致" },
    };
    // Each row gets a new screen with its own mode and empty toasts, and the screen is popped
    // afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToastCenter::instance().clearHistory();
        auto* screen = open<ForgetPayPwdViewController>(c.jiaoyi);
        fill(screen, c.fields);
        click(screen, QStringLiteral("subBtn"));
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { QString::fromUtf8(c.toast) });
        nav->popViewController();
    }
    advance(500);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(ResetTest, TradeModeShowsTheUsersNumberAndStoresTheNewDigestOnSuccess)
{
    UsersTool::sharedUsersTool().addUser(signedIn());
    server->setJson(QStringLiteral("findLosePassword.json"), R"({"code":"success","message":"密码重置成功"})");
    // A password whose 3DES text holds "+", "/" and "=". The query value must equal that cipher
    // exactly.
    const QString password = passwordWithBase64Specials();
    QPointer<ForgetPayPwdViewController> screen = open<ForgetPayPwdViewController>(true);
    auto* phone = findWidget<QLineEdit>(screen, QStringLiteral("phoneNumText"));
    EXPECT_EQ(phone->text(), QStringLiteral("13800138000"));
    EXPECT_TRUE(phone->isReadOnly());
    // Trade mode has neither a title nor a logo item of its own.
    EXPECT_TRUE(screen->navigationItem()->title().isEmpty());
    // Trade mode puts no back button in the bar.
    EXPECT_EQ(nav->navigationBar()->findChild<QPushButton*>(QStringLiteral("back")), nullptr);
    fill(screen,
        { { QStringLiteral("passWordText"), password }, { QStringLiteral("confirmPasswordText"), password },
            { QStringLiteral("authCodeText"), QStringLiteral("654321") } });
    click(screen, QStringLiteral("subBtn"));
    ASSERT_TRUE(toastShown());

    const RecordedRequest sent = server->last(QStringLiteral("findLosePassword.json"));
    // Exactly these four keys, in this order.
    EXPECT_EQ(sent.queryKeys(),
        (QStringList {
            QStringLiteral("mobile"), QStringLiteral("password"), QStringLiteral("verify"), QStringLiteral("type") }));
    EXPECT_EQ(sent.queryValue(QStringLiteral("mobile")), QStringLiteral("13800138000"));
    // The password is sent as the 3DES cipher, yet stored as the md5 of the plain password in the
    // archive and the memory copy.
    EXPECT_EQ(sent.queryValue(QStringLiteral("password")), DES3Util::encrypt(password));
    EXPECT_EQ(sent.queryValue(QStringLiteral("verify")), QStringLiteral("654321"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("type")), QStringLiteral("1"));
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("密码重置成功") });
    EXPECT_EQ(UsersTool::sharedUsersTool().getUser()->payPwd, md5Hex(password));
    EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->payPwd, md5Hex(password));
    EXPECT_NE(nav->topViewController(), screen.data());
}

TEST_F(ResetTest, SignInModeWorksWithoutAStoredUserAndStoresNothing)
{
    server->setJson(QStringLiteral("findLosePassword.json"), R"({"code":"success","message":"ok"})");
    server->setJson(QStringLiteral("getVerify.json"), R"({"code":"success","message":"ok"})");
    auto* screen = open<ForgetPayPwdViewController>(false);
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("忘记密码"));
    // Sign-in mode has the reset title and a left item.
    EXPECT_TRUE(screen->navigationItem()->hasLeftItems());
    fill(screen, { { QStringLiteral("phoneNumText"), QStringLiteral("13900139000") } });
    click(screen, QStringLiteral("checkBtn"));
    ASSERT_TRUE(toastShown());
    EXPECT_EQ(
        ToastCenter::instance().history(), QStringList { QStringLiteral("验证码已经发送至您的手机中，请注意查收") });
    EXPECT_EQ(server->last(QStringLiteral("getVerify.json")).queryValue(QStringLiteral("type")), QStringLiteral("1"));
    advance(1000);
    // One second after the code request, the button's text carries the count 60.
    EXPECT_EQ(findWidget<QPushButton>(screen, QStringLiteral("checkBtn"))->text(), QStringLiteral("重新发送(60)"));

    ToastCenter::instance().clearHistory();
    fillNewPassword(screen);
    click(screen, QStringLiteral("subBtn"));
    ASSERT_TRUE(toastShown());
    EXPECT_EQ(
        server->last(QStringLiteral("findLosePassword.json")).queryValue(QStringLiteral("type")), QStringLiteral("0"));
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("ok") });
    // Nothing is stored, and the screen pops back to BlankScreen alone.
    EXPECT_FALSE(QFile::exists(UsersTool::archivePath()));
    EXPECT_FALSE(UsersTool::sharedUsersTool().currentUserModel().has_value());
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(ResetTest, RefusedResetKeepsTheScreenAndTheRecord)
{
    UsersTool::sharedUsersTool().addUser(signedIn());
    server->setJson(QStringLiteral("findLosePassword.json"), R"({"code":"fail","message":""})");
    auto* screen = open<ForgetPayPwdViewController>(true);
    fillNewPassword(screen);
    click(screen, QStringLiteral("subBtn"));
    ASSERT_TRUE(toastShown());
    // A refusal with an empty message shows the unmarked network text, keeps the screen on top and
    // leaves payPwd as seeded.
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("亲,网络不给力哦") });
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(UsersTool::sharedUsersTool().getUser()->payPwd, md5Hex(QStringLiteral("old_pay")));
}

TEST_F(ResetTest, SecondFormCountsDownAtOnceSendsTheDigestAndOnlyShowsTheReply)
{
    // A refused code request whose message must never appear as a toast.
    server->setJson(QStringLiteral("getVerify.json"), R"({"code":"fail","message":"不显示"})");
    server->setJson(QStringLiteral("findLosePassword.json"), R"({"code":"success","message":"已重置"})");
    auto* screen = open<ForgetPassWordViewController>(false);
    EXPECT_TRUE(screen->navigationItem()->title().isEmpty());
    EXPECT_EQ(nav->navigationBar()->findChild<QPushButton*>(QStringLiteral("back")), nullptr);
    fill(screen, { { QStringLiteral("phoneNumText"), QStringLiteral("13900139000") } });
    click(screen, QStringLiteral("checkBtn"));
    advance(1000);
    // The countdown text is checked before waiting for the request to arrive, so the countdown
    // starts on the click itself.
    EXPECT_EQ(findWidget<QPushButton>(screen, QStringLiteral("checkBtn"))->text(), QStringLiteral("重新发送(60)"));
    ASSERT_TRUE(waitUntil([&] { return server->count(QStringLiteral("getVerify.json")) == 1; }));
    advance(1000);
    EXPECT_TRUE(ToastCenter::instance().history().isEmpty());

    fillNewPassword(screen);
    click(screen, QStringLiteral("subBtn"));
    ASSERT_TRUE(toastShown());
    // This form sends the salted digest, not the 3DES cipher that ForgetPayPwdViewController
    // sends.
    EXPECT_EQ(server->last(QStringLiteral("findLosePassword.json")).queryValue(QStringLiteral("password")),
        saltedDigest(QStringLiteral("new_123")));
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("已重置") });
    // Success shows the reply's message but keeps the screen; cancelBtn then pops it.
    EXPECT_EQ(nav->topViewController(), screen);

    click(screen, QStringLiteral("cancelBtn"));
    EXPECT_EQ(nav->viewControllers().size(), 1);
}
