/*
 * Drives the registration screen end to end inside a 320×568 navigation stack. Each test fills the
 * form's named fields and presses its buttons. It then checks the toasts, alerts, navigation stack
 * and what the fake server recorded. The fixture pushes a fresh RegisterViewController onto a
 * stack whose root is a blank screen, and destroys the whole stack after each test. Server replies
 * are set per endpoint before the press that uses them, and advance moves time on, so countdown
 * ticks and delays are checked without waiting. The agreement tests reach JoinTextViewController
 * through the link label and measure where its text lands in the window.
 */
#include "frame/SmsCodeCountdown.h"
#include "frame/account_access/JoinTextViewController.h"
#include "frame/account_access/RegisterViewController.h"
#include "platform/AlertView.h"
#include "platform/HtmlView.h"
#include "platform/NotificationCenter.h"
#include "platform/StateButton.h"
#include "tests/frame/test_login_support.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

using namespace access_test;

class RegisterTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The stack is held by unique_ptr so TearDown can destroy it, and the register screen
        // inside it, before the base fixture's own teardown runs.
        nav = std::make_unique<NavigationController>(new BlankScreen);
        nav->resize(320, 568);
        nav->show();
        // screen is a QPointer, so it turns null once the controller is deleted; the countdown
        // test relies on that after going back.
        screen = new RegisterViewController;
        nav->pushViewController(screen);
    }
    void TearDown() override
    {
        nav.reset();
        AppTest::TearDown();
    }
    // The agreement tick box; click() flips its selected state, so callers read isSelected()
    // before deciding to click.
    StateButton* tick() { return findWidget<StateButton>(screen, QStringLiteral("seletedBtn")); }
    JoinTextViewController* openAgreement()
    {
        // Taps the link label with a press and a release at (3,3), giving both local and global
        // positions. It returns the new top controller as a JoinTextViewController, or nullptr
        // when the tap opened something else or nothing.
        auto* link = findWidget<QLabel>(screen, QStringLiteral("statusLabel"));
        const QPointF at(3, 3);
        QMouseEvent press(
            QEvent::MouseButtonPress, at, link->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The release carries NoButton as the held buttons, since the left button is no longer
        // down once it is released.
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(link, &press);
        QCoreApplication::sendEvent(link, &release);
        return qobject_cast<JoinTextViewController*>(nav->topViewController());
    }
    // Fills every field with values the checks accept: an 11-digit number starting 13, a six-digit
    // code and the same password twice. The default abc_123 shows an underscore passes the
    // password check, which rejects a dash. The agreement is ticked only if it is not already
    // ticked.
    void fillValid(const QString& password = QStringLiteral("abc_123"))
    {
        fill(screen,
            { { QStringLiteral("phoneNumText"), QStringLiteral("13912345678") },
                { QStringLiteral("authCodeText"), QStringLiteral("123456") },
                { QStringLiteral("passWordText"), password }, { QStringLiteral("confirmPasswordText"), password } });
        if (!tick()->isSelected())
            tick()->click();
    }

    std::unique_ptr<NavigationController> nav;
    QPointer<RegisterViewController> screen;
};

TEST_F(RegisterTest, EachFormOfBadInputGivesItsFirstToastAndSendsNothing)
{
    struct Case {
        const char* name;
        Fields fields;
        bool ticked;
        const char* toast;
    };
    const QString mobile = QStringLiteral("13912345678");
    // Passwords of 5 and 17 characters fail while six (abc123) passes, so the accepted length lies
    // between 6 and 16. A leading 12 and a ten-digit number both fail the number check. The first
    // case breaks every rule yet expects only the number toast, so the checks run in order and
    // stop at the first failure.
    const QList<Case> cases {
        { "bad number and everything else wrong",
            { { "phoneNumText", "12912345678" }, { "passWordText", "x" }, { "confirmPasswordText", "y" } }, false,
            "请输入正确的手机号码格式" },
        { "number too short", { { "phoneNumText", "1391234567" } }, true, "请输入正确的手机号码格式" },
        { "password of 5", { { "passWordText", "abc12" }, { "authCodeText", "1" } }, true, "请输入正确的密码格式" },
        { "password of 17", { { "passWordText", "abcdefghij1234567" } }, true, "请输入正确的密码格式" },
        { "password with a dash", { { "passWordText", "abc-123" } }, true, "请输入正确的密码格式" },
        { "no code", { { "passWordText", "abc123" }, { "confirmPasswordText", "abc123" } }, true, "请输入验证码" },
        { "confirmation differs",
            { { "passWordText", "abc123" }, { "confirmPasswordText", "abc124" }, { "authCodeText", "1" } }, true,
            "两次密码输入不一致" },
        { "agreement not ticked",
            { { "passWordText", "abc123" }, { "confirmPasswordText", "abc123" }, { "authCodeText", "1" } }, false,
            "请先勾选同意注册协议" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToastCenter::instance().clearHistory();
        // Every case starts from a valid number and empty other fields, so a field a case leaves
        // out is empty rather than left over from the previous case.
        fill(screen,
            { { QStringLiteral("phoneNumText"), mobile }, { QStringLiteral("authCodeText"), QString() },
                { QStringLiteral("passWordText"), QString() }, { QStringLiteral("confirmPasswordText"), QString() } });
        fill(screen, c.fields);
        // click() toggles, so the box is clicked only when its state differs from what the case
        // wants.
        if (tick()->isSelected() != c.ticked)
            tick()->click();
        click(screen, QStringLiteral("subBtn"));
        // The history is cleared before the press and compared whole, which proves exactly one
        // toast appeared for this press.
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { QString::fromUtf8(c.toast) });
    }
    // Time moves on before the check, so a request sent after a delay would also be caught.
    advance(500);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(RegisterTest, SubmitSendsTheEncryptedPasswordIntactAndHandsTheNumberBack)
{
    const QString password = passwordWithBase64Specials();
    // The reply is set before the press; its message becomes the alert text checked below.
    server->setJson(QStringLiteral("regist.json"), R"({"code":"success","message":"注册成功，请登录"})");
    QStringList heard;
    QObject observer;
    // heard collects every value posted under login while observer lives, which is until the test
    // ends.
    NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("login"), [&](const QVariant& v) { heard << v.toString(); });
    fillValid(password);
    click(screen, QStringLiteral("subBtn"));
    // The alert appears after the reply is handled, so the test waits for it before reading the
    // recorded request.
    ASSERT_TRUE(waitUntil([] { return AlertView::lastOpenAlert() != nullptr; }));

    const RecordedRequest sent = server->last(QStringLiteral("regist.json"));
    // The request carries exactly these three query keys and no others.
    EXPECT_EQ(sent.queryKeys(),
        (QStringList { QStringLiteral("mobile"), QStringLiteral("password"), QStringLiteral("verify") }));
    EXPECT_EQ(sent.queryValue(QStringLiteral("mobile")), QStringLiteral("13912345678"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("password")), DES3Util::encrypt(password));
    // Decrypting what the server received gives back the typed password, so query encoding left
    // the encrypted value intact.
    EXPECT_EQ(DES3Util::decrypt(sent.queryValue(QStringLiteral("password"))), password);
    EXPECT_EQ(sent.queryValue(QStringLiteral("verify")), QStringLiteral("123456"));
    // A successful registration posts the phone number once under login.
    EXPECT_EQ(heard, QStringList { QStringLiteral("13912345678") });

    AlertView* alert = AlertView::lastOpenAlert();
    EXPECT_EQ(alert->tag(), 1000);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("提示"));
    EXPECT_EQ(alert->messageLabel()->text(), QStringLiteral("注册成功，请登录"));
    alert->button(0)->click(); // only closes
    // Button 0 leaves the register screen on top; only button 1, pressed after a second
    // registration below, navigates away.
    EXPECT_EQ(nav->topViewController(), screen);

    // A second passes before the next press, as before every repeat press in this file.
    advance(1000);
    click(screen, QStringLiteral("subBtn"));
    ASSERT_TRUE(waitUntil([] { return AlertView::lastOpenAlert() != nullptr; }));
    AlertView::lastOpenAlert()->button(1)->click();
    EXPECT_NE(nav->topViewController(), screen);
}

TEST_F(RegisterTest, RefusedRegistrationShowsTheMessageOrTheNetworkText)
{
    // A refusal shows the server's message as a toast; an empty or missing message falls back to
    // the network text. None of these replies opens an alert.
    const QList<std::pair<QByteArray, QString>> cases {
        { R"({"code":"fail","message":"该手机号已注册"})", QStringLiteral("该手机号已注册") },
        { R"({"code":"fail","message":""})", QStringLiteral("亲,网络不给力哦") },
        { R"({"code":"fail"})", QStringLiteral("亲,网络不给力哦") },
    };
    for (const auto& [body, toast] : cases) {
        advance(1000);
        ToastCenter::instance().clearHistory();
        server->setJson(QStringLiteral("regist.json"), body);
        // fillValid refills the form each round, and clicks the tick box only when it is not
        // already ticked.
        fillValid();
        click(screen, QStringLiteral("subBtn"));
        ASSERT_TRUE(toastShown());
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { toast });
        EXPECT_EQ(AlertView::lastOpenAlert(), nullptr);
    }
}

TEST_F(RegisterTest, SmsCodeRequestChecksTheNumberThenCountsDownOnSuccess)
{
    auto* checkBtn = findWidget<QPushButton>(screen, QStringLiteral("checkBtn"));
    // A trailing letter fails the number check, so no request is made.
    fill(screen, { { QStringLiteral("phoneNumText"), QStringLiteral("1391234567a") } });
    checkBtn->click();
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("请输入正确的手机号码格式") });
    EXPECT_TRUE(server->requests().isEmpty());

    ToastCenter::instance().clearHistory();
    // A refused code request shows the network text and leaves the countdown stopped.
    server->setJson(QStringLiteral("getVerify.json"), R"({"code":"fail","message":""})");
    fill(screen, { { QStringLiteral("phoneNumText"), QStringLiteral("13912345678") } });
    checkBtn->click();
    ASSERT_TRUE(toastShown());
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { QStringLiteral("亲,网络不给力哦") });
    EXPECT_FALSE(screen->countdown()->isRunning());

    advance(1000);
    ToastCenter::instance().clearHistory();
    server->setJson(QStringLiteral("getVerify.json"), R"({"code":"success","message":"ok"})");
    checkBtn->click();
    ASSERT_TRUE(toastShown());
    EXPECT_EQ(
        ToastCenter::instance().history(), QStringList { QStringLiteral("验证码已发送至您的手机中，请注意查收") });
    const RecordedRequest sent = server->last(QStringLiteral("getVerify.json"));
    // The code request sends only the number and a type, and the type is 0.
    EXPECT_EQ(sent.queryKeys(), (QStringList { QStringLiteral("mobile"), QStringLiteral("type") }));
    EXPECT_EQ(sent.queryValue(QStringLiteral("type")), QStringLiteral("0"));
    // The label changes only on the first countdown tick, one second after success. At that point
    // it reads 60 while count() has already dropped to 59, and the button is disabled.
    EXPECT_EQ(checkBtn->text(), QStringLiteral("获取验证码"));
    advance(1000);
    EXPECT_EQ(checkBtn->text(), QStringLiteral("重新发送(60)"));
    EXPECT_FALSE(checkBtn->isEnabled());
    EXPECT_EQ(screen->count(), 59);

    // Leaving the screen ends its countdown.
    findWidget<QPushButton>(nav->navigationBar(), QStringLiteral("back"))->click();
    // The back press schedules the screen for deferred deletion; flushing those events deletes it
    // now, so the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    advance(1000);
    // No timer is left pending on the test clock, so the countdown stopped along with its screen.
    EXPECT_EQ(clock->clock.pendingCount(), 0);
}

TEST_F(RegisterTest, TheAgreementLinkOpensTheRegistrationTextAndTheTickBoxFlips)
{
    // Two clicks bring the box back to its starting state, whatever that state was.
    StateButton* box = tick();
    const bool before = box->isSelected();
    box->click();
    EXPECT_NE(box->isSelected(), before);
    box->click();
    EXPECT_EQ(box->isSelected(), before);

    auto* text = openAgreement();
    ASSERT_NE(text, nullptr);
    // The link opens the text of type register, with the same title in its own field and in its
    // navigation item.
    EXPECT_EQ(text->titleStr(), QStringLiteral("注册协议"));
    EXPECT_EQ(text->type(), QStringLiteral("register"));
    EXPECT_EQ(text->navigationItem()->title(), QStringLiteral("注册协议"));
    // The area below the 44-point bar.
    EXPECT_EQ(text->webView()->geometry(), QRect(0, 0, 320, 568 - NavigationController::kBarHeight));
    EXPECT_TRUE(text->webView()->toPlainText().contains(QStringLiteral("注册协议")));

    // The joining text: shorter frame, no title or back item of its own.
    JoinTextViewController join;
    // A join controller built outside any stack and loaded directly gets a text view 320 wide and
    // 504 (568 - 64) high.
    join.setType(QStringLiteral("join"));
    join.loadViewIfNeeded();
    EXPECT_EQ(join.webView()->geometry(), QRect(0, 0, 320, 568 - 64));
    EXPECT_TRUE(join.webView()->toPlainText().contains(QStringLiteral("加盟协议")));
    EXPECT_TRUE(join.navigationItem()->title().isEmpty());
    // An unknown or unsafe name gives an empty page.
    for (const char* type : { "missing", "../texts/join", "" })
        EXPECT_TRUE(JoinTextViewController::agreementText(QString::fromUtf8(type)).isEmpty()) << type;
}

// Where the last non-empty paragraph of `view` stands in `window`'s
// coordinates after scrolling to the end, clipped to the text's viewport.
static QRect lastParagraphAfterScrollingToEnd(HtmlView* view, QWidget* window, QRect* viewportInWindow)
{
    // Scrolling first makes the scroll bars' values the offset subtracted below.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QTextBlock block = view->document()->lastBlock();
    // Trailing blocks of only whitespace are skipped, so the rect found is that of the last
    // paragraph with visible text.
    while (block.isValid() && block.text().trimmed().isEmpty())
        block = block.previous();
    const QRectF inDocument = view->document()->documentLayout()->blockBoundingRect(block);
    const QPoint scroll(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    // The block's rect is in document coordinates; subtracting the scroll offset gives viewport
    // coordinates. For example, a block at y 2400 with the bar at 2100 sits at y 300 in the
    // viewport.
    const QRect inViewport = inDocument.toAlignedRect().translated(-scroll);
    *viewportInWindow = QRect(view->viewport()->mapTo(window, QPoint(0, 0)), view->viewport()->size());
    // mapTo moves only the top-left corner into window coordinates; the size is unchanged.
    return QRect(view->viewport()->mapTo(window, inViewport.topLeft()), inViewport.size());
}

TEST_F(RegisterTest, TheEndOfTheAgreementCanBeScrolledIntoView)
{
    JoinTextViewController* text = openAgreement();
    ASSERT_NE(text, nullptr);
    // Pending layout requests are handled now, so the views have their final geometry before
    // anything is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // What the user can see: the window below the navigation bar.
    const QRect visible(
        0, NavigationController::kBarHeight, nav->width(), nav->height() - NavigationController::kBarHeight);

    // The bundled text, and a long one that needs scrolling, as a full
    // agreement does.
    QString longText;
    // Sixty clause paragraphs plus a closing one make text far taller than the view, which forces
    // a non-zero scroll range.
    for (int i = 1; i <= 60; ++i)
        longText += QStringLiteral("<p>第%1条 条款内容，条款内容，条款内容。</p>").arg(i);
    longText += QStringLiteral("<p>最后一段：本协议自注册之日起生效。</p>");
    // The empty string keeps what the controller already loaded, so the bundled text is measured
    // first.
    for (const QString& html : { QString(), longText }) {
        SCOPED_TRACE(html.isEmpty() ? "bundled text" : "long text");
        if (!html.isEmpty())
            text->webView()->loadHTMLString(html);
        QRect viewport;
        const QRect last = lastParagraphAfterScrollingToEnd(text->webView(), nav.get(), &viewport);
        // The viewport must lie below the bar, and the last paragraph must lie inside both the
        // viewport and that visible area.
        EXPECT_TRUE(visible.contains(viewport)) << "viewport " << viewport.y() << "+" << viewport.height();
        EXPECT_TRUE(viewport.contains(last)) << "paragraph " << last.y() << "+" << last.height();
        EXPECT_TRUE(visible.contains(last)) << "paragraph " << last.y() << "+" << last.height();
    }
    // The long text really scrolled, so the checks above were not met just because everything fit.
    EXPECT_GT(text->webView()->verticalScrollBar()->maximum(), 0);

    // A taller window: the text follows and still ends in view.
    nav->resize(320, 640);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QRect viewport;
    const QRect last = lastParagraphAfterScrollingToEnd(text->webView(), nav.get(), &viewport);
    // QRect::bottom is y + height - 1, so the viewport reaches the window's last row less the text
    // view's frame. For example, at 640 high with a frame of 1 it is 638.
    EXPECT_EQ(viewport.bottom(), nav->height() - 1 - text->webView()->frameWidth());
    EXPECT_TRUE(viewport.contains(last));
}
