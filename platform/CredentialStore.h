#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

// Protected storage for small secrets (the password digests), on the
// desktop's secret service through QtKeychain. When no secret service is
// reachable the values are held in memory for this process only and a
// warning is logged: they are never written to disk in clear.
class CredentialStore : public QObject
{
    Q_OBJECT
public:
    static CredentialStore& instance();

    std::optional<QString> read(const QString& key);
    // nullopt removes the item.
    void write(const QString& key, const std::optional<QString>& value);

    // Lets queued writes reach the secret service (tests and shutdown).
    bool waitForPendingWrites(int timeoutMs = 5000);
    // Forgets the in-process copies, so the next read asks the secret service.
    void dropCache();
    bool isPersistent() const { return m_persistent; }

    static QString serviceName();
    // Tests give each process its own service so parallel runs never meet.
    static void setServiceName(const QString& name);

private:
    CredentialStore() = default;
    void fallBackToMemory(const QString& reason);

    QHash<QString, std::optional<QString>> m_cache;
    bool m_persistent = true;
    int m_pending = 0;
};
