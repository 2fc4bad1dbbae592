/*
 * Accepts local-socket connections, keeps them in an oldest-first list and reads one newline-ended
 * JSON object from each. finish() runs on every readyRead and again on disconnect. A "done"
 * property on the socket lets each connection be answered or dropped at most once, whether it ends
 * by its message, the idle timeout or eviction. listen() probes the name, takes it and starts a
 * repeating watch that listens again if the server stops; close() clears the name, which turns the
 * watch into a no-op. send() is the blocking client side.
 */
#include "platform/PushSocket.h"

#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>

PushSocket::PushSocket(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // Only the user running the app may deliver to it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // One signal can stand for several pending connections, so the loop drains them all rather
    // than leaving some until the next signal.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
}

PushSocket::~PushSocket() = default;

QString PushSocket::defaultName()
{
    const QString configured = qEnvironmentVariable("ZT_PUSH_SOCKET");
    if (!configured.isEmpty())
        return configured;
    // The runtime folder is private to the user, so no one else can take the name first.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QStringLiteral("assessor-push") : runtime + QStringLiteral("/assessor-push");
}

bool PushSocket::listen(const QString& name)
{
    // Closing first drops any earlier name and cancels its watch timer, so a second listen() never
    // leaves two repeating watches running.
    close();
    // A live app answers; a socket file left by a crashed run does not and
    // is replaced.
    QLocalSocket probe;
    probe.connectToServer(name);
    // A running server accepts within 200 ms; a stale socket file refuses at once, so the code
    // falls through and takes the name over.
    if (probe.waitForConnected(200)) {
        qCWarning(lcApp) << "push socket: another app is already listening";
        return false;
    }
    // The first listen fails while a leftover socket file holds the name; removeServer deletes it
    // and exactly one retry follows.
    if (!m_server->listen(name)) {
        QLocalServer::removeServer(name);
        if (!m_server->listen(name)) {
            qCWarning(lcApp).noquote() << "push socket: cannot listen:" << m_server->errorString();
            return false;
        }
    }
    m_name = name;
    // m_name is set before the watch starts because watch() treats an empty name as "not wanted".
    m_watchTimer = Scheduler::instance().repeating(kWatchMs, this, [this] { watch(); });
    return true;
}

void PushSocket::close()
{
    m_name.clear();
    Scheduler::instance().cancel(m_watchTimer);
    m_watchTimer = 0;
    m_server->close();
}

void PushSocket::watch()
{
    if (m_name.isEmpty() || m_server->isListening())
        return;
    qCWarning(lcApp).noquote() << "push socket: stopped listening (" + m_server->errorString() + "), listening again";
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        qCWarning(lcApp).noquote() << "push socket: cannot listen yet:" << m_server->errorString();
}

bool PushSocket::isListening() const
{
    return m_server->isListening();
}

QString PushSocket::fullServerName() const
{
    return m_server->fullServerName();
}

void PushSocket::accept(QLocalSocket* socket)
{
    // The cap is checked before appending, so the list never exceeds kMaxConnections: the 33rd
    // connection first evicts one.
    if (m_connections.size() >= kMaxConnections)
        closeOldest();
    m_connections.append(socket);
    // Whichever path deletes the socket (idle timer, disconnect or eviction), this keeps the list
    // free of dangling pointers.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.removeOne(socket); });
    // A sender has a few seconds for its one message; an idle connection
    // would otherwise hold a descriptor for good.
    Scheduler::instance().singleShot(kIdleCloseMs, socket, [socket] {
        // The log fires only for a connection that never finished. Setting "done" before abort()
        // makes any finish() call that abort triggers return at once.
        if (!socket->property("done").toBool())
            qCDebug(lcApp) << "push socket: idle connection closed";
        socket->setProperty("done", true); // a half message is not delivered
        socket->abort();
        socket->deleteLater();
    });
    socket->setParent(this);
    // One byte over the cap lets peek() tell an oversize message from one that exactly fits:
    // 65,537 bytes without a newline counts as too long.
    socket->setReadBufferSize(kMaxMessageBytes + 1);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { finish(socket, false); });
    // atEnd is true here, so a message the sender ends by closing, with no newline, is still
    // taken.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        finish(socket, true);
        // Only once the answer has been flushed.
        socket->deleteLater();
    });
}

void PushSocket::closeOldest()
{
    // Connections already answered are only waiting for deleteLater, so one still waiting is
    // evicted first; if every one is done, the oldest goes.
    const auto waiting = std::find_if(m_connections.begin(), m_connections.end(),
        [](const QLocalSocket* socket) { return !socket->property("done").toBool(); });
    QLocalSocket* oldest = waiting != m_connections.end() ? *waiting : m_connections.first();
    qCDebug(lcApp) << "push socket: too many connections, the oldest closed";
    // Out of the count at once: its deletion waits for the event loop.
    m_connections.removeOne(oldest);
    oldest->setProperty("done", true); // a half message is not delivered
    oldest->abort();
    oldest->deleteLater();
}

void PushSocket::finish(QLocalSocket* socket, bool atEnd)
{
    if (socket->property("done").toBool())
        return;
    // peek() leaves the bytes in the buffer, so a partial message is looked at again, whole, on
    // the next readyRead.
    const QByteArray buffered = socket->peek(kMaxMessageBytes + 1);
    const qsizetype newline = buffered.indexOf('\n');
    const bool tooLong = newline < 0 && buffered.size() > kMaxMessageBytes;
    if (newline < 0 && !atEnd && !tooLong)
        return; // wait for the rest
    socket->setProperty("done", true);
    // Anything after the first newline is ignored: one message per connection.
    const QByteArray message = newline < 0 ? buffered : buffered.left(newline);
    // "done" is already set, so this empty close ends the connection with no answer and no
    // warning.
    if (message.trimmed().isEmpty() && atEnd)
        return; // a probe that only checked someone is listening
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    // An oversize message is refused even if its first bytes parse. A JSON array or a bare value
    // is refused too, since only an object is accepted.
    const bool good = !tooLong && error.error == QJsonParseError::NoError && document.isObject();
    // After a disconnect nobody is left to read the answer, so it is only written while still
    // connected.
    if (socket->state() == QLocalSocket::ConnectedState) {
        socket->write(good ? "ok\n" : "error\n");
        socket->disconnectFromServer();
    }
    if (!good) {
        qCWarning(lcApp) << "push socket: ignored a message that is not one JSON object";
        return;
    }
    // The push is emitted only after the sender has its answer.
    Q_EMIT notificationReceived(document.object().toVariantMap());
}

bool PushSocket::send(const QString& name, const QVariantMap& payload, QString* error, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!socket.waitForConnected(timeoutMs))
        return failed(QStringLiteral("the app is not listening on ") + name);
    // The trailing newline lets the server answer at once instead of waiting for the close.
    socket.write(QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return failed(QStringLiteral("could not send the push"));
    QByteArray answer;
    // Reading stops at the first newline, or when a wait times out or the server closes. Each wait
    // gets the full timeoutMs, so the whole call can take several times that long.
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    if (answer.trimmed() != "ok")
        return failed(QStringLiteral("the app did not accept the push"));
    return true;
}
