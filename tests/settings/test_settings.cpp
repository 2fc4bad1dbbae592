/*
 * Drives the settings screens end to end against the fake server. Each test opens a screen inside
 * a fresh navigation controller, taps rows or buttons, and waits for the matching request to be
 * answered. It then checks the recorded query, the toast history, any open alerts and what the
 * stores hold. The fixture seeds a signed-in user and a stored version before every test and
 * installs recording fakes for sounds and URL opening; TearDown undoes this after destroying the
 * navigation stack and any alert still open. Looping tests reset the navigation controller after
 * each case so the next open() starts on an empty stack.
 */
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "frame/MyViewController.h"
#include "frame/RootSwitch.h"
#include "frame/account_access/MotificatioPwdViewController.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/CredentialStore.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/StateButton.h"
#include "platform/SystemSound.h"
#include "platform/ToastCenter.h"
#include "platform/UrlOpener.h"
#include "settings/IdreaViewController.h"
#include "settings/MusicTool.h"
#include "settings/SetTableViewController.h"
#include "settings/SettingsRowCell.h"
#include "settings/SoundViewController.h"
#include "settings/VersionTool.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace
{

// Operation names are the last path segment of a request, which is the key the fake server uses to
// route, count and look up requests.
const QString kSetSound = QStringLiteral("setSound.json");
const QString kIdea = QStringLiteral("submitMyIdea.json");
const QString kVersion = QStringLiteral("getVersionInfo.json");
const QString kLocation = QStringLiteral("updatePersonLocation.json");

class SettingsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // userId "42" and this loginName are what later request and sign-out checks expect; the
        // two passwords are looked for in the user archive after sign-out.
        user.userId = "42";
        user.loginName = "13800138000";
        user.loginPwd = "0123456789abcdef0123456789abcdef";
        user.payPwd = "fedcba9876543210fedcba9876543210";
        user.idBusy = "0";
        user.auditStat = "0";
        UsersTool::sharedUsersTool().addUser(user);
        versionCodeModel version;
        // "1.6" is the version shown in the settings list and the baseline the version-check cases
        // are compared against.
        version.versionCode = "1.6";
        VersionTool::sharedVersionTool().addVersion(version);
        ToastCenter::instance().clearHistory();
        // With these fakes installed, played sounds and opened URLs are only recorded, in
        // sound.played and opener.opened.
        SystemSound::setInstance(&sound);
        UrlOpener::setInstance(&opener);
    }
    void TearDown() override
    {
        // The navigation stack is destroyed first, while the fakes are still installed, and only
        // then are leftover alerts deleted and the fakes unhooked.
        nav.reset();
        for (AlertView* alert : AlertView::openAlerts())
            delete alert;
        SystemSound::setInstance(nullptr);
        UrlOpener::setInstance(nullptr);
        AppTest::TearDown();
    }
    // `active`: the window has the keyboard before the screen comes up.
    template <class Screen> Screen* open(Screen* screen, bool active = false)
    {
        // Assigning a new controller destroys the previous stack, so every call starts clean. The
        // screen is pushed without animation, and events are processed once so it is shown before
        // the test touches it.
        nav = std::make_unique<NavigationController>(new MyViewController);
        nav->resize(320, 568);
        nav->show();
        // The feedback test relies on this ordering when it expects the text box to hold focus
        // right after the push.
        if (active) {
            QApplication::setActiveWindow(nav.get());
            QApplication::processEvents();
        }
        nav->pushViewController(screen, false);
        QApplication::processEvents();
        return screen;
    }
    QString lastToast() const
    {
        // Returns an empty string when nothing has been toasted since the last clearHistory().
        const QStringList all = ToastCenter::instance().history();
        return all.isEmpty() ? QString() : all.last();
    }
    void waitForReply(const QString& op, int n = 1)
    {
        // `n` is a running total: the server's count for `op` keeps growing across the cases of
        // one test, so callers pass ++sent. A failed ASSERT here leaves only this helper, not the
        // calling test.
        ASSERT_TRUE(waitUntil([&] { return server->count(op) >= n && !ProgressOverlay::instance().isShown(); }));
        // Moves the test clock on by the manager's remove-after-reply delay, so whatever it
        // schedules that long after a reply has run before the caller checks.
        advance(QFHttpManager::kRemoveAfterReplyMs);
    }
    static QList<int> marked(SoundViewController* screen)
    {
        QList<int> rows;
        // Rows without a mark button are skipped; a correctly working screen yields exactly one
        // row.
        for (int row = 0; row < SoundViewController::soundNames().size(); ++row) {
            StateButton* button = screen->markButton(row);
            if (button && button->isSelected())
                rows.append(row);
        }
        return rows;
    }

    ZTUser user;
    FakeSystemSound sound;
    FakeUrlOpener opener;
    std::unique_ptr<NavigationController> nav;
};

TEST_F(SettingsTest, SoundChooserMarksTheStoredRowAndAnyOddIndexAsRowZero)
{
    struct Case {
        std::optional<MusicModel> stored;
        int row;
    };
    // The table has 9 rows (0..8). Index "7" marks row 7. No stored record, "0", the out-of-range
    // "12", "-1" and the non-numeric "abc" all mark row 0.
    const QList<Case> cases { { std::nullopt, 0 }, { MusicModel { "zentrel.wav", "0" }, 0 },
        { MusicModel { "轻快3.wav", "7" }, 7 }, { MusicModel { "x.wav", "12" }, 0 },
        { MusicModel { "x.wav", "-1" }, 0 }, { MusicModel { "x.wav", "abc" }, 0 } };
    for (const Case& c : cases) {
        // Removing the archive makes each case start with no stored sound unless it adds one.
        QFile::remove(MusicTool::archivePath());
        if (c.stored)
            MusicTool::sharedMusicTool().addMusic(*c.stored);
        auto* screen = open(new SoundViewController);
        // The streamed text names the stored index, so a failing case can be told apart.
        EXPECT_EQ(marked(screen), QList<int> { c.row }) << (c.stored ? c.stored->index.text().toStdString() : "none");
        EXPECT_EQ(screen->tableView()->numberOfRows(), 9);
        nav.reset();
    }
}

TEST_F(SettingsTest, SoundRowsPlayWithoutMovingTheMarkAndTheMarkMovesOnlyToAnotherRow)
{
    auto* screen = open(new SoundViewController);
    // Tapping a row only plays its sound: row 3 plays 叮咚2.wav and row 8 plays 游戏.wav, while the
    // mark stays on row 0.
    Q_EMIT screen->tableView()->rowTapped(3);
    Q_EMIT screen->tableView()->rowTapped(8);
    EXPECT_EQ(sound.played, (QStringList { QStringLiteral("叮咚2.wav"), QStringLiteral("游戏.wav") }));
    EXPECT_EQ(marked(screen), QList<int> { 0 });
    // Every listed sound name must have a matching .wav that SystemSound reports as present.
    for (const QString& name : SoundViewController::soundNames())
        EXPECT_TRUE(SystemSound::exists(name + ".wav")) << name.toStdString();

    screen->markButton(0)->click(); // the marked one: nothing changes
    EXPECT_EQ(marked(screen), QList<int> { 0 });
    screen->markButton(5)->click();
    EXPECT_EQ(marked(screen), QList<int> { 5 });
    screen->markButton(2)->click();
    EXPECT_EQ(marked(screen), QList<int> { 2 });
    // Checks that the screen's own selected-button pointer follows the mark, not only the buttons'
    // selected states.
    EXPECT_EQ(screen->selectedBtn()->property("tag").toInt(), 1002);
    // Re-made rows keep one mark.
    screen->tableView()->reloadData();
    EXPECT_EQ(marked(screen), QList<int> { 2 });
}

TEST_F(SettingsTest, SavingASoundStoresItOnlyWhenTheServerAccepts)
{
    // A stored index of "1" makes every case start with row 1 marked, so the check below shows the
    // stored record is read.
    MusicTool::sharedMusicTool().addMusic({ QStringLiteral("叮当.wav"), QStringLiteral("1") });
    struct Case {
        const char* name;
        CannedReply reply;
        QString toast;
        bool stored;
    };
    const QList<Case> cases {
        { "refused", CannedReply::json(R"({"code":"fail","message":"设置失败"})"), QStringLiteral("设置失败"), false },
        { "refused quietly", CannedReply::json(R"({"code":"fail","message":""})"), QStringLiteral("亲,网络不给力哦"),
            false },
        { "network failure",
            [] {
                CannedReply r;
                // drop makes the fake server abort the connection without replying; no toast text
                // is asserted for this case.
                r.drop = true;
                return r;
            }(),
            QString(), false },
        { "accepted", CannedReply::json(fixture("setSound.json")), QStringLiteral("保存成功"), true },
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToastCenter::instance().clearHistory();
        server->setReply(kSetSound, c.reply);
        auto* screen = open(new SoundViewController);
        EXPECT_EQ(marked(screen), QList<int> { 1 });
        // Row 5 is 轻快1.wav, the name the request must carry.
        screen->markButton(5)->click();
        screen->saveButton()->click();
        // count() accumulates over the cases, so the wait is for the running total.
        waitForReply(kSetSound, ++sent);
        const RecordedRequest request = server->last(kSetSound);
        // The query must hold exactly these two keys in this order.
        EXPECT_EQ(request.queryKeys(), (QStringList { "userId", "sound" }));
        EXPECT_EQ(request.queryValue("userId"), "42");
        EXPECT_EQ(request.queryValue("sound"), QStringLiteral("轻快1.wav"));
        // An empty expected toast means the toast is not checked.
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(lastToast(), c.toast);
        }
        const auto music = MusicTool::sharedMusicTool().getMusic();
        ASSERT_TRUE(music.has_value());
        // Only the accepted case replaces the stored 叮当.wav / "1" with 轻快1.wav / "5"; refusals and
        // the dropped connection leave the record as it was.
        EXPECT_EQ(music->musicName, c.stored ? QStringLiteral("轻快1.wav") : QStringLiteral("叮当.wav"));
        EXPECT_EQ(music->index, c.stored ? "5" : "1");
        // In every case, including failures, the screen keeps the user's new mark instead of
        // falling back to the stored one.
        EXPECT_EQ(marked(screen), QList<int> { 5 }) << "the mark stays where it is";
        nav.reset();
    }
}

TEST_F(SettingsTest, EachSettingsRowReachesItsScreenOrAction)
{
    auto* screen = open(new SetTableViewController);
    TableView* table = screen->tableView();
    // Seven rows: 0 feedback, 1 busy switch, 2 password, 3 parts library, 4 sound, 5 version, 6
    // sign-out.
    ASSERT_EQ(table->numberOfRows(), 7);
    auto title = [&](int row) { return qobject_cast<SettingsRowCell*>(table->cellForRow(row))->textLabel()->text(); };
    // The version row's title embeds the stored version "1.6" seeded in SetUp.
    EXPECT_EQ(title(5), QStringLiteral("版本更新(1.6)"));
    EXPECT_EQ(title(6), QStringLiteral("登出"));

    struct Push {
        int row;
        const char* className;
        QString title;
    };
    for (const Push& p : { Push { 0, "IdreaViewController", QStringLiteral("意见反馈") },
             Push { 2, "MotificatioPwdViewController", QStringLiteral("密码修改") },
             Push { 4, "SoundViewController", QStringLiteral("抢单提示音") } }) {
        Q_EMIT table->rowTapped(p.row);
        auto* top = qobject_cast<MyViewController*>(nav->topViewController());
        // ASSERT stops the test here if a tap pushed nothing, since the checks below would
        // dereference the wrong screen.
        ASSERT_NE(top, screen) << p.row;
        EXPECT_STREQ(top->metaObject()->className(), p.className);
        EXPECT_EQ(top->titleStr(), p.title);
        // Popping without animation must bring the settings screen back on top before the next row
        // is tried.
        nav->popViewController(false);
        ASSERT_EQ(nav->topViewController(), screen);
    }

    // The busy row acts only through its switch.
    Q_EMIT table->rowTapped(1);
    // Tapping the busy row pushes nothing and opens no alert.
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(AlertView::openAlerts().isEmpty());
    table->cellForRow(1);
    ASSERT_NE(screen->stateBtn(), nullptr);
    EXPECT_FALSE(screen->stateBtn()->isSelected());
    screen->stateBtn()->click();
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    EXPECT_EQ(AlertView::lastOpenAlert()->tag(), 2000);
    AlertView::lastOpenAlert()->clickButton(0);

    // Parts library: not installed, then installed and handed over.
    Q_EMIT table->rowTapped(3);
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    EXPECT_EQ(AlertView::lastOpenAlert()->tag(), 123);
    AlertView::lastOpenAlert()->clickButton(0);
    // The fake opener reports only the schemes in this list as openable, so the second tap takes
    // the installed branch.
    opener.openable = { QStringLiteral("lb.ob.app") };
    Q_EMIT table->rowTapped(3);
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    EXPECT_EQ(AlertView::lastOpenAlert()->tag(), 6000);
    EXPECT_EQ(AlertView::lastOpenAlert()->messageLabel()->text(), QStringLiteral("您是否要下载车险作业配件库吗？"));
    AlertView::lastOpenAlert()->clickButton(1);
    ASSERT_EQ(opener.opened.size(), 1);
    // The opened URL must use that scheme and carry something after "://".
    EXPECT_TRUE(opener.opened.first().startsWith("lb.ob.app://"));
    EXPECT_GT(opener.opened.first().size(), QStringLiteral("lb.ob.app://").size());

    // Sign-out asks first; "取消" changes nothing.
    Q_EMIT table->rowTapped(6);
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    EXPECT_EQ(AlertView::lastOpenAlert()->tag(), 3000);
    EXPECT_EQ(AlertView::lastOpenAlert()->messageLabel()->text(), QStringLiteral("确认登出？"));
    AlertView::lastOpenAlert()->clickButton(0);
    // Cancelling leaves the signed-in user in place and sends no location report.
    EXPECT_EQ(UsersTool::sharedUsersTool().getUser()->userId, "42");
    EXPECT_EQ(server->count(kLocation), 0);
}

TEST_F(SettingsTest, VersionCheckComparesComponentWise)
{
    // One settings screen serves every case; row 5 is tapped again for each reply.
    auto* screen = open(new SetTableViewController);
    struct Case {
        QByteArray reply;
        QString toast; // empty: the version alert
    };
    // Against the stored "1.6": "1.6" is equal and "1.5.9" is lower (5 < 6), so both report up to
    // date. "1.10" is newer because 10 > 6, although as plain text it sorts before "1.6". A
    // failure shows the server's message, or the generic toast when there is none.
    const QList<Case> cases {
        { R"({"code":"success","versionInfo":{"versionCode":"1.6"}})", QStringLiteral("已经是最新版本") },
        { R"({"code":"success","versionInfo":{"versionCode":"1.5.9"}})", QStringLiteral("已经是最新版本") },
        { R"({"code":"success","versionInfo":{"versionCode":"1.10"}})", QString() },
        { R"({"code":"fail","message":"服务维护中"})", QStringLiteral("服务维护中") },
        { R"({"code":"fail"})", QStringLiteral("亲,网络不给力哦") },
    };
    int sent = 0;
    for (const Case& c : cases) {
        ToastCenter::instance().clearHistory();
        server->setJson(kVersion, c.reply);
        Q_EMIT screen->tableView()->rowTapped(5);
        waitForReply(kVersion, ++sent);
        // Every version request must carry type=ios.
        EXPECT_EQ(server->last(kVersion).queryValue("type"), "ios");
        if (c.toast.isEmpty()) {
            AlertView* alert = AlertView::lastOpenAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->tag(), 1000);
            EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("有新的版本，是否下载？"));
            // Button 1 must open exactly the configured store page and raise no toast.
            alert->clickButton(1);
            EXPECT_EQ(opener.opened, QStringList { AppSettings::instance().appStorePage });
            EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
        } else {
            EXPECT_EQ(lastToast(), c.toast) << c.reply.toStdString();
        }
    }
}

TEST_F(SettingsTest, SignOutReportsOfflineLeavesOnlyTheLoginNameAndReturnsToLoginAfterASecond)
{
    QObject delegate;
    QList<bool> switched;
    // The handler records each root switch so the test can time the return to login.
    RootSwitch::setHandler(&delegate, [&](bool logonState) { switched.append(logonState); });
    int loginOutPosts = 0;
    QObject listener;
    NotificationCenter::defaultCenter().setObserver(
        &listener, QStringLiteral("kNSNotificationLoginOut"), [&](const QVariant&) {
            ++loginOutPosts;
            // The delegate still finds the leaving user.
            EXPECT_EQ(UsersTool::signedInUser()->userId, "42");
        });
    // Holding the location report keeps it pending, so the screen can be destroyed first and the
    // state checked while the report is still out.
    server->hold(kLocation);

    auto* screen = open(new SetTableViewController);
    Q_EMIT screen->tableView()->rowTapped(6);
    AlertView::lastOpenAlert()->clickButton(1);
    nav.reset(); // the settings screen goes before the report returns

    // The notification is posted once, synchronously within the confirm click.
    EXPECT_EQ(loginOutPosts, 1);
    // One held request proves the report reached the server and is parked.
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    const RecordedRequest report = server->last(kLocation);
    EXPECT_EQ(report.queryValue("userId"), "42");
    EXPECT_EQ(report.queryValue("stat"), "0");
    // The offline report sends stat 0 and zero coordinates.
    EXPECT_EQ(report.queryValue("longitude"), "0");
    EXPECT_EQ(report.queryValue("latitude"), "0");
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !ProgressOverlay::instance().isShown(); }));

    const auto stored = UsersTool::sharedUsersTool().getUser();
    ASSERT_TRUE(stored.has_value());
    // Of the stored user, only the login name survives; the id and both passwords are emptied.
    EXPECT_EQ(stored->loginName, "13800138000");
    EXPECT_TRUE(stored->userId.isEmpty());
    EXPECT_TRUE(stored->loginPwd.isEmpty());
    EXPECT_TRUE(stored->payPwd.isEmpty());
    EXPECT_TRUE(UsersTool::sharedUsersTool().currentUserModel()->userId.isEmpty());
    // Passes when there is no signed-in user, or when there is one with an empty id.
    EXPECT_FALSE(UsersTool::signedInUser().has_value() && !UsersTool::signedInUser()->userId.isEmpty());
    QFile archive(UsersTool::archivePath());
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray bytes = archive.readAll();
    // Neither password's bytes may remain anywhere in the user archive file.
    EXPECT_FALSE(bytes.contains(user.loginPwd.text().toLatin1()));
    EXPECT_FALSE(bytes.contains(user.payPwd.text().toLatin1()));
    auto& credentials = CredentialStore::instance();
    ASSERT_TRUE(credentials.waitForPendingWrites());
    // Pending writes are flushed and the cache dropped so the reads below do not come from a
    // cached copy.
    credentials.dropCache();
    EXPECT_FALSE(credentials.read(UsersTool::kLoginPwdItem).has_value());
    EXPECT_FALSE(credentials.read(UsersTool::kPayPwdItem).has_value());

    // The switch must not happen within 999 ms of test clock and must happen, with false, at the
    // next millisecond.
    advance(999);
    EXPECT_TRUE(switched.isEmpty());
    advance(1);
    EXPECT_EQ(switched, QList<bool> { false });
    RootSwitch::clearHandler(&delegate);
}

TEST_F(SettingsTest, FeedbackIsOneEscapedValueOfAtMostTwoHundredVisibleCharacters)
{
    server->setJson(kIdea, fixture("submitMyIdea.json"));
    // This emoji is two code points (four UTF-16 units) but is displayed as one character.
    const QString emoji = QStringLiteral("👍🏽");
    struct Case {
        QString text;
        bool sent;
    };
    // 200 copies of the emoji are 800 UTF-16 units yet are accepted, while 199 letters plus 2
    // emoji are rejected, so the limit counts displayed characters. The "&title=…#?+%20/=" case
    // must come back as one value, with no extra keys.
    const QList<Case> cases {
        { QString(), true },
        { QStringLiteral("a&title=x#y?z+1 %20/="), true },
        { QString(200, QChar(0x4E2D)), true },
        { emoji.repeated(200), true },
        { QString(201, QChar(0x4E2D)), false },
        { QString(199, QLatin1Char('a')) + emoji.repeated(2), false },
    };
    int sent = 0;
    for (const Case& c : cases) {
        ToastCenter::instance().clearHistory();
        // true activates the window before the push, so the box can take focus as soon as it
        // appears.
        auto* screen = open(new IdreaViewController, true);
        EXPECT_TRUE(screen->textView()->hasFocus()) << "the box takes the keyboard at once";
        screen->textView()->setPlainText(c.text);
        screen->saveButton()->click();
        if (c.sent) {
            waitForReply(kIdea, ++sent);
            const RecordedRequest request = server->last(kIdea);
            EXPECT_EQ(request.queryKeys(), (QStringList { "userId", "ideaContent", "title" }));
            // The decoded value must equal the text exactly, which requires the client to
            // percent-encode '&', '#', '+', '%' and '='.
            EXPECT_EQ(request.queryValue("ideaContent"), c.text);
            EXPECT_EQ(request.queryValue("title"), QStringLiteral("意见反馈"));
            EXPECT_EQ(lastToast(), QStringLiteral("感谢您的反馈"));
        } else {
            EXPECT_EQ(lastToast(), QStringLiteral("意见反馈字数限制在200以内"));
            // A rejected text sends nothing, so the count stays at the running total.
            EXPECT_EQ(server->count(kIdea), sent);
        }
        EXPECT_EQ(nav->topViewController(), screen) << "the screen stays open";
        // After a send the box is cleared; a rejected text stays for editing.
        EXPECT_EQ(screen->textView()->toPlainText(), c.sent ? QString() : c.text) << "only a sent text goes";
        nav.reset();
    }

    // A server refusal with an empty message shows the generic toast and keeps the text.
    server->setJson(kIdea, R"({"code":"fail","message":""})");
    auto* screen = open(new IdreaViewController);
    screen->textView()->setPlainText(QStringLiteral("好"));
    screen->saveButton()->click();
    waitForReply(kIdea, ++sent);
    EXPECT_EQ(lastToast(), QStringLiteral("亲,网络不给力哦"));
    EXPECT_EQ(screen->textView()->toPlainText(), QStringLiteral("好"));
}

} // namespace
