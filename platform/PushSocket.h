#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QLocalServer;
class QLocalSocket;

// Delivers a received push to the running app on the desktop, standing in
// for the phone's push delivery: a local socket, reachable by the same user
// only, takes one JSON object per connection (ended by a newline or by the
// sender closing) and answers "ok" or "error". A connection gets a few
// seconds to deliver its message and only so many are open at once: a new
// one past the cap closes the oldest still waiting for its message, so
// connections held open by another process never lock a real push out.
// Should the server stop listening (it closes itself when the process runs
// out of descriptors) it is logged and listens again.
class PushSocket : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;
    static constexpr int kIdleCloseMs = 3000;
    static constexpr int kMaxConnections = 32;
    static constexpr int kWatchMs = 2000;

    explicit PushSocket(QObject* parent = nullptr);
    ~PushSocket() override;

    // The app's socket: "assessor-push" in the user's runtime folder, or the
    // name given by ZT_PUSH_SOCKET.
    static QString defaultName();

    // Fails when another running app already listens on `name`.
    bool listen(const QString& name);
    void close();
    bool isListening() const;
    QString fullServerName() const;
    int openConnections() const { return int(m_connections.size()); }

    // Sends one push and waits up to `timeoutMs` for the answer (for the
    // command-line sender; never called inside the app).
    static bool send(const QString& name, const QVariantMap& payload, QString* error = nullptr, int timeoutMs = 3000);

Q_SIGNALS:
    void notificationReceived(const QVariantMap& payload);

private:
    void accept(QLocalSocket* socket);
    void finish(QLocalSocket* socket, bool atEnd);
    void watch();
    // Closes the oldest connection still waiting for its message (else the
    // oldest) to make room for a new one.
    void closeOldest();

    QLocalServer* m_server;
    QString m_name; // set while the app wants to listen
    QList<QLocalSocket*> m_connections; // open ones, oldest first
    quint64 m_watchTimer = 0;
};
