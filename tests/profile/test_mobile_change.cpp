/*
 * Drives the two-step mobile number change from the user centre. Step 1 asks for a code for the
 * current number and checks it. Step 2 takes a new number, asks for its code and checks that; only
 * then is the user changed in memory, in storage when remembered, and on screen.
 * MobileChangeTest's handlers play the server: getVerify.json fails without a mobile, and
 * verifyMobile.json accepts only kCode and refuses the new number when refuseNew is set.
 * passStepOne and passStepTwo count code and check requests, so each wait targets the next reply.
 */
#include "foundation/widgets/TLxiuGaiNew.h"
#include "foundation/widgets/TLxiugaiOld.h"
#include "frame/SmsCodeCountdown.h"
#include "profile/MobileChange.h"
#include "profile/RealyNameViewController.h"
#include "profile/UserCenterViewController.h"
#include "profile/WorkCardViewController.h"
#include "tests/profile/ProfileTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// The only code verifyMobile.json accepts.
const QString kCode = QStringLiteral("123456");

} // namespace

// The server as the change meets it: codes go to the current number (type
// "1") and to a free new number (type "0"); checks want kCode.
class MobileChangeTest : public ProfileTest
{
public:
    void SetUp() override
    {
        ProfileTest::SetUp();
        server->setHandler("getVerify.json", [](const RecordedRequest& r) {
            // An empty mobile is refused with an empty message, which the client replaces with its
            // own text.
            return CannedReply::json(r.queryValue("mobile").isEmpty() ? R"({"code":"fail","message":""})"
                                                                      : R"({"code":"success","message":"ok"})");
        });
        server->setHandler("verifyMobile.json", [this](const RecordedRequest& r) {
            if (r.queryValue("verify") != kCode)
                return CannedReply::json(R"({"code":"fail","message":"验证码错误"})");
            // A check with type "1" is step 2's check of the new number; step 1 checks with type
            // "0", the reverse of the code requests, so refuseNew touches step 2 only.
            if (refuseNew && r.queryValue("type") == "1")
                return CannedReply::json(R"({"code":"fail","message":"该手机号已被使用"})");
            return CannedReply::json(R"({"code":"success","message":"验证成功"})");
        });
    }
    UserCenterViewController* openCenter()
    {
        screen = open(new UserCenterViewController);
        waitForReply("getPersonInfo.json");
        return screen;
    }
    MobileChange* change() const { return screen->mobileChange(); }
    // Step 1 up to the step-2 pop-up, the code asked for first.
    void passStepOne(const QString& code = kCode)
    {
        tap(screen->phoneNum());
        ASSERT_NE(change()->tlxiugaiOld(), nullptr);
        change()->tlxiugaiOld()->verifyBtn()->click();
        // ++codes makes this wait for the nth getVerify reply, so repeated steps in one test wait
        // for their own request.
        waitForReply("getVerify.json", ++codes);
        type(change()->tlxiugaiOld()->textField(), code);
        change()->tlxiugaiOld()->sureBtn()->click();
        waitForReply("verifyMobile.json", ++checks);
        // The 200 ms let the step-1 pop-up close and step 2's open.
        advance(200);
    }
    void passStepTwo(const QString& mobile, const QString& code = kCode)
    {
        TLxiuGaiNew* popup = change()->tlxiugaiNew();
        ASSERT_NE(popup, nullptr);
        type(popup->textFieldMobile(), mobile);
        popup->verifyBtn()->click();
        waitForReply("getVerify.json", ++codes);
        type(popup->textField(), code);
        popup->sureBtn()->click();
        waitForReply("verifyMobile.json", ++checks);
        advance(200);
    }

    UserCenterViewController* screen = nullptr;
    bool refuseNew = false;
    // Running totals of the getVerify and verifyMobile replies the helpers have waited for; each
    // table row resets them.
    int codes = 0;
    int checks = 0;
};

// Follows one change request by request, for user 42 with 13800138000.
TEST_F(MobileChangeTest, BothStepsSendTheirExactRequestsAndStoreTheNewNumber)
{
    signIn();
    openCenter();
    tap(screen->phoneNum());
    TLxiugaiOld* old = change()->tlxiugaiOld();
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->isShown());
    // isSecond goes 0, 1, 2 as each step is confirmed.
    EXPECT_EQ(change()->isSecond(), 0);
    EXPECT_EQ(old->titleLabel()->text(), QStringLiteral("旧号码:   13800138000"));

    old->verifyBtn()->click();
    waitForReply("getVerify.json");
    EXPECT_EQ(sentAfterRoot("getVerify.json"), QStringLiteral("getVerify.json?mobile=13800138000&type=1"));
    EXPECT_EQ(lastToast(), QStringLiteral("验证码已发送至您的手机中，请注意查收"));
    advance(1000);
    // The label lags the counter by one: it shows (60) while count() already reads 59.
    EXPECT_EQ(old->verifyBtn()->text(), QStringLiteral("(60)"));
    EXPECT_FALSE(old->verifyBtn()->isEnabled());
    EXPECT_EQ(change()->count(), 59);

    type(old->textField(), "123456");
    old->sureBtn()->click();
    EXPECT_EQ(change()->isSecond(), 1);
    advance(200);
    // The step-1 pop-up is gone 200 ms after sure, before the check's reply has been awaited.
    EXPECT_FALSE(old->isShown()) << "step 1 closes before its reply";
    waitForReply("verifyMobile.json");
    EXPECT_EQ(sentAfterRoot("verifyMobile.json"),
        QStringLiteral("verifyMobile.json?userId=42&mobile=13800138000&verify=123456&type=0"));
    EXPECT_EQ(lastToast(), QStringLiteral("验证成功"));

    TLxiuGaiNew* next = change()->tlxiugaiNew();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isShown());
    type(next->textFieldMobile(), "13900139000");
    next->verifyBtn()->click();
    waitForReply("getVerify.json", 2);
    EXPECT_EQ(sentAfterRoot("getVerify.json"), QStringLiteral("getVerify.json?mobile=13900139000&type=0"));
    advance(1000);
    EXPECT_EQ(next->verifyBtn()->text(), QStringLiteral("(60)")) << "the new pop-up's own countdown";
    EXPECT_EQ(change()->countSecond(), 59);
    // The first countdown keeps its own timer and has dropped to 57, while the new pop-up's
    // counter, one second old, reads 59.
    EXPECT_EQ(change()->count(), 57) << "one timer per countdown, each at its own pace";

    type(next->textField(), "123456");
    next->sureBtn()->click();
    EXPECT_EQ(change()->isSecond(), 2);
    waitForReply("verifyMobile.json", 2);
    advance(200);
    EXPECT_EQ(sentAfterRoot("verifyMobile.json"),
        QStringLiteral("verifyMobile.json?userId=42&mobile=13900139000&verify=123456&type=1"));
    EXPECT_FALSE(next->isShown());
    EXPECT_EQ(screen->phoneNum()->text(), QStringLiteral("13900139000"));
    // The remembered user is rewritten with the new number as both login name and mobile and keeps
    // its id.
    const auto stored = UsersTool::sharedUsersTool().getUser();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->loginName, "13900139000");
    EXPECT_EQ(stored->mobile, "13900139000");
    EXPECT_EQ(stored->userId, "42");
    EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->mobile, "13900139000");

    // The work card opened afterwards shows the new number too.
    findWidget<QPushButton>(screen, "chakan")->click();
    auto* card = qobject_cast<WorkCardViewController*>(top());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->teleLabel()->text(), QStringLiteral("电话：13900139000"));
}

// The second step 1 must use the new number: the title, the third getVerify request (index 2) and
// the check all carry 13900139000.
TEST_F(MobileChangeTest, ASecondChangeInOneSessionStartsFromTheNewNumber)
{
    signIn();
    openCenter();
    passStepOne();
    passStepTwo("13900139000");
    passStepOne();
    EXPECT_EQ(change()->tlxiugaiOld()->titleLabel()->text(), QStringLiteral("旧号码:   13900139000"));
    EXPECT_EQ(server->requestsFor("getVerify.json").at(2).queryValue("mobile"), QStringLiteral("13900139000"));
    EXPECT_EQ(server->last("verifyMobile.json").queryValue("mobile"), QStringLiteral("13900139000"))
        << "the check of the current number reads the user when it is sent";
    passStepTwo("15000150000");
    EXPECT_EQ(UsersTool::sharedUsersTool().getUser()->loginName, "15000150000");
    EXPECT_EQ(screen->phoneNum()->text(), QStringLiteral("15000150000"));
}

// Each row starts from a fresh sign-in and screen. After its actions the toast, the number of
// checks sent and whether step 2's pop-up is up are compared, and the stored and shown number must
// still be 13800138000.
TEST_F(MobileChangeTest, RefusalsAndBadInputLeaveTheUserAsTheyWere)
{
    const struct {
        const char* what;
        std::function<void(MobileChangeTest&)> act;
        const char* toast;
        int checksSent;
        bool newPopupShown;
    } cases[] = {
        { "empty code in step 1",
            [](MobileChangeTest& t) {
                tap(t.screen->phoneNum());
                t.change()->tlxiugaiOld()->sureBtn()->click();
                EXPECT_TRUE(t.change()->tlxiugaiOld()->isShown()) << "the pop-up stays";
            },
            "请输入验证码", 0, false },
        { "wrong code for the current number", [](MobileChangeTest& t) { t.passStepOne("000000"); }, "验证码错误", 1,
            false },
        { "new number invalid, code asked",
            [](MobileChangeTest& t) {
                t.passStepOne();
                type(t.change()->tlxiugaiNew()->textFieldMobile(), "12345");
                t.change()->tlxiugaiNew()->verifyBtn()->click();
            },
            "请输入正确的手机号格式", 1, true },
        { "new number invalid, confirmed",
            [](MobileChangeTest& t) {
                t.passStepOne();
                // Full-width digits are refused as a mobile format even though they read as a
                // number.
                type(t.change()->tlxiugaiNew()->textFieldMobile(), QStringLiteral("１３９００１３９０００"));
                type(t.change()->tlxiugaiNew()->textField(), kCode);
                t.change()->tlxiugaiNew()->sureBtn()->click();
            },
            "请输入正确的手机号格式", 1, true },
        { "new number without a code",
            [](MobileChangeTest& t) {
                t.passStepOne();
                type(t.change()->tlxiugaiNew()->textFieldMobile(), "13900139000");
                t.change()->tlxiugaiNew()->sureBtn()->click();
            },
            "请输入验证码", 1, true },
        { "server refuses the new number",
            [](MobileChangeTest& t) {
                // Step 1 is unaffected by refuseNew; only the type-1 check is refused.
                t.refuseNew = true;
                t.passStepOne();
                t.passStepTwo("13900139000");
            },
            "该手机号已被使用", 2, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log, counters, refuseNew and stored user are reset so each row counts from zero.
        server->clearLog();
        codes = checks = 0;
        refuseNew = false;
        UsersTool::sharedUsersTool().deleteUser();
        signIn();
        openCenter();
        c.act(*this);
        advance(200);
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.toast));
        EXPECT_EQ(server->count("verifyMobile.json"), c.checksSent);
        // Rows that never reach step 2 have no new pop-up, which counts as not shown.
        EXPECT_EQ(change()->tlxiugaiNew() && change()->tlxiugaiNew()->isShown(), c.newPopupShown);
        EXPECT_EQ(UsersTool::sharedUsersTool().getUser()->mobile, "13800138000");
        EXPECT_EQ(screen->phoneNum()->text(), QStringLiteral("13800138000"));
        // Resetting nav drops the screen before the next row opens a new one.
        nav.reset();
    }
}

TEST_F(MobileChangeTest, AForgottenUserIsChangedInMemoryAndNeverWritten)
{
    // signIn(false) leaves remember-me off, so the change can only land on the in-memory user.
    signIn(false);
    openCenter();
    passStepOne();
    passStepTwo("13900139000");
    EXPECT_FALSE(UsersTool::sharedUsersTool().getUser().has_value()) << "remember-me stays off";
    EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->loginName, "13900139000");
}

// A refusal with an empty message toasts the client's own failure text, and the countdown does not
// start, so the button stays enabled.
TEST_F(MobileChangeTest, ACodeRefusalFallsBackToItsOwnText)
{
    signIn();
    server->setJson("getVerify.json", R"({"code":"fail","message":""})");
    openCenter();
    tap(screen->phoneNum());
    change()->tlxiugaiOld()->verifyBtn()->click();
    waitForReply("getVerify.json");
    EXPECT_EQ(lastToast(), QStringLiteral("获取验证码失败"));
    advance(1000);
    EXPECT_TRUE(change()->tlxiugaiOld()->verifyBtn()->isEnabled());
}

// A number typed to its end must not scroll its first character out of the field; the step-2
// mobile field and the real-name identity field are both checked.
TEST_F(MobileChangeTest, MobileAndIdentityNumbersShowWholeWhileTyped)
{
    signIn();
    openCenter();
    passStepOne();
    TLxiuGaiNew* popup = change()->tlxiugaiNew();
    ASSERT_NE(popup, nullptr);
    // The real-name screen is pushed over the centre and the window made active, so the setFocus
    // calls below can take effect.
    auto* realName = new RealyNameViewController;
    nav->pushViewController(realName, false);
    nav->activateWindow();
    QApplication::setActiveWindow(nav.get());

    const struct {
        const char* what;
        QLineEdit* field;
        const char* text;
    } cases[] = {
        { "new mobile number", popup->textFieldMobile()->textField(), "13900139000" },
        { "identity number", realName->IdentifyText()->textField(), "11010519491231002X" },
        { "identity number of eights", realName->IdentifyText()->textField(), "888888888888888888" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit* field = c.field;
        field->window()->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field->hasFocus());
        field->setText(QString::fromLatin1(c.text));
        field->setCursorPosition(int(field->text().size()));
        field->grab(); // the line edit scrolls its text when painted
        // Typed to its end, the number's first character is still inside the field.
        const int firstX = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x()
            - field->fontMetrics().horizontalAdvance(field->text());
        EXPECT_GE(firstX, 1) << "clear button " << field->isClearButtonEnabled();
        // A short text keeps its clear button.
        field->setText(QStringLiteral("139"));
        EXPECT_TRUE(field->isClearButtonEnabled());
    }
}
