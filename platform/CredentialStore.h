#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Where the secrets go: the desktop's secret service, or a fake in tests.
// Every call answers once, asynchronously, on the main thread.
class CredentialBackend
{
public:
    enum class Result { Found, NotFound, Failed };
    using Done = std::function<void(Result result, const QString& valueOrError)>;
    virtual ~CredentialBackend() = default;
    virtual void read(const QString& service, const QString& key, Done done) = 0;
    // nullopt removes the item.
    virtual void write(const QString& service, const QString& key, const std::optional<QString>& value, Done done) = 0;
};

// Protected storage for small secrets (the password digests), on the
// desktop's secret service through QtKeychain. Nothing waits on it: reads
// are started ahead (preload) and land in an in-process copy. When the
// secret service fails or does not answer within kTimeoutMs the values are
// held in memory for this process only and a warning is logged: they are
// never written to disk in clear.
class CredentialStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 5000;

    static CredentialStore& instance();

    // Starts reading the keys not held yet.
    void preload(const QStringList& keys);
    // While held, reads wait to start until released and count as under
    // way: the first read loads the secret service's libraries, which a
    // launch's first frame does not need.
    void holdReads();
    void releaseReads();
    // Calls `done` once no read is under way (at once when none is), unless
    // `context` is gone by then.
    void whenReady(QObject* context, std::function<void()> done);
    bool isLoading() const { return !m_reads.isEmpty(); }

    // The value held for the key; absent while it is still being read (a key
    // never asked for starts its read).
    std::optional<QString> read(const QString& key);
    // nullopt removes the item.
    void write(const QString& key, const std::optional<QString>& value);

    // Spins the event loop until every job has answered or timed out (tests
    // and shutdown only).
    bool waitForPendingWrites(int timeoutMs = 5000);
    // Tests: forgets the in-process copies and reads them again from the
    // secret service, waiting for the answers.
    void dropCache();
    bool isPersistent() const { return m_persistent; }

    static QString serviceName();
    // Tests give each process its own service so parallel runs never meet.
    static void setServiceName(const QString& name);
    // Tests: a fake in place of the secret service; nullptr restores it, and
    // either way the store starts afresh (persistent, nothing held).
    void setBackend(std::unique_ptr<CredentialBackend> backend);

Q_SIGNALS:
    void ready();

private:
    CredentialStore();
    ~CredentialStore() override;
    void fallBackToMemory(const QString& reason);
    quint64 startJob();
    bool finishJob(quint64 job);
    void notifyIfReady();
    void startRead(const QString& key);

    std::unique_ptr<CredentialBackend> m_backend;
    QHash<QString, std::optional<QString>> m_cache;
    QHash<QString, quint64> m_reads; // key -> the job reading it; 0 while held
    QHash<quint64, quint64> m_jobs; // job -> its time-out timer
    quint64 m_nextJob = 1;
    quint64 m_epoch = 0; // answers of an earlier backend are ignored
    bool m_persistent = true;
    bool m_readsHeld = false;
};
