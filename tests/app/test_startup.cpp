/*
 * Tests how AppDelegate starts up: which root screen it picks from the stored records, what it
 * writes back, how it registers and retries with the two push clients, how pushes from a local
 * socket, opened URLs and application state changes are handled, and how the photo chooser is
 * closed when its screen is taken away. StartupTest gives each test a fresh delegate built on two
 * fake push clients that append their calls, as text, to one shared journal. takeCalls empties
 * that journal so each step is checked on its own. DeferredStartTest wraps the test clock so it
 * can look at the app after every timer turn. It then judges from outside state which launch steps
 * have begun and in what order relative to the first painted frame.
 */
#include "app/AppDelegate.h"
#include "app/FirstFrame.h"
#include "app/MainViewController.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/RequestUrl.h"
#include "frame/UserLocationManager.h"
#include "frame/account_access/LoginViewController.h"
#include "orders/ZTGrabTableViewController.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/ImageLoader.h"
#include "platform/KeyboardManager.h"
#include "platform/LocationClient.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/PopupMenu.h"
#include "platform/PushClient.h"
#include "platform/SharingClient.h"
#include "platform/SystemSound.h"
#include "profile/PhotoUpload.h"
#include "profile/UserCenterViewController.h"
#include "settings/MusicTool.h"
#include "settings/SignOut.h"
#include "settings/VersionTool.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>

namespace
{
// The tests post and observe these names through NotificationCenter, so they only reach the app
// while the strings match the ones it uses.
const QString kLoginIn = QStringLiteral("kNSNotificationloginIn");
const QString kLoginOut = QStringLiteral("kNSNotificationLoginOut");
const QString kGrabRequest = QStringLiteral("kGrabRequest");
const QString kBackToHome = QStringLiteral("kBackToHomeViewController");

// Lists compared as one text, so a failure prints readably.
std::string joined(const QStringList& calls)
{
    // For example {"a", "b"} becomes "a | b", and an empty list becomes "", which is what tests
    // compare against when no call is expected.
    return calls.join(QStringLiteral(" | ")).toStdString();
}

// A record with a userId. The first test shows that launch then picks the Main root and sets the
// push alias and channel tag to "4711".
ZTUser fullUser()
{
    ZTUser user;
    user.userId = "4711";
    user.loginName = "13800138000";
    user.auditStat = "0";
    return user;
}

// Counts the paints of top-level windows.
struct WindowPaints : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only paints of top-level windows count, so a child widget repainting does not pass for
        // the first frame.
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            ++count;
        // Returning false leaves the paint to be delivered normally; the filter only watches.
        return false;
    }
};

// Each test gets its own delegate, fake push clients and sound, installed in SetUp and removed in
// TearDown, so no state carries from one test to the next.
class StartupTest : public AppTest
{
protected:
    // The sharing client is reset so a registration from an earlier test cannot satisfy this one.
    // Both fakes write into the same journal, so the journal keeps the order of calls across the
    // two clients.
    void SetUp() override
    {
        AppTest::SetUp();
        SharingClient::sharedClient().reset();
        SystemSound::setInstance(&sound);
        push = new FakePushClient(journal);
        channel = new FakePushChannelClient(journal);
        delegate = std::make_unique<AppDelegate>(push, channel);
        qApp->installEventFilter(&windowPaints);
    }

    // Undoes SetUp in reverse. It also sets the Main and Login root factories back to nullptr,
    // since some tests install their own.
    void TearDown() override
    {
        qApp->removeEventFilter(&windowPaints);
        delegate.reset();
        SystemSound::setInstance(nullptr);
        AppDelegate::setRootFactory(QStringLiteral("Main"), nullptr);
        AppDelegate::setRootFactory(QStringLiteral("Login"), nullptr);
        AppTest::TearDown();
    }

    // Launch as the platform would, then let the event loop turn twice. The paint check between
    // the turns proves that the second turn runs only after a frame is on screen.
    void launch()
    {
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
        advance(0); // the push clients' answers, and the first frame
        ASSERT_GT(windowPaints.count, 0);
        advance(0); // what waits for the first frame
    }

    // The calls made since the last look, and forget them.
    std::string takeCalls() { return joined(std::exchange(*journal, {})); }

    // Shared with both fakes. A test can replace the fakes and the delegate without losing the
    // journal.
    PushJournal journal = std::make_shared<QStringList>();
    FakePushClient* push = nullptr;
    FakePushChannelClient* channel = nullptr;
    FakeSystemSound sound;
    // Destroyed in TearDown before the sound instance and factories are cleared.
    std::unique_ptr<AppDelegate> delegate;
    WindowPaints windowPaints;
};
} // namespace

TEST_F(StartupTest, LaunchPicksTheRootWritesRecordsAndSetsPushIdentities)
{
    // Every launch makes these four calls in this order, whatever is stored. Only a full user adds
    // the alias and tag calls.
    const QStringList registration = { "push.register 7", "push.setup", "channel.setup", "push.badge 0" };
    ZTUser nameOnly;
    nameOnly.loginName = "13800138000";
    // "chosen" is kept as it is by launch. With nothing chosen, launch stores "fallback".
    const MusicModel chosen { QStringLiteral("叮当.wav"), QStringLiteral("3") };
    const MusicModel fallback { QStringLiteral("zentrel.wav"), QStringLiteral("0") };

    struct Case {
        const char* what;
        std::optional<ZTUser> stored;
        std::optional<MusicModel> sound;
        QString root;
        MusicModel soundAfter;
        QStringList pushCalls;
    };
    // Each case gives the stored user record and the stored sound, then lists the expected root,
    // stored sound and push calls.
    const Case cases[] = {
        { "no archive", std::nullopt, std::nullopt, "Login", fallback, registration },
        { "a login-name-only record", nameOnly, std::nullopt, "Login", fallback, registration },
        { "a full user", fullUser(), std::nullopt, "Main", fallback,
            registration + QStringList { "push.setTags none alias=4711", "channel.setTag 4711" } },
        { "a sound already chosen", std::nullopt, chosen, "Login", chosen, registration },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both archives are removed first, so each case starts from only what it stores itself.
        UsersTool::sharedUsersTool().deleteUser();
        QFile::remove(MusicTool::archivePath());
        if (c.stored)
            UsersTool::sharedUsersTool().addUser(*c.stored);
        // The memory copy must not decide the root: launch reads the archive.
        UsersTool::sharedUsersTool().setCurrentUserModel(fullUser());
        if (c.sound)
            MusicTool::sharedMusicTool().addMusic(*c.sound);
        versionCodeModel old;
        old.versionCode = "1.0";
        VersionTool::sharedVersionTool().addVersion(old);
        // A new journal, new fakes and a new delegate for every case, so the calls from one case's
        // launch do not mix with the next.
        journal->clear();
        push = new FakePushClient(journal);
        channel = new FakePushChannelClient(journal);
        delegate = std::make_unique<AppDelegate>(push, channel);

        launch();

        ASSERT_NE(delegate->rootViewController(), nullptr);
        EXPECT_EQ(delegate->rootViewController()->objectName(), c.root);
        EXPECT_EQ(delegate->rootViewController()->parentWidget(), delegate->window());
        EXPECT_TRUE(delegate->window()->isVisible());
        EXPECT_FALSE(delegate->window()->windowIcon().isNull()) << "the logo";
        EXPECT_EQ(VersionTool::sharedVersionTool().getUser()->versionCode, "1.6");
        EXPECT_EQ(MusicTool::sharedMusicTool().getMusic(), std::optional<MusicModel>(c.soundAfter));
        // Launch leaves the stored record in place: the login-name-only record is still there
        // afterwards, it just does not lead to Main.
        EXPECT_EQ(UsersTool::sharedUsersTool().getUser().has_value(), c.stored.has_value());
        EXPECT_EQ(takeCalls(), joined(c.pushCalls));
        // Accepted at once: nothing is retried.
        advance(60000);
        EXPECT_EQ(takeCalls(), "");
    }
    // Checked once after all cases: any launch enables the keyboard manager, starts the location
    // manager and registers the sharing client.
    EXPECT_TRUE(KeyboardManager::sharedManager().isEnabled());
    EXPECT_TRUE(LocationClient::isManagerStarted());
    EXPECT_TRUE(SharingClient::sharedClient().isRegistered());
}

// Switching roots is deferred to a later turn. The old tree is destroyed only when deferred
// deletes are flushed.
TEST_F(StartupTest, RootIsReplacedOnTheNextTurnByTheInstalledFactory)
{
    launch();
    QPointer<QWidget> login = delegate->rootViewController();
    ASSERT_EQ(login->objectName(), QStringLiteral("Login"));
    AppDelegate::setRootFactory(QStringLiteral("Main"), [] {
        auto* root = new QLabel(QStringLiteral("home"));
        root->setObjectName(QStringLiteral("MainViewController"));
        return root;
    });

    // The new root is not installed yet on return, so code after this call still sees the login
    // screen.
    delegate->showStoryboardWithLogonState(true);
    EXPECT_EQ(delegate->rootViewController(), login.data()) << "the caller's own code runs first";
    QCoreApplication::processEvents();
    // The QPointer goes null only once the posted deleteLater has run, which shows the old root
    // was released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(delegate->rootViewController(), nullptr);
    EXPECT_EQ(delegate->rootViewController()->objectName(), QStringLiteral("MainViewController"));
    EXPECT_TRUE(login.isNull()) << "the previous screen tree is dropped";

    // Going back to the logged-out state installs the login screen again and parents it inside the
    // delegate's window.
    delegate->showStoryboardWithLogonState(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->rootViewController()->objectName(), QStringLiteral("Login"));
    EXPECT_EQ(findWidget<QWidget>(delegate->window(), QStringLiteral("Login")), delegate->rootViewController());
}

// Sign-in, sign-out and a device token each drive both push clients. The expected call order is
// checked as one string.
TEST_F(StartupTest, SignInSignOutAndDeviceTokenDriveThePushClients)
{
    launch();
    takeCalls();
    // The user is stored after launch, so launch itself set no alias. The earlier takeCalls
    // dropped its registration calls.
    UsersTool::sharedUsersTool().addUser(fullUser());

    NotificationCenter::defaultCenter().post(kLoginIn);
    EXPECT_EQ(takeCalls(), joined(QStringList { "push.setTags none alias=4711", "channel.setTag 4711" }));

    // Sign-out empties the push alias, removes the user's channel tag and unbinds the channel.
    NotificationCenter::defaultCenter().post(kLoginOut);
    EXPECT_EQ(takeCalls(), joined(QStringList { "push.setTags none alias=", "channel.delTag 4711", "channel.unbind" }));

    ASSERT_TRUE(push->tokenCallback);
    // The two token bytes 0x0a and 0xbc appear as lowercase hex, "0abc", in both clients' calls,
    // the channel first.
    push->tokenCallback(QByteArray("\x0a\xbc", 2));
    EXPECT_EQ(takeCalls(), joined(QStringList { "channel.token 0abc", "channel.bind", "push.token 0abc" }));
    advance(60000);
    EXPECT_EQ(takeCalls(), "");
}

// The push client refuses the first three alias calls. Each refusal schedules a retry kPushRetryMs
// later, until the fourth call is accepted.
TEST_F(StartupTest, RefusedAliasIsRetriedEveryTenSecondsUntilAccepted)
{
    UsersTool::sharedUsersTool().addUser(fullUser());
    push->failNext = 3;
    launch();
    advance(120000);
    // Four calls: three refused plus the one accepted. Each gap between them is exactly
    // kPushRetryMs.
    ASSERT_EQ(push->setTagsTimes.size(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(push->setTagsTimes[i - 1].msecsTo(push->setTagsTimes[i]), AppDelegate::kPushRetryMs);
    EXPECT_EQ(journal->filter(QStringLiteral("push.setTags")),
        QStringList(4, QStringLiteral("push.setTags none alias=4711")));
    // The channel accepted its tag on the first try, so it was called only once.
    EXPECT_EQ(journal->filter(QStringLiteral("channel.setTag")).size(), 1);
}

TEST_F(StartupTest, FailedPushOperationsAreRetriedAsThemselves)
{
    UsersTool::sharedUsersTool().addUser(fullUser());
    launch();
    takeCalls();

    // Sign-in refused, then sign-out before the retry: the retry of the
    // alias is superseded, and nothing sets the leaving user's alias again.
    push->failNext = 1;
    NotificationCenter::defaultCenter().post(kLoginIn);
    // The first advance delivers the sign-in refusal at time T. The next moves to T+3000, still
    // before that retry would be due at T+10000.
    advance(0);
    advance(3000);
    push->failNext = 1;
    // Both channel calls of the sign-out, delTag and unbind, will be refused. The push client
    // refuses its empty alias.
    channel->failNext = 2;
    NotificationCenter::defaultCenter().post(kLoginOut);
    UsersTool::sharedUsersTool().deleteUser();
    UsersTool::sharedUsersTool().setCurrentUserModel(std::nullopt);
    advance(0);
    takeCalls();

    // One retry per client, 10 s after the failure, the newest refused call
    // repeated as it was: both channel calls were refused, only the unbinding
    // (the newer) is retried.
    advance(AppDelegate::kPushRetryMs - 1);
    // The clock now stands at T+12999. The sign-in retry due at T+10000 has not appeared, so the
    // sign-out refusal replaced it.
    EXPECT_EQ(takeCalls(), "");
    advance(1);
    // At T+13000 both retries fire. The channel repeats only its newest refused call.
    EXPECT_EQ(takeCalls(), joined(QStringList { "push.setTags none alias=", "channel.unbind" }));
    advance(60000);
    EXPECT_EQ(takeCalls(), "");

    // A refusal, then newer calls refused 4 s later before the retry: one
    // retry, of the newest call, 10 s after its refusal.
    channel->failNext = 3;
    delegate->setPushTag();
    advance(0);
    advance(4000);
    NotificationCenter::defaultCenter().post(kLoginOut);
    advance(0);
    takeCalls();
    // Counted from the sign-out refusal at 4000 ms. A retry counted from the first refusal at 0
    // would have come at 10000, inside this wait, and nothing shows.
    advance(AppDelegate::kPushRetryMs - 1);
    EXPECT_EQ(takeCalls(), "");
    advance(1);
    EXPECT_EQ(takeCalls(), joined(QStringList { "channel.unbind" }));
    advance(60000);
    EXPECT_EQ(takeCalls(), "");

    // A refusal that arrives after a newer request on the same alias or tag
    // is not retried: sign-in and sign-out both under way, the sign-in refused.
    UsersTool::sharedUsersTool().addUser(fullUser());
    push->failNext = 1;
    channel->failNext = 1;
    NotificationCenter::defaultCenter().post(kLoginIn);
    NotificationCenter::defaultCenter().post(kLoginOut);
    // Both notifications are posted before the loop turns, so the sign-in refusals arrive after
    // the sign-out calls for the same alias and tag were already made.
    advance(0);
    EXPECT_EQ(takeCalls(),
        joined(QStringList { "push.setTags none alias=4711", "channel.setTag 4711",
            "push.setTags none alias=", "channel.delTag 4711", "channel.unbind" }));
    // Neither refusal is retried, because a newer request on the same alias or tag came first.
    advance(60000);
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(StartupTest, PushThroughTheLocalSocketPlaysTheSoundAndPostsTwoNotifications)
{
    SocketFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("push"));
    // Listening starts before launch, and pushes arrive on a socket in the test's own folder.
    ASSERT_TRUE(delegate->listenForPushes(name));
    launch();

    QObject observer;
    QStringList seen;
    // Each notification records how many sounds had played when it arrived. This shows that the
    // sound comes before both notifications of the same push.
    for (const QString& n : { kGrabRequest, kBackToHome }) {
        NotificationCenter::defaultCenter().addObserver(&observer, n, [&seen, n, this](const QVariant&) {
            seen.append(QStringLiteral("%1 after %2 sound(s)").arg(n).arg(sound.played.size()));
        });
    }

    QLocalSocket first;
    QLocalSocket second;
    // Two connections, each sending one JSON payload ended by a newline.
    for (QLocalSocket* client : { &first, &second }) {
        client->connectToServer(name);
        client->write(R"({"aps":{"alert":"新订单","sound":"default"}})"
                      "\n");
    }
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 4; }));

    // With no chosen sound, the stored fallback "zentrel.wav" is played once per push.
    EXPECT_EQ(sound.played, QStringList(2, QStringLiteral("zentrel.wav")));
    EXPECT_EQ(seen,
        (QStringList { "kGrabRequest after 1 sound(s)", "kBackToHomeViewController after 1 sound(s)",
            "kGrabRequest after 2 sound(s)", "kBackToHomeViewController after 2 sound(s)" }));
    // Each payload also reaches the push client, parsed into a map that keeps its non-ASCII alert
    // text.
    ASSERT_EQ(push->handledPayloads.size(), 2);
    EXPECT_EQ(push->handledPayloads[0].value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert")),
        QStringLiteral("新订单"));

    // A chosen sound missing from the bundle plays nothing; the two
    // notifications still go out.
    MusicTool::sharedMusicTool().addMusic({ QStringLiteral("叮咚9.wav"), QStringLiteral("2") });
    seen.clear();
    sound.played.clear();
    // An empty payload still posts both notifications.
    delegate->didReceiveRemoteNotification({});
    EXPECT_EQ(sound.played, QStringList());
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(StartupTest, APushASignOutOrARootSwitchClosesThePhotoChooserAndItsQuestionWithTheirScreen)
{
    // The real screens are installed here, so the test drives the actual user center and photo
    // chooser.
    AppDelegate::setRootFactory(QStringLiteral("Main"), [] { return new MainViewController; });
    AppDelegate::setRootFactory(QStringLiteral("Login"), &LoginViewController::makeLoginStoryboard);
    UsersTool::sharedUsersTool().addUser(fullUser());
    launch();
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("face.png"));
    // A 60×60 image saved as PNG, for the chooser to pick.
    ASSERT_TRUE(QImage(60, 60, QImage::Format_RGB32).save(photo));
    // Counts visible alerts carrying the upload tag, which is the "upload this photo?" question.
    const auto uploadQuestions = [] {
        int count = 0;
        for (AlertView* alert : AlertView::openAlerts())
            count += alert->tag() == PhotoUpload::kAlertTag && alert->isVisible();
        return count;
    };

    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        { "a push",
            [&] {
                delegate->didReceiveRemoteNotification({ { QStringLiteral("aps"), QVariantMap {} } });
            } },
        { "a root switch", [&] { delegate->showStoryboardWithLogonState(true); } },
        { "a sign-out", [&] { SignOut::instance().signOut(); } },
    };
    // How far the user got before the screen was taken away.
    enum Open { Menu, Chooser, Question };
    const char* const openNames[] = { "the menu open", "the chooser open", "the question open" };
    for (const Case& c : cases) {
        for (const Open open : { Menu, Chooser, Question }) {
            SCOPED_TRACE(std::string(c.what) + ", " + openNames[open]);
            // A sign-out in an earlier round leaves the Login root, so the user is stored again
            // and Main is brought back first.
            if (!qobject_cast<MainViewController*>(delegate->rootViewController())) {
                UsersTool::sharedUsersTool().addUser(fullUser());
                delegate->showStoryboardWithLogonState(true);
                advance(0);
            }
            auto* root = qobject_cast<MainViewController*>(delegate->rootViewController());
            ASSERT_NE(root, nullptr);
            // The user's road: 个人中心 from the menu, the avatar, the library.
            root->pushMenuItem({ QStringLiteral("个人中心"), QIcon(), {} });
            auto* center = qobject_cast<UserCenterViewController*>(root->selectedViewController()->topViewController());
            ASSERT_NE(center, nullptr);
            ASSERT_TRUE(center->isVisible());
            // The avatar button opens a popup menu. Its action at index 1 opens the file chooser.
            center->iconBtn()->click();
            QPointer<QMenu> menu = PopupMenu::openMenu();
            ASSERT_TRUE(menu && menu->isVisible());
            QPointer<QFileDialog> dialog;
            if (open != Menu) {
                menu->actions()[1]->trigger();
                dialog = PhotoPicker::openDialog();
                ASSERT_TRUE(dialog && dialog->isVisible());
            }
            if (open == Question) {
                dialog->selectFile(photo);
                // Accepting with a chosen photo asks the upload question. The assertion checks
                // that exactly one is shown.
                static_cast<QDialog*>(dialog.data())->accept();
                ASSERT_EQ(uploadQuestions(), 1);
            }

            const QPointer<UserCenterViewController> screen(center);
            c.leave();
            // Waits out the sign-out's delay before returning to login, so all three ways of
            // leaving have finished.
            advance(SignOut::kReturnToLoginMs);
            EXPECT_TRUE(!screen || !screen->isVisible());
            EXPECT_TRUE(!menu || !menu->isVisible());
            EXPECT_TRUE(!dialog || !dialog->isVisible());
            EXPECT_EQ(uploadQuestions(), 0);
            // Whatever is left of the menu or the chooser can no longer ask.
            if (menu && open == Menu)
                menu->actions()[1]->trigger();
            EXPECT_TRUE(!PhotoPicker::openDialog() || !PhotoPicker::openDialog()->isVisible());
            // Accepting a chooser that is left over must not ask the question again.
            if (dialog && open == Chooser) {
                dialog->selectFile(photo);
                static_cast<QDialog*>(dialog.data())->accept();
            }
            EXPECT_EQ(uploadQuestions(), 0);
            // Flushing deferred deletes must destroy the chooser, and no upload may have reached
            // the server.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(dialog.isNull());
            EXPECT_EQ(server->count(QStringLiteral("upLoadImg.json")), 0);
        }
    }
    // Lets any pending network requests finish before TearDown.
    settleRequests();
}

TEST_F(StartupTest, OpenedUrlsGoToTheSharingClientExceptTheOwnHostOnTheOlderEntry)
{
    launch();
    const QString chat = AppSettings::instance().chatAppId + QStringLiteral("://oauth?code=1");
    // The app's own host is accepted on the older entry but not passed on, so the sharing client's
    // list stays empty.
    EXPECT_TRUE(delegate->handleOpenURL(QStringLiteral("zentrel://com.kelmar.jwq/start")));
    EXPECT_TRUE(SharingClient::sharedClient().handledUrls().isEmpty());
    EXPECT_TRUE(delegate->handleOpenURL(chat));
    // The same scheme with another host is refused.
    EXPECT_FALSE(delegate->handleOpenURL(QStringLiteral("zentrel://elsewhere/start")));
    // The newer entry, which also takes a source app, refuses the own host. The chat URL is passed
    // on by both entries, hence two entries in the list.
    EXPECT_FALSE(delegate->openURL(QStringLiteral("zentrel://com.kelmar.jwq/start"), QStringLiteral("x"), {}));
    EXPECT_TRUE(delegate->openURL(chat, QStringLiteral("x"), {}));
    EXPECT_EQ(SharingClient::sharedClient().handledUrls(), QStringList(2, chat));
}

TEST_F(StartupTest, LifeCycleHooks)
{
    launch();
    // The delegate follows the application's state signals from here on.
    delegate->attachToApplication(qGuiApp);
    takeCalls();

    // Becoming active resets the badge once. Going inactive makes no push call and starts no
    // background task.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(takeCalls(), "push.badge 0");
    EXPECT_EQ(delegate->bgTask, AppDelegate::kInvalidBackgroundTask);
    // Hiding starts a background task. Coming back leaves it running, and only kBackgroundTimeMs
    // later is it ended.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_NE(delegate->bgTask, AppDelegate::kInvalidBackgroundTask);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_NE(delegate->bgTask, AppDelegate::kInvalidBackgroundTask) << "returning does not end the task";
    advance(AppDelegate::kBackgroundTimeMs);
    EXPECT_EQ(delegate->bgTask, AppDelegate::kInvalidBackgroundTask);

    // Terminate: the offline report is on the wire before the hook returns.
    server->setJson(QStringLiteral("updatePersonLocation.json"), R"({"code":"success","message":""})");
    delegate->applicationWillTerminate();
    // With no current user the offline report is skipped entirely.
    EXPECT_EQ(server->count(QStringLiteral("updatePersonLocation.json")), 0) << "nobody signed in";
    UsersTool::sharedUsersTool().setCurrentUserModel(fullUser());
    delegate->applicationWillTerminate();
    ASSERT_EQ(server->count(QStringLiteral("updatePersonLocation.json")), 1);
    // The report carries user 4711 with zero coordinates and stat 0.
    EXPECT_EQ(QString::fromLatin1(server->last(QStringLiteral("updatePersonLocation.json")).rawQuery),
        QStringLiteral("userId=4711&longitude=0&latitude=0&stat=0"));
}

namespace
{
// The test's clock with a look after each timer it fires: every timer is
// one turn of the event loop.
class WatchedClock : public Scheduler
{
public:
    explicit WatchedClock(ManualClock& clock)
        : m_clock(clock)
    {
    }
    // Called after each fired callback. It is read when the timer fires, so it may be set after
    // timers were created.
    std::function<void()> afterTurn;

    // Each callback is wrapped so the look runs after it. Repeating timers get the look on every
    // firing.
    TimerId singleShot(int ms, QObject* context, Callback callback) override
    {
        return m_clock.singleShot(ms, context, watched(std::move(callback)));
    }
    TimerId repeating(int ms, QObject* context, Callback callback) override
    {
        return m_clock.repeating(ms, context, watched(std::move(callback)));
    }
    void cancel(TimerId id) override { m_clock.cancel(id); }
    bool isActive(TimerId id) const override { return m_clock.isActive(id); }
    QDateTime now() const override { return m_clock.now(); }

private:
    Callback watched(Callback callback)
    {
        return [this, callback = std::move(callback)] {
            callback();
            if (afterTurn)
                afterTurn();
        };
    }
    // A reference only, so the ManualClock must outlive this scheduler.
    ManualClock& m_clock;
};

// A launch of a stored, signed-in user onto the real root container, with
// the digests still in the secret service only (a fresh process), as seen
// from outside: what has started so far.
class DeferredStartTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // Timers created after this go through the wrapper. TearDown restores the plain clock.
        watchedClock = std::make_unique<WatchedClock>(clock->clock);
        Scheduler::setInstance(watchedClock.get());
        // An avatar address an earlier test found missing is not asked again.
        ImageLoader::instance().clearMemoryCache();
        LocationClient::setSourceFactory([](QObject* parent) { return new FakePositionSource(parent); });
        // The location manager's source must be the fake. Its start count here is the baseline for
        // the "position" step.
        source = qobject_cast<FakePositionSource*>(UserLocationManager::sharedInstance().locService->source());
        ASSERT_NE(source, nullptr);
        positionStarts = source->startCount();
        // Sign-in is answered with failure, so it cannot change the stored state while a test
        // runs.
        server->setJson(QStringLiteral("login.json"), R"({"code":"fail","message":"x"})");

        user = fullUser();
        user.loginPwd = "0123456789abcdef0123456789abcdef";
        UsersTool::sharedUsersTool().addUser(user);
        // The password is written through the old backend before the swap. The held backend then
        // answers nothing until answerReads.
        CredentialStore::instance().waitForPendingWrites();
        QFile::remove(MusicTool::archivePath());
        QFile::remove(VersionTool::archivePath());
        CredentialStore::instance().setBackend(std::make_unique<HeldCredentialBackend>(&reads));
        AppDelegate::setRootFactory(QStringLiteral("Main"), [] { return new MainViewController; });
        ASSERT_TRUE(pushDir.isValid());
        // Only the socket name is set, and nothing listens yet. The "push listener" step counts
        // once the socket file exists.
        delegate->setPushSocketName(pushDir.filePath(QStringLiteral("push")));
    }

    void TearDown() override
    {
        // Cleared first because the hook captures locals of the test that just ran.
        watchedClock->afterTurn = nullptr;
        Scheduler::setInstance(&clock->clock);
        // Reads still held are answered NotFound, so no credential callback is left waiting after
        // the test.
        for (auto& [key, done] : std::exchange(reads, {}))
            done(CredentialBackend::Result::NotFound, QString());
        settleRequests();
        StartupTest::TearDown();
        CredentialStore::instance().setBackend(nullptr);
    }

    void answerReads()
    {
        // Answers every held read: the password item with the user's password, any other key with
        // "pay".
        readsAnswered += int(reads.size());
        for (auto& [key, done] : std::exchange(reads, {}))
            done(CredentialBackend::Result::Found,
                key == UsersTool::kLoginPwdItem ? user.loginPwd.text() : QStringLiteral("pay"));
    }

    // The URL the silent sign-in requests, used to ask whether that task exists yet.
    QString loginUrl() const
    {
        return RequestUrl::service(QStringLiteral("login.json"),
            { { QStringLiteral("userName"), user.loginName.text() },
                { QStringLiteral("password"), user.loginPwd.text() } });
    }

    bool avatarAsked() const
    {
        // The avatar counts as asked if a reply for its address is in the ImageLoader's network
        // manager, or if the server recorded a picture request for this user with the icon code.
        const QUrl avatar(PictureAddress::url(user.userId.text(), PictureAddress::kIcon));
        if (const auto* network = ImageLoader::instance().findChild<QNetworkAccessManager*>()) {
            for (const QNetworkReply* reply : network->findChildren<QNetworkReply*>())
                if (reply->url() == avatar)
                    return true;
        }
        for (const RecordedRequest& request : server->requestsFor(QStringLiteral("DownPicServet")))
            if (request.queryValue(QStringLiteral("userId")) == user.userId.text()
                && request.queryValue(QStringLiteral("picCode")) == PictureAddress::kIcon)
                return true;
        return false;
    }

    // What has started, in the order the launch starts it.
    QStringList startedSteps() const
    {
        // Each step is judged by what it leaves behind. The list's order is fixed by these checks
        // and not by when each step started.
        const auto& manager = QFHttpManager::sharedManager();
        QStringList seen;
        if (VersionTool::sharedVersionTool().getUser())
            seen << "version record";
        // Counted once any credential read was made, even after answerReads emptied the list.
        if (!reads.empty() || readsAnswered > 0)
            seen << "digests";
        if (avatarAsked())
            seen << "avatar";
        if (manager.hasTask(loginUrl()) || server->count(QStringLiteral("login.json")) > 0)
            seen << "sign-in";
        // Compared with the baseline from SetUp, so earlier starts do not count.
        if (source->startCount() > positionStarts)
            seen << "position";
        if (manager.hasTask(RequestUrl::service(
                QStringLiteral("getVersionInfo.json"), { { QStringLiteral("type"), QStringLiteral("ios") } })))
            seen << "version check";
        if (QFileInfo::exists(pushDir.filePath(QStringLiteral("push"))))
            seen << "push listener";
        if (MusicTool::sharedMusicTool().getMusic())
            seen << "sound";
        return seen;
    }
    std::string started() const { return joined(startedSteps()); }

    std::unique_ptr<WatchedClock> watchedClock;
    ZTUser user;
    HeldCredentialBackend::Reads reads;
    int readsAnswered = 0;
    FakePositionSource* source = nullptr;
    int positionStarts = 0;
    SocketFolder pushDir;
};
} // namespace

// Launch without turning the event loop: only the first screen and its page request may exist yet.
TEST_F(DeferredStartTest, TheFirstFrameComesBeforeWhatItDoesNotShow)
{
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    // Only the first screen: the home page, asking for its grab list.
    ASSERT_NE(delegate->window()->findChild<ZTGrabTableViewController*>(), nullptr);
    // The home page already asks for page 1 of user 4711's grab list.
    EXPECT_TRUE(QFHttpManager::sharedManager().hasTask(ZTGrabTableViewController::pageUrl(QStringLiteral("4711"), 1)));
    EXPECT_EQ(started(), "");

    // Processing events paints the window, yet nothing deferred has started.
    QCoreApplication::processEvents();
    ASSERT_GT(windowPaints.count, 0) << "the first frame";
    EXPECT_EQ(started(), "") << "the frame goes on screen first";

    // One turn starts every step except sign-in. Two credential reads are then held.
    advance(0);
    EXPECT_EQ(started(), "version record | digests | avatar | position | version check | push listener | sound");
    ASSERT_EQ(reads.size(), 2u);

    // The silent sign-in waits for the digests.
    EXPECT_FALSE(QFHttpManager::sharedManager().hasTask(loginUrl()));
    // Answering the reads is what starts the silent sign-in.
    answerReads();
    EXPECT_TRUE(QFHttpManager::sharedManager().hasTask(loginUrl()));
}

TEST_F(DeferredStartTest, OnceTheFrameIsOnScreenEachStepStartsOnATurnOfItsOwnInOrder)
{
    // What each turn of the event loop started; the digests are answered
    // as soon as they are asked, so the sign-in is seen when it starts.
    QStringList turns;
    QStringList seen;
    // After each timer turn, the steps that are new since the last look are recorded as one entry.
    // The reads are answered at once, so sign-in can show on a later turn.
    watchedClock->afterTurn = [&] {
        QStringList fresh;
        for (const QString& step : startedSteps())
            if (!seen.contains(step))
                fresh << step;
        if (!fresh.isEmpty())
            turns << fresh.join(QStringLiteral(" + "));
        seen += fresh;
        answerReads();
    };
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    QCoreApplication::processEvents();
    ASSERT_GT(windowPaints.count, 0) << "the first frame";
    EXPECT_EQ(started(), "");

    advance(0);
    // Eight separate entries: each step began on a turn of its own. Two steps sharing a turn would
    // appear joined by " + ".
    EXPECT_EQ(joined(turns),
        "version record | digests | avatar | sign-in | position | version check | push listener | sound");
}

TEST_F(DeferredStartTest, AWindowThatNeverPaintsStartsTheRestAfterAWhile)
{
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    // The clock alone: no event is processed, so the window never paints.
    clock->clock.advance(FirstFrame::kLongestWaitMs - 1);
    EXPECT_EQ(started(), "");
    // At exactly kLongestWaitMs, with no paint counted, the waiting steps start anyway.
    clock->clock.advance(1);
    EXPECT_EQ(windowPaints.count, 0);
    EXPECT_EQ(started(), "version record | digests | avatar | position | version check | push listener | sound");
}
