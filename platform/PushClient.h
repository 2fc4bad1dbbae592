#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// The two push-notification services the app is registered with. Neither has
// a desktop counterpart: the local clients accept every call and answer
// success; a received push reaches the running app through PushSocket.

// The first push service: remote-notification registration, an alias (and
// tags) per device, the device token and the hand-off of a received push.
class PushClient : public QObject
{
    Q_OBJECT
public:
    // Badge, sound and alert.
    static constexpr int kNotificationTypes = 7;

    // resCode 0 is success; any other code means the service refused.
    using TagsAliasCallback = std::function<void(int resCode, const QStringList& tags, const QString& alias)>;
    using TokenCallback = std::function<void(const QByteArray& deviceToken)>;

    using QObject::QObject;

    // The token arrives later through `onToken`.
    virtual void registerForRemoteNotificationTypes(int types, TokenCallback onToken) = 0;
    virtual void setupWithOption(const QVariantMap& launchOptions) = 0;
    virtual void registerDeviceToken(const QByteArray& deviceToken) = 0;
    virtual void handleRemoteNotification(const QVariantMap& payload) = 0;
    // Tags left unset when none; the answer comes asynchronously.
    virtual void setTags(const std::optional<QStringList>& tags, const QString& alias, TagsAliasCallback callback) = 0;
    // The application icon's badge.
    virtual void setBadgeNumber(int number) = 0;
};

// The second push service: a channel bound with the device token, and tags.
// Every call is answered with the method's name and a response whose
// "error_code" is 0 on success.
class PushChannelClient : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const QString& method, const QVariantMap& response)>;

    using QObject::QObject;

    virtual void setupWithOption(const QVariantMap& launchOptions) = 0;
    virtual void registerDeviceToken(const QByteArray& deviceToken) = 0;
    virtual void bindChannel(Completion completion) = 0;
    virtual void unbindChannel(Completion completion) = 0;
    virtual void setTag(const QString& tag, Completion completion) = 0;
    virtual void delTag(const QString& tag, Completion completion) = 0;
};

// Desktop stand-ins: every call succeeds (answered on the next turn of the
// event loop); the device token is a random one per launch.
class LocalPushClient : public PushClient
{
    Q_OBJECT
public:
    explicit LocalPushClient(const QString& appKey, QObject* parent = nullptr);
    void registerForRemoteNotificationTypes(int types, TokenCallback onToken) override;
    void setupWithOption(const QVariantMap& launchOptions) override;
    void registerDeviceToken(const QByteArray& deviceToken) override;
    void handleRemoteNotification(const QVariantMap& payload) override;
    void setTags(const std::optional<QStringList>& tags, const QString& alias, TagsAliasCallback callback) override;
    void setBadgeNumber(int number) override;

private:
    bool m_configured;
};

class LocalPushChannelClient : public PushChannelClient
{
    Q_OBJECT
public:
    explicit LocalPushChannelClient(const QString& apiKey, QObject* parent = nullptr);
    void setupWithOption(const QVariantMap& launchOptions) override;
    void registerDeviceToken(const QByteArray& deviceToken) override;
    void bindChannel(Completion completion) override;
    void unbindChannel(Completion completion) override;
    void setTag(const QString& tag, Completion completion) override;
    void delTag(const QString& tag, Completion completion) override;

private:
    void answer(const QString& method, Completion completion);
    bool m_configured;
};

// Fakes for tests: both write to one shared journal, so the order of calls
// across the two clients can be checked. Answers come through the scheduler
// (0 ms), so a manual clock decides when they arrive; each client fails its
// next `failNext` answers with `failureCode`.
using PushJournal = std::shared_ptr<QStringList>;

class FakePushClient : public PushClient
{
    Q_OBJECT
public:
    explicit FakePushClient(PushJournal journal, QObject* parent = nullptr);
    void registerForRemoteNotificationTypes(int types, TokenCallback onToken) override;
    void setupWithOption(const QVariantMap& launchOptions) override;
    void registerDeviceToken(const QByteArray& deviceToken) override;
    void handleRemoteNotification(const QVariantMap& payload) override;
    void setTags(const std::optional<QStringList>& tags, const QString& alias, TagsAliasCallback callback) override;
    void setBadgeNumber(int number) override;

    int failNext = 0;
    int failureCode = 6002;
    // Scheduler time of every setTags call.
    QList<QDateTime> setTagsTimes;
    QList<QVariantMap> handledPayloads;
    TokenCallback tokenCallback;

private:
    PushJournal m_journal;
};

class FakePushChannelClient : public PushChannelClient
{
    Q_OBJECT
public:
    explicit FakePushChannelClient(PushJournal journal, QObject* parent = nullptr);
    void setupWithOption(const QVariantMap& launchOptions) override;
    void registerDeviceToken(const QByteArray& deviceToken) override;
    void bindChannel(Completion completion) override;
    void unbindChannel(Completion completion) override;
    void setTag(const QString& tag, Completion completion) override;
    void delTag(const QString& tag, Completion completion) override;

    int failNext = 0;

private:
    void answer(const QString& entry, const QString& method, Completion completion);
    PushJournal m_journal;
};
