/*
 * Implements the PushClient and PushChannelClient interfaces twice: local clients that only log
 * and answer with success, and fake clients that write each call to a journal and can be made to
 * fail. Answers to setTags and to the channel calls arrive through a zero-delay Scheduler single
 * shot, so they never run inside the call that asked for them. In the fakes, failNext counts down:
 * each call that finds it above zero fails and decrements it.
 */
#include "platform/PushClient.h"

#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <QUuid>

namespace
{
QString describeTags(const std::optional<QStringList>& tags)
{
    // Absent tags print as "none" and an empty list as "[]", so the journal tells the two apart.
    return tags ? QStringLiteral("[%1]").arg(tags->join(QLatin1Char(','))) : QStringLiteral("none");
}

QVariantMap channelResponse(int errorCode)
{
    // Channel replies carry only error_code; 0 means success.
    return { { QStringLiteral("error_code"), errorCode } };
}
} // namespace

LocalPushClient::LocalPushClient(const QString& appKey, QObject* parent)
    : PushClient(parent)
    , m_configured(!appKey.isEmpty())
{
}

void LocalPushClient::registerForRemoteNotificationTypes(int types, TokenCallback onToken)
{
    qCInfo(lcApp) << "push: registered for remote notifications, types" << types;
    // Without a callback no token is made.
    if (!onToken)
        return;
    // Two random UUIDs of 16 bytes each give a 32-byte token that differs on each call; it reaches
    // the callback on a later pass of the event loop.
    const QByteArray token = QUuid::createUuid().toRfc4122() + QUuid::createUuid().toRfc4122();
    Scheduler::instance().singleShot(0, this, [token, onToken] { onToken(token); });
}

void LocalPushClient::setupWithOption(const QVariantMap& launchOptions)
{
    Q_UNUSED(launchOptions);
    if (!m_configured)
        qCWarning(lcApp) << "push: no application key configured";
}

void LocalPushClient::registerDeviceToken(const QByteArray& deviceToken)
{
    qCInfo(lcApp) << "push: device token of" << deviceToken.size() << "bytes registered";
}

void LocalPushClient::handleRemoteNotification(const QVariantMap& payload)
{
    qCInfo(lcApp) << "push: notification handled with" << payload.size() << "keys";
}

void LocalPushClient::setTags(const std::optional<QStringList>& tags, const QString& alias, TagsAliasCallback callback)
{
    Scheduler::instance().singleShot(0, this, [tags, alias, callback] {
        if (callback)
            callback(0, tags.value_or(QStringList()), alias);
    });
}

void LocalPushClient::setBadgeNumber(int number)
{
    Q_UNUSED(number);
}

LocalPushChannelClient::LocalPushChannelClient(const QString& apiKey, QObject* parent)
    : PushChannelClient(parent)
    , m_configured(!apiKey.isEmpty())
{
}

void LocalPushChannelClient::setupWithOption(const QVariantMap& launchOptions)
{
    Q_UNUSED(launchOptions);
    if (!m_configured)
        qCWarning(lcApp) << "push channel: no API key configured";
}

void LocalPushChannelClient::registerDeviceToken(const QByteArray& deviceToken)
{
    Q_UNUSED(deviceToken);
}

void LocalPushChannelClient::answer(const QString& method, Completion completion)
{
    // method and completion are captured by value so they stay alive until the single shot runs.
    Scheduler::instance().singleShot(0, this, [method, completion] {
        if (completion)
            completion(method, channelResponse(0));
    });
}

void LocalPushChannelClient::bindChannel(Completion completion)
{
    answer(QStringLiteral("bind"), std::move(completion));
}

void LocalPushChannelClient::unbindChannel(Completion completion)
{
    answer(QStringLiteral("unbind"), std::move(completion));
}

void LocalPushChannelClient::setTag(const QString& tag, Completion completion)
{
    Q_UNUSED(tag);
    answer(QStringLiteral("set_tag"), std::move(completion));
}

void LocalPushChannelClient::delTag(const QString& tag, Completion completion)
{
    Q_UNUSED(tag);
    answer(QStringLiteral("del_tag"), std::move(completion));
}

FakePushClient::FakePushClient(PushJournal journal, QObject* parent)
    : PushClient(parent)
    , m_journal(std::move(journal))
{
}

void FakePushClient::registerForRemoteNotificationTypes(int types, TokenCallback onToken)
{
    m_journal->append(QStringLiteral("push.register %1").arg(types));
    // The fake never makes a token; it keeps the callback, replacing any earlier one, so a test
    // can call it whenever it chooses.
    tokenCallback = std::move(onToken);
}

void FakePushClient::setupWithOption(const QVariantMap& launchOptions)
{
    Q_UNUSED(launchOptions);
    m_journal->append(QStringLiteral("push.setup"));
}

void FakePushClient::registerDeviceToken(const QByteArray& deviceToken)
{
    // The token is written in hex so the journal line stays readable text.
    m_journal->append(QStringLiteral("push.token ") + QString::fromLatin1(deviceToken.toHex()));
}

void FakePushClient::handleRemoteNotification(const QVariantMap& payload)
{
    m_journal->append(QStringLiteral("push.handle"));
    handledPayloads.append(payload);
}

void FakePushClient::setTags(const std::optional<QStringList>& tags, const QString& alias, TagsAliasCallback callback)
{
    m_journal->append(QStringLiteral("push.setTags %1 alias=%2").arg(describeTags(tags), alias));
    // Each call is stamped with the scheduler's clock, so tests can check when calls happened.
    setTagsTimes.append(Scheduler::instance().now());
    // Example: with failNext 2, the first two calls report failureCode and the third reports 0.
    const int code = failNext > 0 ? failureCode : 0;
    if (failNext > 0)
        --failNext;
    Scheduler::instance().singleShot(0, this, [code, tags, alias, callback] {
        if (callback)
            callback(code, tags.value_or(QStringList()), alias);
    });
}

void FakePushClient::setBadgeNumber(int number)
{
    m_journal->append(QStringLiteral("push.badge %1").arg(number));
}

FakePushChannelClient::FakePushChannelClient(PushJournal journal, QObject* parent)
    : PushChannelClient(parent)
    , m_journal(std::move(journal))
{
}

void FakePushChannelClient::setupWithOption(const QVariantMap& launchOptions)
{
    Q_UNUSED(launchOptions);
    m_journal->append(QStringLiteral("channel.setup"));
}

void FakePushChannelClient::registerDeviceToken(const QByteArray& deviceToken)
{
    m_journal->append(QStringLiteral("channel.token ") + QString::fromLatin1(deviceToken.toHex()));
}

void FakePushChannelClient::answer(const QString& entry, const QString& method, Completion completion)
{
    // The journal entry is written at call time, before the completion is delivered.
    m_journal->append(entry);
    // Channel failures use this fixed code instead of a configurable one.
    const int code = failNext > 0 ? 30607 : 0;
    if (failNext > 0)
        --failNext;
    Scheduler::instance().singleShot(0, this, [method, code, completion] {
        if (completion)
            completion(method, channelResponse(code));
    });
}

void FakePushChannelClient::bindChannel(Completion completion)
{
    answer(QStringLiteral("channel.bind"), QStringLiteral("bind"), std::move(completion));
}

void FakePushChannelClient::unbindChannel(Completion completion)
{
    answer(QStringLiteral("channel.unbind"), QStringLiteral("unbind"), std::move(completion));
}

void FakePushChannelClient::setTag(const QString& tag, Completion completion)
{
    // The tag goes into the journal entry only; the method handed back is always "set_tag".
    answer(QStringLiteral("channel.setTag ") + tag, QStringLiteral("set_tag"), std::move(completion));
}

void FakePushChannelClient::delTag(const QString& tag, Completion completion)
{
    // Same as setTag: the journal records the tag, and the completion gets the fixed method
    // "del_tag".
    answer(QStringLiteral("channel.delTag ") + tag, QStringLiteral("del_tag"), std::move(completion));
}
