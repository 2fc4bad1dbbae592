/*
 * Runs the app's life cycle around one window. At launch it registers the sign-in and sign-out
 * observers, shows the window and installs the first screen: "Login" if no stored user id exists,
 * otherwise "Main". Work that screen does not show is queued behind FirstFrame. The device token
 * goes to both push clients, and sign-in or sign-out sets or clears the alias and channel tag.
 * Each client's refused operations go through its own Retries record, so only the newest call is
 * retried. attachToApplication maps Qt state changes and quit onto the resign, background and
 * terminate hooks; terminate sends the offline report and briefly waits for it.
 */
#include "app/AppDelegate.h"

#include "app/FirstFrame.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/Request.h"
#include "foundation/util/StretchableImage.h"
#include "frame/RootSwitch.h"
#include "frame/UserLocationManager.h"
#include "platform/AppSettings.h"
#include "platform/CredentialStore.h"
#include "platform/KeyboardManager.h"
#include "platform/LocationClient.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/PushClient.h"
#include "platform/PushSocket.h"
#include "platform/Scheduler.h"
#include "platform/SharingClient.h"
#include "platform/SystemSound.h"
#include "platform/WindowHost.h"
#include "settings/MusicTool.h"
#include "settings/VersionTool.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace
{
const QString kLoginIn = QStringLiteral("kNSNotificationloginIn");
const QString kLoginOut = QStringLiteral("kNSNotificationLoginOut");
const QString kGrabRequest = QStringLiteral("kGrabRequest");
const QString kBackToHome = QStringLiteral("kBackToHomeViewController");
const QString kMain = QStringLiteral("Main");
const QString kLogin = QStringLiteral("Login");
// handleOpenURL accepts a URL whose host equals this text and does not pass it to the sharing
// client.
const QString kOwnHost = QStringLiteral("com.kelmar.jwq");
// Written as the version record at launch; the main screen's version check compares the server's
// version against that record.
const QString kAppVersion = QStringLiteral("1.6");
// Written as the chosen sound only when there is no music record or its name is empty.
const QString kDefaultSound = QStringLiteral("zentrel.wav");

// Set by every constructor and cleared only by the destructor of that same instance, so it names
// the most recently made delegate that still lives.
AppDelegate* g_delegate = nullptr;

QHash<QString, AppDelegate::RootFactory>& rootFactories()
{
    // Function-local static shared by all delegates and keyed by storyboard name; setRootFactory
    // with a null factory removes the entry.
    static QHash<QString, AppDelegate::RootFactory> factories;
    return factories;
}

// Stands in for a storyboard's first screen until the real one is installed.
QWidget* placeholderScreen(const QString& storyboard)
{
    // The caller owns the returned widget, which has no parent; the plain-text label shows the
    // storyboard name literally.
    auto* screen = new QWidget;
    screen->setObjectName(storyboard);
    auto* layout = new QVBoxLayout(screen);
    auto* label = new QLabel(storyboard, screen);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return screen;
}

// The user id of the stored record alone, without the in-memory fallback.
QString storedUserId()
{
    // Returns empty text when there is no stored record.
    const auto user = UsersTool::sharedUsersTool().getUser();
    return user ? user->userId.text() : QString();
}

} // namespace

AppDelegate::AppDelegate(PushClient* pushClient, PushChannelClient* channelClient, QObject* parent)
    : QObject(parent)
    , m_push(pushClient)
    , m_channel(channelClient)
{
    // The delegate takes ownership of both clients, so they must not be null and are deleted with
    // it.
    m_push->setParent(this);
    m_channel->setParent(this);
    g_delegate = this;
    // RootSwitch requests go to showStoryboardWithLogonState; the destructor clears this handler.
    RootSwitch::setHandler(this, [this](bool logonState) { showStoryboardWithLogonState(logonState); });
}

AppDelegate::~AppDelegate()
{
    // Clears the global only when no later delegate has replaced it.
    if (g_delegate == this)
        g_delegate = nullptr;
    RootSwitch::clearHandler(this);
    // A launch ended before its first frame leaves no read waiting.
    CredentialStore::instance().releaseReads();
    // A root installed while there was no window has no parent to take it.
    if (m_root && !m_root->parentWidget())
        delete m_root.data();
    // The root, when it sits in the window, is deleted along with the window.
    delete m_window.data();
}

AppDelegate* AppDelegate::sharedDelegate()
{
    return g_delegate;
}

void AppDelegate::setRootFactory(const QString& storyboard, RootFactory factory)
{
    if (factory)
        rootFactories().insert(storyboard, std::move(factory));
    else
        rootFactories().remove(storyboard);
}

QWidget* AppDelegate::instantiateInitialScreen(const QString& storyboard)
{
    // Example: "Main" with no registered factory, or with a factory that returns null, yields a
    // placeholder labelled "Main".
    const RootFactory factory = rootFactories().value(storyboard);
    QWidget* screen = factory ? factory() : nullptr;
    return screen ? screen : placeholderScreen(storyboard);
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    const AppSettings& settings = AppSettings::instance();
    auto& center = NotificationCenter::defaultCenter();
    // Both observers are keyed on this object and are set before anything in the launch could post
    // sign-in or sign-out.
    center.setObserver(this, kLoginIn, [this](const QVariant&) { loginIn(); });
    center.setObserver(this, kLoginOut, [this](const QVariant&) { loginOut(); });

    KeyboardManager::sharedManager().setEnable(true);

    // A failed start is only logged and the launch goes on.
    if (!LocationClient::startManager(settings.locationAccessKey))
        qCWarning(lcApp) << "manager start failed!";

    // The window is made once; a repeated launch call reuses and shows it again.
    if (!m_window) {
        m_window = WindowHost::makeAppWindow();
        m_window->setWindowTitle(QStringLiteral("评估师"));
        m_window->setWindowIcon(QIcon(imageWithName(QStringLiteral("logo.png"))));
    }
    m_window->show();
    m_window->activateWindow();

    // Before the first frame only what it shows: the stored user and the
    // first screen. The rest starts once the frame is on screen, in order.
    FirstFrame& firstFrame = FirstFrame::instance();
    // hold drops any earlier hold with its queued steps. The whenShown calls below run in the
    // order given: version record, digest release and secrets, push socket, default sound.
    firstFrame.hold(m_window);
    // The version check of the first screen compares against this record.
    firstFrame.whenShown(this, [] {
        versionCodeModel version;
        version.versionCode = kAppVersion;
        VersionTool::sharedVersionTool().addVersion(version);
    });
    // The stored user is read without its digests until then.
    CredentialStore::instance().holdReads();
    // Ends the hold placed on credential reads before the first screen was built. If the frame
    // never comes, the destructor releases it instead.
    firstFrame.whenShown(this, [] {
        CredentialStore::instance().releaseReads();
        UsersTool::loadSecrets();
    });
    // This checks the stored record only: the secrets are not yet loaded, but the user id alone
    // decides between "Login" and "Main".
    setRoot(instantiateInitialScreen(storedUserId().isEmpty() ? kLogin : kMain));

    SharingClient& sharing = SharingClient::sharedClient();
    sharing.registerApp(settings.shareAppKey);
    sharing.connectSinaWeibo(settings.microblogAppKey, settings.microblogAppSecret, settings.shareRedirectUrl);
    sharing.connectTencentWeibo(
        settings.secondMicroblogAppKey, settings.secondMicroblogAppSecret, settings.shareRedirectUrl);
    sharing.connectWeChat(settings.chatAppId);

    // A token that arrives after the delegate is gone is dropped.
    QPointer<AppDelegate> guard(this);
    m_push->registerForRemoteNotificationTypes(PushClient::kNotificationTypes, [guard](const QByteArray& token) {
        if (guard)
            guard->didRegisterForRemoteNotificationsWithDeviceToken(token);
    });
    m_push->setupWithOption(launchOptions);
    // The name must be set before this call (see setPushSocketName). The step is skipped if the
    // delegate, its context, is gone by then.
    if (!m_pushSocketName.isEmpty())
        firstFrame.whenShown(this, [this] { listenForPushes(m_pushSocketName); });

    firstFrame.whenShown(this, [] {
        const auto music = MusicTool::sharedMusicTool().getMusic();
        if (!music || music->musicName.isEmpty())
            MusicTool::sharedMusicTool().addMusic({ kDefaultSound, QStringLiteral("0") });
    });

    m_channel->setupWithOption(launchOptions);

    // The badge is cleared at launch, as it is whenever the app stops being active.
    m_push->setBadgeNumber(0);

    // Alias and tag are set here only for a stored user; otherwise the sign-in notification sets
    // them later.
    if (!storedUserId().isEmpty()) {
        setAlias();
        setPushTag();
    }
    return true;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    // The channel gets the token and a bind request before the push client gets the token.
    m_channel->registerDeviceToken(deviceToken);
    sendChannelBinding(true);
    m_push->registerDeviceToken(deviceToken);
}

bool AppDelegate::loadId(const QString& fileName)
{
    return SystemSound::exists(fileName);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& userInfo)
{
    const auto music = MusicTool::sharedMusicTool().getMusic();
    // With no music record the name is empty and goes to loadId as such.
    const QString sound = music ? music->musicName.text() : QString();
    if (loadId(sound))
        SystemSound::instance().play(sound);
    m_push->handleRemoteNotification(userInfo);
    auto& center = NotificationCenter::defaultCenter();
    // Both are posted after the sound and the push client's handling; the main screen answers the
    // second by selecting its first section.
    center.post(kGrabRequest);
    center.post(kBackToHome);
}

void AppDelegate::applicationWillResignActive()
{
    m_push->setBadgeNumber(0);
}

void AppDelegate::applicationDidEnterBackground()
{
    backgroundHandler();
}

void AppDelegate::backgroundHandler()
{
    // The desktop grants background time freely; the task still ends when
    // its time is up, as it would on the phone.
    const quint64 task = ++m_lastBackgroundTask;
    // Each call gets a new task id, and a timer ends the task only if no later call replaced it.
    // Example: calls at 0 s and 60 s give tasks 1 and 2. The first timer, at 180 s, sees 2 and
    // leaves it; the second, at 240 s, resets it to kInvalidBackgroundTask. Ids start at 1, so
    // they never equal that value.
    bgTask = task;
    Scheduler::instance().singleShot(kBackgroundTimeMs, this, [this, task] {
        if (bgTask == task)
            bgTask = kInvalidBackgroundTask;
    });
}

void AppDelegate::applicationWillTerminate()
{
    const QString userId = UserLocationManager::signedInUserId();
    // Nobody signed in: sign-out has already reported the user offline.
    if (userId.isEmpty())
        return;
    const QString url = UserLocationManager::offlineReportUrl(userId);
    requestUrlWithLocation(url);
    // Blocks for at most kTerminateWaitMs (1000 ms) so the report can leave before the process
    // ends.
    waitForRequest(url, kTerminateWaitMs);
}

void AppDelegate::waitForRequest(const QString& url, int timeoutMs)
{
    auto& manager = QFHttpManager::sharedManager();
    // Nothing to wait for when the request has already finished or was never registered under this
    // url.
    if (!manager.isPending(url))
        return;
    // The app is quitting, so nothing else waits on this loop; it ends with
    // the reply or failure, or after `timeoutMs` at the latest.
    QEventLoop loop;
    // The timer is parented to the loop, so it cannot fire once the loop is gone.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Every finished reply triggers a check, but only this url's completion ends the loop. The
    // queued connection makes the check see the state left after the finished signal's direct
    // handlers have run.
    connect(
        manager.network(), &QNetworkAccessManager::finished, &loop,
        [&loop, &manager, url] {
            if (!manager.isPending(url))
                loop.quit();
        },
        Qt::QueuedConnection);
    loop.exec();
}

bool AppDelegate::handleOpenURL(const QString& url)
{
    // TolerantMode parses loosely written URLs instead of rejecting them.
    if (QUrl(url, QUrl::TolerantMode).host() == kOwnHost)
        return true;
    return SharingClient::sharedClient().handleOpenURL(url, this);
}

bool AppDelegate::openURL(const QString& url, const QString& sourceApplication, const QVariant& annotation)
{
    return SharingClient::sharedClient().handleOpenURL(url, sourceApplication, annotation, this);
}

void AppDelegate::attachToApplication(QGuiApplication* application)
{
    // The starting state is stored so the first change is compared against it.
    m_applicationState = int(application->applicationState());
    connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Example: Active → Hidden runs both hooks, Inactive → Suspended runs only the background
        // hook, and Hidden → Suspended runs neither.
        const auto isBackground = [](int s) { return s == Qt::ApplicationHidden || s == Qt::ApplicationSuspended; };
        const int previous = std::exchange(m_applicationState, int(state));
        if (previous == Qt::ApplicationActive && state != Qt::ApplicationActive)
            applicationWillResignActive();
        if (isBackground(state) && !isBackground(previous))
            applicationDidEnterBackground();
    });
    connect(application, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

bool AppDelegate::listenForPushes(const QString& name)
{
    // The socket is made and connected once; a later call listens again on the same socket.
    if (!m_pushSocket) {
        m_pushSocket = new PushSocket(this);
        connect(m_pushSocket, &PushSocket::notificationReceived, this, &AppDelegate::didReceiveRemoteNotification);
    }
    return m_pushSocket->listen(name);
}

void AppDelegate::showStoryboardWithLogonState(bool logonState)
{
    const QString storyboard = logonState ? kMain : kLogin;
    // Queued, so the screens are swapped on a later turn of the event loop, outside the caller's
    // own call chain.
    QMetaObject::invokeMethod(
        this,
        [this, storyboard] {
            setRoot(instantiateInitialScreen(storyboard));
            // The window is only shown and raised when it is not already the key window.
            if (m_window && WindowHost::keyWindow() != m_window) {
                m_window->show();
                m_window->raise();
                m_window->activateWindow();
            }
        },
        Qt::QueuedConnection);
}

void AppDelegate::setRoot(QWidget* root)
{
    // The old root is hidden and detached at once but deleted only later, so code still running
    // inside it can return first.
    if (QWidget* old = m_root.data()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_root = root;
    // With no window the new root stays without a parent; the destructor deletes it in that case.
    // The window must have a layout.
    if (m_window && root) {
        root->setParent(m_window);
        m_window->layout()->addWidget(root);
        root->show();
    }
}

void AppDelegate::loginIn()
{
    setAlias();
    setPushTag();
}

void AppDelegate::loginOut()
{
    // The id is read before anything is cleared, and the tag removed is that id.
    const QString userId = UserLocationManager::signedInUserId();
    setAliasNil();
    // Both channel calls share m_channelRetries. The unbind starts a newer generation, so only the
    // unbind's refusal is retried, not the tag removal's.
    sendChannelTag(userId, true);
    sendChannelBinding(false);
}

void AppDelegate::setAlias()
{
    sendAlias(false);
}

void AppDelegate::setAliasNil()
{
    sendAlias(true);
}

void AppDelegate::setPushTag()
{
    sendChannelTag(UserLocationManager::signedInUserId(), false);
}

void AppDelegate::tagsAliasCallback(int resCode, const QStringList& tags, const QString& alias)
{
    Q_UNUSED(tags);
    Q_UNUSED(alias);
    // Code 0 means accepted; any other code is logged and, through sendAlias, retried.
    if (resCode != 0)
        qCInfo(lcApp) << "push: alias refused with code" << resCode;
}

void AppDelegate::sendAlias(bool clear)
{
    // Starts a new alias generation and drops any pending alias retry.
    const quint64 generation = beginPushOperation(m_aliasRetries);
    // With no user id the alias is the empty text.
    const QString alias = clear ? QString() : UserLocationManager::signedInUserId();
    QPointer<AppDelegate> guard(this);
    m_push->setTags(std::nullopt, alias,
        [guard, generation, clear](int resCode, const QStringList& tags, const QString& answeredAlias) {
            if (!guard)
                return;
            guard->tagsAliasCallback(resCode, tags, answeredAlias);
            if (resCode != 0) {
                AppDelegate* self = guard.data();
                // The retry calls sendAlias again with the same flag, so a non-clearing retry
                // reads the signed-in user id at that later time.
                self->pushOperationFailed(self->m_aliasRetries, generation, [self, clear] { self->sendAlias(clear); });
            }
        });
}

void AppDelegate::sendChannelTag(const QString& tag, bool remove)
{
    // The tag and flag are captured by value, so a retry resends the same tag even if the user has
    // changed.
    auto completion = channelCompletion([this, tag, remove] { sendChannelTag(tag, remove); });
    if (remove)
        m_channel->delTag(tag, completion);
    else
        m_channel->setTag(tag, completion);
}

void AppDelegate::sendChannelBinding(bool bind)
{
    auto completion = channelCompletion([this, bind] { sendChannelBinding(bind); });
    if (bind)
        m_channel->bindChannel(completion);
    else
        m_channel->unbindChannel(completion);
}

std::function<void(const QString&, const QVariantMap&)> AppDelegate::channelCompletion(std::function<void()> retry)
{
    // The generation is taken before the channel call starts, so any later channel call makes this
    // completion's refusal stale.
    const quint64 generation = beginPushOperation(m_channelRetries);
    QPointer<AppDelegate> guard(this);
    return [guard, generation, retry](const QString& method, const QVariantMap& response) {
        // A reply without error_code reads as 0 and counts as success.
        if (!guard || response.value(QStringLiteral("error_code")).toInt() == 0)
            return;
        qCInfo(lcApp).noquote() << "push channel:" << method << "refused";
        guard->pushOperationFailed(guard->m_channelRetries, generation, retry);
    };
}

quint64 AppDelegate::beginPushOperation(Retries& retries)
{
    // Order matters: drop the pending retry, cancel its timer, then return the bumped generation
    // that marks the new call.
    retries.pending = nullptr;
    Scheduler::instance().cancel(retries.timer);
    retries.timer = 0;
    return ++retries.generation;
}

void AppDelegate::pushOperationFailed(Retries& retries, quint64 generation, std::function<void()> retry)
{
    if (retries.generation != generation)
        return; // a newer call on this client has been made since
    // Example: an alias refused at 0 s schedules a retry for 10 s. A sign-out at 5 s calls
    // sendAlias(true), which cancels that retry, and the old call's later refusal sees a
    // mismatched generation and is ignored.
    retries.pending = std::move(retry);
    Scheduler& scheduler = Scheduler::instance();
    scheduler.cancel(retries.timer);
    // The lambda holds a reference to a member of this, and the timer's context is this. Pending
    // is emptied before it runs, so the retry's own beginPushOperation finds nothing left to drop.
    retries.timer = scheduler.singleShot(kPushRetryMs, this, [&retries] {
        retries.timer = 0;
        if (auto run = std::exchange(retries.pending, nullptr))
            run();
    });
}

void AppDelegate::requestUrlWithLocation(const QString& url)
{
    // The reply goes to updateDataLocation.
    Request::get(
        this, url, UserLocationManager::kRequestType, [this](const QVariant& result) { updateDataLocation(result); });
}

void AppDelegate::updateDataLocation(const QVariant& result)
{
    // The offline report's outcome changes nothing.
    const CodeModel reply = result.value<CodeModel>();
    // A refused report is only logged.
    if (!reply.isSuccess())
        qCInfo(lcApp) << "offline report not accepted";
}
