#pragma once

#include "platform/Scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class PushChannelClient;
class PushClient;
class PushSocket;
class QGuiApplication;
#include <QWidget>

// The application delegate: owns the one window and decides which of the two
// storyboards fills it, starts the platform clients, writes the version and
// default-sound records at launch, keeps the push alias and tag equal to the
// signed-in user's id, answers every push with the chosen sound and two
// app-wide notifications, and reports the user offline when the app quits.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    using RootFactory = std::function<QWidget*()>;

    static constexpr int kPushRetryMs = 10000;
    static constexpr int kTerminateWaitMs = 1000;
    static constexpr int kBackgroundTimeMs = 180000;
    static constexpr quint64 kInvalidBackgroundTask = 0;
    static constexpr int kWindowWidth = 320;
    static constexpr int kWindowHeight = 568;

    // Takes both clients.
    AppDelegate(PushClient* pushClient, PushChannelClient* channelClient, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the running app (the last one made); null when none.
    static AppDelegate* sharedDelegate();

    // The initial screen of the storyboard "Main" or "Login"; a null factory
    // restores the plain placeholder screen named after the storyboard.
    static void setRootFactory(const QString& storyboard, RootFactory factory);
    static QWidget* instantiateInitialScreen(const QString& storyboard);

    // Application life cycle.
    bool didFinishLaunchingWithOptions(const QVariantMap& launchOptions);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    void didReceiveRemoteNotification(const QVariantMap& userInfo);
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    // Sends the offline report and gives it up to kTerminateWaitMs to go out.
    void applicationWillTerminate();
    bool handleOpenURL(const QString& url);
    bool openURL(const QString& url, const QString& sourceApplication, const QVariant& annotation);

    // Maps the application's state changes and quit onto the hooks above.
    void attachToApplication(QGuiApplication* application);
    // Pushes delivered through the local socket `name` reach
    // didReceiveRemoteNotification.
    bool listenForPushes(const QString& name);
    // The socket the launch listens on, once the first frame is on screen.
    void setPushSocketName(const QString& name) { m_pushSocketName = name; }

    // Replaces the root screen by the initial screen of "Main" (YES) or
    // "Login" (NO) on the next turn of the event loop.
    void showStoryboardWithLogonState(bool logonState);

    void loginIn();
    void loginOut();
    void setAlias();
    void setAliasNil();
    void setPushTag();
    void tagsAliasCallback(int resCode, const QStringList& tags, const QString& alias);
    // Whether the bundle holds the sound file of exactly that name.
    static bool loadId(const QString& fileName);
    void requestUrlWithLocation(const QString& url);
    void updateDataLocation(const QVariant& result);
    void backgroundHandler();

    QWidget* window() const { return m_window; }
    QWidget* rootViewController() const { return m_root; }
    quint64 bgTask = kInvalidBackgroundTask;

private:
    // A refused push operation is retried as itself after kPushRetryMs. Each
    // client keeps at most one pending retry, the newest call's: a newer call
    // on the same client drops the pending retry, and the refusal of an older
    // call is not retried.
    struct Retries {
        quint64 generation = 0;
        std::function<void()> pending;
        Scheduler::TimerId timer = 0;
    };
    quint64 beginPushOperation(Retries& retries);
    void pushOperationFailed(Retries& retries, quint64 generation, std::function<void()> retry);

    void sendAlias(bool clear);
    void sendChannelTag(const QString& tag, bool remove);
    void sendChannelBinding(bool bind);
    // Starts a channel operation; its completion retries a refusal.
    std::function<void(const QString&, const QVariantMap&)> channelCompletion(std::function<void()> retry);

    void setRoot(QWidget* root);
    void waitForRequest(const QString& url, int timeoutMs);

    PushClient* m_push;
    PushChannelClient* m_channel;
    PushSocket* m_pushSocket = nullptr;
    QString m_pushSocketName;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_root;
    Retries m_aliasRetries;
    Retries m_channelRetries;
    quint64 m_lastBackgroundTask = kInvalidBackgroundTask;
    int m_applicationState = -1;
};
