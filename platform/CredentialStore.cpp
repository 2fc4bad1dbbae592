#include "platform/CredentialStore.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

CredentialStore& CredentialStore::instance()
{
    static CredentialStore* store = new CredentialStore;
    return *store;
}

namespace
{
QString g_serviceName = QStringLiteral("com.kelmar.jwq.assessor");
}

QString CredentialStore::serviceName()
{
    return g_serviceName;
}

void CredentialStore::setServiceName(const QString& name)
{
    g_serviceName = name;
}

void CredentialStore::fallBackToMemory(const QString& reason)
{
    if (!m_persistent)
        return;
    m_persistent = false;
    qCWarning(lcStorage).noquote() << "no secret service reachable; credentials kept in memory for this process only:"
                                   << reason;
}

std::optional<QString> CredentialStore::read(const QString& key)
{
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;
    if (!m_persistent)
        return std::nullopt;

    waitForPendingWrites();
    QKeychain::ReadPasswordJob job(serviceName());
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    std::optional<QString> value;
    switch (job.error()) {
    case QKeychain::NoError:
        value = job.textData();
        break;
    case QKeychain::EntryNotFound:
        break;
    default:
        fallBackToMemory(job.errorString());
        break;
    }
    m_cache.insert(key, value);
    return value;
}

void CredentialStore::write(const QString& key, const std::optional<QString>& value)
{
    m_cache.insert(key, value);
    if (!m_persistent)
        return;
    QKeychain::Job* job = nullptr;
    if (value) {
        auto* w = new QKeychain::WritePasswordJob(serviceName(), this);
        w->setTextData(*value);
        job = w;
    } else {
        job = new QKeychain::DeletePasswordJob(serviceName(), this);
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    ++m_pending;
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* done) {
        --m_pending;
        const auto error = done->error();
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound && error != QKeychain::CouldNotDeleteEntry)
            fallBackToMemory(done->errorString());
    });
    job->start();
}

bool CredentialStore::waitForPendingWrites(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_pending > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
    return m_pending == 0;
}

void CredentialStore::dropCache()
{
    waitForPendingWrites();
    if (m_persistent)
        m_cache.clear();
}
