/*
 * Keeps small secrets in an in-process cache in front of an asynchronous backend, QtKeychain
 * unless tests set another. A read is started by preload or by a cache miss, recorded in m_reads,
 * and lands in m_cache. Each backend call is a job with a time-out timer in m_jobs; whichever
 * comes first, answer or time-out, removes the job, and the other is then ignored. A failure or
 * time-out switches the store to memory only for the rest of the process, and ready is emitted
 * whenever m_reads becomes empty.
 */
#include "platform/CredentialStore.h"

#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace
{
QString g_serviceName = QStringLiteral("com.kelmar.jwq.assessor");

class KeychainBackend : public CredentialBackend
{
public:
    void read(const QString& service, const QString& key, Done done) override
    {
        auto* job = new QKeychain::ReadPasswordJob(service);
        // Without the secret service the job fails instead of storing elsewhere; the store then
        // keeps values in memory.
        job->setInsecureFallback(false);
        job->setKey(key);
        run(job, [done](QKeychain::Job* finished) {
            const auto error = finished->error();
            if (error == QKeychain::NoError)
                done(Result::Found, static_cast<QKeychain::ReadPasswordJob*>(finished)->textData());
            else if (error == QKeychain::EntryNotFound)
                done(Result::NotFound, QString());
            else
                done(Result::Failed, finished->errorString());
        });
    }

    void write(const QString& service, const QString& key, const std::optional<QString>& value, Done done) override
    {
        QKeychain::Job* job = nullptr;
        if (value) {
            auto* w = new QKeychain::WritePasswordJob(service);
            w->setTextData(*value);
            job = w;
        } else {
            job = new QKeychain::DeletePasswordJob(service);
        }
        job->setInsecureFallback(false);
        job->setKey(key);
        run(job, [done](QKeychain::Job* finished) {
            const auto error = finished->error();
            // Removing an item that is not there is no failure.
            if (error == QKeychain::NoError || error == QKeychain::EntryNotFound
                || error == QKeychain::CouldNotDeleteEntry)
                done(Result::Found, QString());
            else
                done(Result::Failed, finished->errorString());
        });
    }

private:
    // The job deletes itself after it finishes, and the handler is connected with the job as its
    // context.
    static void run(QKeychain::Job* job, std::function<void(QKeychain::Job*)> finished)
    {
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, job, std::move(finished));
        job->start();
    }
};
} // namespace

CredentialStore& CredentialStore::instance()
{
    // Allocated once and never freed, so the store lives until the process exits.
    static CredentialStore* store = new CredentialStore;
    return *store;
}

CredentialStore::CredentialStore()
    : m_backend(std::make_unique<KeychainBackend>())
{
}

CredentialStore::~CredentialStore() = default;

QString CredentialStore::serviceName()
{
    return g_serviceName;
}

void CredentialStore::setServiceName(const QString& name)
{
    g_serviceName = name;
}

void CredentialStore::setBackend(std::unique_ptr<CredentialBackend> backend)
{
    // Cancelling every timer keeps a time-out of the old backend from switching the new one to
    // memory; the epoch bump makes the old backend's late answers do nothing.
    for (const quint64 timer : std::as_const(m_jobs))
        Scheduler::instance().cancel(timer);
    m_jobs.clear();
    m_reads.clear();
    m_cache.clear();
    m_persistent = true;
    m_readsHeld = false;
    ++m_epoch;
    m_backend = backend ? std::move(backend) : std::make_unique<KeychainBackend>();
}

void CredentialStore::fallBackToMemory(const QString& reason)
{
    // Only the first switch logs; later failures are silent.
    if (!m_persistent)
        return;
    m_persistent = false;
    qCWarning(lcStorage).noquote() << "no secret service reachable; credentials kept in memory for this process only:"
                                   << reason;
}

quint64 CredentialStore::startJob()
{
    // Job numbers start at 1, which leaves 0 free to mark a held read in m_reads.
    const quint64 job = m_nextJob++;
    // A secret service that never answers is no secret service.
    m_jobs.insert(job, Scheduler::instance().singleShot(kTimeoutMs, this, [this, job] {
        // The job already answered, so this time-out does nothing.
        if (!m_jobs.remove(job))
            return;
        fallBackToMemory(QStringLiteral("no answer within %1 ms").arg(kTimeoutMs));
        for (auto it = m_reads.begin(); it != m_reads.end();) {
            if (it.value() == job) {
                // Each key this job was reading is cached as absent, so a later read() does not
                // start it again.
                m_cache.insert(it.key(), std::nullopt);
                it = m_reads.erase(it);
            } else {
                ++it;
            }
        }
        notifyIfReady();
    }));
    return job;
}

// False when the job already timed out (or belongs to an earlier backend).
bool CredentialStore::finishJob(quint64 job)
{
    const auto it = m_jobs.constFind(job);
    if (it == m_jobs.constEnd())
        return false;
    Scheduler::instance().cancel(it.value());
    m_jobs.erase(it);
    return true;
}

void CredentialStore::notifyIfReady()
{
    if (m_reads.isEmpty())
        Q_EMIT ready();
}

void CredentialStore::preload(const QStringList& keys)
{
    // In memory-only mode nothing is read: a key never written stays uncached and read() keeps
    // returning nullopt.
    if (!m_persistent)
        return;
    for (const QString& key : keys) {
        if (m_cache.contains(key) || m_reads.contains(key))
            continue;
        // A held key gets job 0, which already counts as under way for isLoading.
        if (m_readsHeld)
            m_reads.insert(key, 0);
        else
            startRead(key);
    }
}

void CredentialStore::holdReads()
{
    m_readsHeld = true;
}

void CredentialStore::releaseReads()
{
    // Releasing when nothing is held does nothing.
    if (!std::exchange(m_readsHeld, false))
        return;
    QStringList waiting;
    for (auto it = m_reads.cbegin(); it != m_reads.cend(); ++it)
        if (it.value() == 0)
            waiting << it.key();
    for (const QString& key : std::as_const(waiting)) {
        if (m_persistent) {
            startRead(key);
        } else {
            // Fallen back to memory meanwhile: nothing more to read.
            m_reads.remove(key);
            m_cache.insert(key, std::nullopt);
        }
    }
    // When reads were started, their answers emit ready; here the waiting keys were just removed,
    // so the check must happen now.
    if (!m_persistent)
        notifyIfReady();
}

void CredentialStore::startRead(const QString& key)
{
    const quint64 job = startJob();
    m_reads.insert(key, job);
    const quint64 epoch = m_epoch;
    m_backend->read(
        serviceName(), key, [this, key, job, epoch](CredentialBackend::Result result, const QString& valueOrError) {
            // Answers from a replaced backend or from a job that already timed out are dropped.
            if (epoch != m_epoch || !finishJob(job))
                return;
            // A write while the read was under way holds the newer value.
            if (m_reads.value(key) == job) {
                m_reads.remove(key);
                if (result == CredentialBackend::Result::Failed)
                    fallBackToMemory(valueOrError);
                m_cache.insert(key,
                    result == CredentialBackend::Result::Found ? std::optional<QString>(valueOrError) : std::nullopt);
            }
            // Runs after every accepted answer, so ready fires once the last key lands.
            notifyIfReady();
        });
}

void CredentialStore::whenReady(QObject* context, std::function<void()> done)
{
    if (!isLoading()) {
        done();
        return;
    }
    // The shared connection lets the lambda disconnect itself, so `done` runs at most once;
    // connecting with `context` drops it if that object is destroyed first.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &CredentialStore::ready, context, [connection, done] {
        QObject::disconnect(*connection);
        done();
    });
}

// Example: the first read("a") starts a job and returns nullopt; after a NotFound answer the cache
// holds nullopt, and later reads return it without asking again.
std::optional<QString> CredentialStore::read(const QString& key)
{
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;
    preload({ key });
    return std::nullopt;
}

void CredentialStore::write(const QString& key, const std::optional<QString>& value)
{
    // The cache changes first, so read() sees the new value at once even if the backend write
    // later fails.
    m_cache.insert(key, value);
    // A read under way for this key is dropped: its answer would be older than this value.
    if (m_reads.remove(key))
        notifyIfReady();
    if (!m_persistent)
        return;
    const quint64 job = startJob();
    const quint64 epoch = m_epoch;
    m_backend->write(
        serviceName(), key, value, [this, job, epoch](CredentialBackend::Result result, const QString& error) {
            if (epoch != m_epoch || !finishJob(job))
                return;
            if (result == CredentialBackend::Result::Failed)
                fallBackToMemory(error);
        });
}

bool CredentialStore::waitForPendingWrites(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // m_jobs holds read jobs as well as writes, so this waits for both; each pass blocks at most
    // 50 ms.
    while (!m_jobs.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
    return m_jobs.isEmpty();
}

void CredentialStore::dropCache()
{
    // Pending writes finish first, so the reads that follow see the values just written.
    waitForPendingWrites();
    if (!m_persistent)
        return;
    const QStringList keys = m_cache.keys();
    m_cache.clear();
    preload(keys);
    waitForPendingWrites();
}
