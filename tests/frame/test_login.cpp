/*
 * Drives the sign-in storyboard end to end against AppTest's fake server. Each test opens the
 * Login storyboard, types into fields found by object name and clicks buttons. It then checks the
 * recorded requests, the toast history, the credential store, the archive file and UsersTool's
 * memory copy. SetUp builds an AppDelegate over two fake push clients sharing one journal,
 * registers a "Main" root factory so a successful sign-in shows up as the root switching to a
 * label named Main, and counts kNSNotificationloginIn posts in loginIns. The last test grabs
 * widgets as images to check how the form is drawn.
 */
#include "app/AppDelegate.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/RequestUrl.h"
#include "frame/account_access/ForgetPayPwdViewController.h"
#include "frame/account_access/LoginViewController.h"
#include "frame/account_access/RegisterViewController.h"
#include "platform/AlertView.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/PushClient.h"
#include "platform/StateButton.h"
#include "tests/frame/test_login_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace access_test;

namespace
{
// A success reply whose user has id 42 and server-side loginPwd and payPwd values. The remember-me
// tests compare against "server-digest" to tell whether the app kept the server's loginPwd or
// replaced it with the typed password's digest.
const QByteArray kSignedIn = R"({"code":"success","message":"登录成功","ztUser":{"id":"42","loginName":"13800138000",
"loginPwd":"server-digest","mobile":"13800138000","auditStat":"0","idBusy":"0","payPwd":"pay-digest"}})";
}

// Fixture holding the app delegate, the storyboard's root widget and the sign-in notification
// counter. nav() and every helper that uses it need open() to have run first, because root is
// empty until then.
class LoginTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Both fake clients get the same journal, so their calls land in one list.
        auto journal = std::make_shared<QStringList>();
        delegate = std::make_unique<AppDelegate>(new FakePushClient(journal), new FakePushChannelClient(journal));
        // Stands in for the main screen. switchedToMain() recognises the new root only by the
        // object name set here.
        AppDelegate::setRootFactory(QStringLiteral("Main"), [] {
            auto* main = new QLabel(QStringLiteral("Main"));
            main->setObjectName(QStringLiteral("Main"));
            return main;
        });
        // Each post bumps loginIns. Tests wait for loginIns == 1 as the sign that the success path
        // ran, and expect 0 after refusals and failures.
        NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("kNSNotificationloginIn"), [this](const QVariant&) { ++loginIns; });
    }
    void TearDown() override
    {
        // The storyboard goes before the delegate. The Main factory is then cleared so later
        // fixtures start without this lambda.
        root.reset();
        delegate.reset();
        AppDelegate::setRootFactory(QStringLiteral("Main"), nullptr);
        AppTest::TearDown();
    }
    // The "Login" storyboard as start-up shows it.
    ViewController* open()
    {
        // Replaces any earlier storyboard. 320x568 gives the layout a phone-sized window, and the
        // top controller is the first screen of the storyboard.
        root.reset(LoginViewController::makeLoginStoryboard());
        root->resize(320, 568);
        root->show();
        return nav()->topViewController();
    }
    // The static_cast assumes makeLoginStoryboard yields a NavigationController. Before open()
    // this returns a null pointer.
    NavigationController* nav() const { return static_cast<NavigationController*>(root.get()); }
    bool switchedToMain() const
    {
        // A null root counts as not switched, so waiting on this is safe before the delegate has
        // set any root.
        return delegate->rootViewController() && delegate->rootViewController()->objectName() == "Main";
    }
    void signIn(ViewController* screen, const QString& password)
    {
        // Always uses 13800138000, the number inside kSignedIn, so only the password varies
        // between callers.
        fill(screen,
            { { QStringLiteral("phoneNumText"), QStringLiteral("13800138000") },
                { QStringLiteral("passWordText"), password } });
        click(screen, QStringLiteral("loginBtn"));
    }
    // 注册 from the sign-in screen, the form filled in and sent.
    void registerFrom(ViewController* screen)
    {
        click(screen, QStringLiteral("registerBtn"));
        auto* registration = qobject_cast<RegisterViewController*>(nav()->topViewController());
        // An ASSERT in a helper only returns from the helper, so callers wrap registerFrom in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_NE(registration, nullptr);
        fill(registration,
            { { QStringLiteral("phoneNumText"), QStringLiteral("15912345678") },
                { QStringLiteral("authCodeText"), QStringLiteral("123456") },
                { QStringLiteral("passWordText"), QStringLiteral("abc123") },
                { QStringLiteral("confirmPasswordText"), QStringLiteral("abc123") } });
        auto* tick = findWidget<StateButton>(registration, QStringLiteral("seletedBtn"));
        // Clicking a StateButton toggles it, as the saveBtn test shows, so the terms tick is
        // clicked only when it is not already selected.
        if (!tick->isSelected())
            tick->click();
        click(registration, QStringLiteral("subBtn"));
    }

    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<QWidget> root;
    QObject observer;
    int loginIns = 0;
};

TEST_F(LoginTest, BadInputGivesTheFirstToastAndSendsNothing)
{
    ViewController* screen = open();
    // Each row holds the mobile, the password and the one toast expected. An empty number, one
    // starting 129 (though it has eleven digits) and a ten-digit number all give the number toast
    // whatever the password. Only a well-formed number with an empty password reaches the password
    // toast.
    const QList<std::tuple<const char*, const char*, const char*>> cases {
        { "", "", "请输入正确的手机号码格式" },
        { "12912345678", "", "请输入正确的手机号码格式" },
        { "1380013800", "abc123", "请输入正确的手机号码格式" },
        { "13800138000", "", "请输入密码" },
    };
    for (const auto& [mobile, password, toast] : cases) {
        SCOPED_TRACE(mobile);
        // Cleared per row so each expectation sees only that click's toasts. A single entry proves
        // validation stops at the first failing check.
        ToastCenter::instance().clearHistory();
        fill(screen,
            { { QStringLiteral("phoneNumText"), QString::fromUtf8(mobile) },
                { QStringLiteral("passWordText"), QString::fromUtf8(password) } });
        click(screen, QStringLiteral("loginBtn"));
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { QString::fromUtf8(toast) });
    }
    // Fake time moves 500 ms on before the empty-log check, so a request queued by any bad click
    // would have had time to arrive.
    advance(500);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(LoginTest, RememberMeOnKeepsTheUserWithTheTypedPasswordsDigestAndSwitchesToMain)
{
    server->setJson(QStringLiteral("login.json"), kSignedIn);
    ViewController* screen = open();
    EXPECT_TRUE(findWidget<StateButton>(screen, QStringLiteral("saveBtn"))->isSelected());
    // The space, "&" and "=" would break a query if sent as typed. The checks below show that only
    // the hex salted digest goes out.
    signIn(screen, QStringLiteral("Abc 123&x=1"));
    ASSERT_TRUE(waitUntil([&] { return loginIns == 1; }));

    const RecordedRequest sent = server->last(QStringLiteral("login.json"));
    // Exactly these two keys, in this order.
    EXPECT_EQ(sent.queryKeys(), (QStringList { QStringLiteral("userName"), QStringLiteral("password") }));
    EXPECT_EQ(sent.queryValue(QStringLiteral("userName")), QStringLiteral("13800138000"));
    const QString digest = saltedDigest(QStringLiteral("Abc 123&x=1"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("password")), digest);
    // The raw query ends with the digest bytes, so the password is the last parameter and nothing
    // was appended to it.
    EXPECT_TRUE(sent.rawQuery.endsWith("password=" + digest.toLatin1()));

    ASSERT_TRUE(QFile::exists(UsersTool::archivePath()));
    // Pending writes are awaited and the cache dropped before reading, so the value read back does
    // not come from what the store still holds in memory.
    CredentialStore::instance().waitForPendingWrites();
    CredentialStore::instance().dropCache();
    EXPECT_EQ(CredentialStore::instance().read(UsersTool::kLoginPwdItem), digest);
    const auto stored = UsersTool::sharedUsersTool().getUser();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->userId, "42");
    // With remember-me on, the archived user and the memory copy both carry the typed password's
    // salted digest, not kSignedIn's "server-digest".
    EXPECT_EQ(stored->loginPwd, digest);
    EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->loginPwd, digest);
    // A successful sign-in shows no toast.
    EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return switchedToMain(); }));
}

TEST_F(LoginTest, RememberMeOffKeepsTheUserInMemoryOnly)
{
    server->setJson(QStringLiteral("login.json"), kSignedIn);
    ViewController* screen = open();
    // Clicking toggles the preselected box off.
    click(screen, QStringLiteral("saveBtn"));
    EXPECT_FALSE(findWidget<StateButton>(screen, QStringLiteral("saveBtn"))->isSelected());
    signIn(screen, QStringLiteral("abc123"));
    ASSERT_TRUE(waitUntil([&] { return loginIns == 1; }));

    // With remember-me off nothing is archived, and neither password item exists in the credential
    // store.
    EXPECT_FALSE(QFile::exists(UsersTool::archivePath()));
    CredentialStore::instance().waitForPendingWrites();
    CredentialStore::instance().dropCache();
    EXPECT_FALSE(CredentialStore::instance().read(UsersTool::kLoginPwdItem).has_value());
    EXPECT_FALSE(CredentialStore::instance().read(UsersTool::kPayPwdItem).has_value());
    const auto memory = UsersTool::sharedUsersTool().currentUserModel();
    ASSERT_TRUE(memory.has_value());
    EXPECT_EQ(memory->userId, "42");
    // The memory copy keeps the server's loginPwd from kSignedIn. The remember-me case instead
    // replaces it with the typed digest.
    EXPECT_EQ(memory->loginPwd, "server-digest");
    EXPECT_EQ(UsersTool::signedInUser()->userId, "42");
    ASSERT_TRUE(waitUntil([&] { return switchedToMain(); }));
}

TEST_F(LoginTest, RefusalsAndUnknownAnswersAreShownAndStoreNothing)
{
    ViewController* screen = open();
    // The exact URL that signIn with abc123 requests. The loop waits until the manager no longer
    // has it pending, so each row's reply is fully handled before the next row starts.
    const QString url = RequestUrl::service(QStringLiteral("login.json"),
        { { QStringLiteral("userName"), QStringLiteral("13800138000") },
            { QStringLiteral("password"), saltedDigest(QStringLiteral("abc123")) } });
    struct Case {
        int status;
        QByteArray body;
        QStringList toasts;
    };
    // The rows share one screen and run in order. The two network texts differ only by a trailing
    // full-width mark; the marked one belongs to error statuses.
    const Case cases[] = {
        // A refusal: its message as it is, even when empty.
        { 200, R"({"code":"fail","message":"用户名或密码错误"})", { QStringLiteral("用户名或密码错误") } },
        { 200, R"({"code":"fail","message":""})", { QString() } },
        { 500, R"({"code":"fail","message":"服务器忙"})", { QStringLiteral("服务器忙") } },
        // Any other answer: its message, else the network text.
        { 200, R"({"code":"maintenance","message":"系统维护中"})", { QStringLiteral("系统维护中") } },
        { 200, R"({"code":"maintenance"})", { QStringLiteral("亲,网络不给力哦") } },
        { 200, R"({"message":"请稍后再试"})", { QStringLiteral("请稍后再试") } },
        { 200, R"({"ztUser":{"id":"42"}})", { QStringLiteral("亲,网络不给力哦") } },
        // An error status is never a success: the network failure.
        { 500, kSignedIn, { QStringLiteral("亲,网络不给力哦！") } },
        { 503, R"({"code":"maintenance","message":"系统维护中"})", { QStringLiteral("亲,网络不给力哦！") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        advance(1000);
        ToastCenter::instance().clearHistory();
        // Each row gets its own reply and status, an empty request log and an empty toast history.
        server->setJson(QStringLiteral("login.json"), c.body, c.status);
        server->clearLog();
        signIn(screen, QStringLiteral("abc123"));
        // Three conditions together: exactly one login request, that URL no longer pending, and at
        // least one toast.
        ASSERT_TRUE(waitUntil([&] {
            return server->count(QStringLiteral("login.json")) == 1 && !QFHttpManager::sharedManager().isPending(url)
                && !ToastCenter::instance().history().isEmpty();
        }));
        EXPECT_EQ(ToastCenter::instance().history(), c.toasts);
    }
    // After all nine rows there has been no success notification, no archive and no memory user,
    // and the sign-in screen is still on top.
    EXPECT_EQ(loginIns, 0);
    EXPECT_FALSE(QFile::exists(UsersTool::archivePath()));
    EXPECT_FALSE(UsersTool::sharedUsersTool().currentUserModel().has_value());
    EXPECT_EQ(nav()->topViewController(), screen);
}

// A refusal or an answer whose message runs to megabytes: shown at once, as
// its start, in a toast or an alert that lays out no more than it holds.
TEST_F(LoginTest, AServersMessageOfMegabytesIsShownAtOnceAsItsStart)
{
    QString message = QStringLiteral("用户名或密码错误。");
    // Grows until over three million characters; the compact JSON body must then pass five million
    // bytes, as asserted below.
    while (message.size() < 3'000'000)
        message += QStringLiteral("服务器说了很多很多 and more, ");
    const QByteArray body = [&](const char* code) {
        return QJsonDocument(QJsonObject { { QStringLiteral("code"), QString::fromLatin1(code) },
                                 { QStringLiteral("message"), message } })
            .toJson(QJsonDocument::Compact);
    }("fail");
    ASSERT_GT(body.size(), 5'000'000);
    // Accepts a text shown in `places` character cells only if it fills more than half of them,
    // ends with U+2026, and the rest begins the message. For example, with places 60, a
    // 45-character text whose first 44 characters begin the message passes; a 25-character one
    // fails.
    const auto isItsStart = [&](const QString& shown, int places) {
        EXPECT_LE(shown.size(), places);
        EXPECT_GT(shown.size(), places / 2);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.left(40).toStdString();
        EXPECT_TRUE(message.startsWith(shown.chopped(1))) << shown.left(40).toStdString();
    };

    // The sign-in refusal's toast.
    ViewController* screen = open();
    server->setJson(QStringLiteral("login.json"), body);
    signIn(screen, QStringLiteral("abc123"));
    // A 30000 ms limit instead of the default, given the size of the body.
    ASSERT_TRUE(waitUntil([] { return !ToastCenter::instance().history().isEmpty(); }, 30000));
    QLabel* bubble = ToastCenter::instance().bubble();
    ASSERT_NE(bubble, nullptr);
    isItsStart(bubble->text(), ToastCenter::kMaxLines * ToastCenter::kCharsPerLine);
    // The history holds one entry, the shortened text itself, not the full message.
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { bubble->text() });
    // The bubble lies wholly inside its window.
    EXPECT_TRUE(bubble->window()->rect().contains(bubble->geometry()));
    EXPECT_EQ(loginIns, 0);

    // The registration's alert, on the same way from the sign-in screen.
    server->setJson(QStringLiteral("regist.json"), QByteArray(body).replace("\"fail\"", "\"success\""));
    ASSERT_NO_FATAL_FAILURE(registerFrom(screen));
    ASSERT_TRUE(waitUntil([] { return AlertView::lastOpenAlert() != nullptr; }, 30000));
    AlertView* alert = AlertView::lastOpenAlert();
    isItsStart(alert->messageLabel()->text(), AlertView::kMessageLines * AlertView::kMessageCharsPerLine);
    EXPECT_TRUE(alert->rect().contains(alert->card()->geometry()));
    // Button 1 closes the alert. After that the sign-in screen is on top again.
    alert->button(1)->click();
    EXPECT_EQ(nav()->topViewController(), screen);
}

TEST_F(LoginTest, ANetworkFailureLeavesTheScreenReady)
{
    // The fake server drops the login request. The screen must show the marked network text and
    // leave no user and no notification behind.
    CannedReply dropped;
    dropped.drop = true;
    server->setReply(QStringLiteral("login.json"), dropped);
    ViewController* screen = open();
    signIn(screen, QStringLiteral("abc123"));
    ASSERT_TRUE(toastShown());
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("亲,网络不给力哦！") });
    EXPECT_FALSE(UsersTool::sharedUsersTool().currentUserModel().has_value());
    EXPECT_EQ(loginIns, 0);
}

TEST_F(LoginTest, TheLastNumberStandsThereAndARegistrationReplacesIt)
{
    // A remembered user with only a login name stands for someone who signed in before; open()
    // must show that name in the phone field.
    ZTUser signedOut;
    signedOut.loginName = "13800138000";
    UsersTool::sharedUsersTool().addUser(signedOut);
    ViewController* screen = open();
    auto* phone = findWidget<QLineEdit>(screen, QStringLiteral("phoneNumText"));
    EXPECT_EQ(phone->text(), QStringLiteral("13800138000"));

    // Once the success alert is closed, the sign-in screen is on top again. Its phone field then
    // holds 15912345678, the number registerFrom typed.
    server->setJson(QStringLiteral("regist.json"), R"({"code":"success","message":"注册成功"})");
    ASSERT_NO_FATAL_FAILURE(registerFrom(screen));
    ASSERT_TRUE(waitUntil([] { return AlertView::lastOpenAlert() != nullptr; }));
    AlertView::lastOpenAlert()->button(1)->click();
    EXPECT_EQ(nav()->topViewController(), screen);
    EXPECT_EQ(phone->text(), QStringLiteral("15912345678"));
}

TEST_F(LoginTest, ForgottenPasswordOpensTheSignInReset)
{
    ViewController* screen = open();
    click(screen, QStringLiteral("forgetBtn"));
    auto* forget = qobject_cast<ForgetPayPwdViewController*>(nav()->topViewController());
    ASSERT_NE(forget, nullptr);
    // The link opens the reset in sign-in mode: the reset title and isJiaoyi false.
    EXPECT_EQ(forget->titleStr(), QStringLiteral("忘记密码"));
    EXPECT_FALSE(forget->isJiaoyi());
}

TEST_F(LoginTest, EnterInAFieldSignsInAsTheButtonWould)
{
    server->setJson(QStringLiteral("login.json"), kSignedIn);
    ViewController* screen = open();
    fill(screen,
        { { QStringLiteral("phoneNumText"), QStringLiteral("13800138000") },
            { QStringLiteral("passWordText"), QStringLiteral("abc123") } });
    auto* password = findWidget<QLineEdit>(screen, QStringLiteral("passWordText"));
    password->setFocus();
    // Return, with "\r" as its text, is sent straight to the focused password field. The request
    // must carry the same salted digest a button click sends.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(password, &enter);
    ASSERT_TRUE(waitUntil([&] { return loginIns == 1; }));
    EXPECT_EQ(server->last(QStringLiteral("login.json")).queryValue(QStringLiteral("password")),
        saltedDigest(QStringLiteral("abc123")));
}

namespace
{
// The box around the pixels of `image` that stand out from its most common colour.
QRect inkBox(const QImage& picture)
{
    // Converted to RGB32 so pixel() gives comparable QRgb values whatever format the grab had. The
    // image must not be empty, since the colour count below needs at least one entry.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // The most frequent colour is taken as background. On a tie, whichever comes first in the
    // hash's order wins.
    const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // A sum of absolute RGB differences, where a pixel counts as ink above 120. Black on
            // white scores 765 and grey 200,200,200 on white scores 165, so both count.
            const int distance = std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background))
                + std::abs(qBlue(c) - qBlue(background));
            if (distance > 120)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}
} // namespace

// The phone's chrome: the remember-me box is its artwork (no text character
// standing in), typed password dots are small, and the registration title
// stands in the middle of the bar although only a left item is there.
TEST_F(LoginTest, TheFormsChromeIsDrawnAsOnThePhone)
{
    ViewController* screen = open();
    auto* save = findWidget<StateButton>(screen, QStringLiteral("saveBtn"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isSelected());
    EXPECT_TRUE(save->text().isEmpty()) << save->text().toStdString();
    const QColor tickBlue(0x4f, 0x8f, 0xc2);
    // Sampled 3 px below the button's centre. The colour there must be within 24 of tickBlue while
    // selected and not after the click.
    const QPoint middle(save->width() / 2, save->height() / 2 + 3);
    EXPECT_TRUE(nearColour(save->grab().toImage().pixelColor(middle), tickBlue, 24));
    save->click();
    EXPECT_FALSE(nearColour(save->grab().toImage().pixelColor(middle), tickBlue, 24));

    auto* password = findWidget<QLineEdit>(screen, QStringLiteral("passWordText"));
    password->setText(QStringLiteral("abc123"));
    // Inside the field's frame.
    const QRect dots = inkBox(password->grab(password->rect().adjusted(4, 4, -4, -4)).toImage());
    ASSERT_TRUE(dots.isValid());
    // The dots' ink may be no taller than the font's cap height.
    EXPECT_LE(dots.height(), password->fontMetrics().capHeight()) << "dots " << dots.height() << " px high";

    click(screen, QStringLiteral("registerBtn"));
    auto* registration = qobject_cast<RegisterViewController*>(nav()->topViewController());
    ASSERT_NE(registration, nullptr);
    // Pending events run so the pushed screen's bar is laid out before any geometry is read.
    QCoreApplication::processEvents();
    QWidget* bar = registration->navigationItem()->row();
    auto* title = findWidget<QLabel>(bar, QStringLiteral("navigationTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("注册"));
    const int centre = title->mapTo(bar, title->rect().center()).x();
    // The title's centre, mapped into the bar, must lie within 1 px of the bar's midpoint.
    EXPECT_NEAR(centre, bar->width() / 2, 1);
}
