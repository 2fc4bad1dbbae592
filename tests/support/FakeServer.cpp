/*
 * A local HTTP server for tests. A QTcpServer subclass passes each accepted socket to watch(), so
 * scan() can peek at raw request heads before the QAbstractHttpServer parser reads them; the
 * parser then calls handleRequest(). handleRequest() logs the request and takes a reply from
 * routes, file bytes, the fixture directory or a 404. Replies can be held until releaseHeld(),
 * delayed, dropped, cut off, stalled, chunked, dripped a byte at a time or streamed endlessly. In
 * LikeNginx style, fixed redirects are sent as soon as their headers arrive, and a per-socket
 * queue of flags tells handleRequest() which requests were already answered. listenLocal() must
 * succeed before baseUrl() has a port.
 */
#include "tests/support/FakeServer.h"

#include "platform/AppSettings.h"
#include "platform/Scheduler.h"

#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace
{
QByteArray reasonPhrase(int status)
{
    // Statuses not listed get the phrase "Status".
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// `body` framed in chunks of at most 512 bytes, with the last, empty chunk
// when `last`.
QByteArray chunkedBody(const QByteArray& body, bool last)
{
    // Example: a 1300-byte body gives chunks of 512 ("200"), 512 and 276 ("114"), then "0\r\n\r\n"
    // when `last` is set. An empty body gives only the terminator, or nothing when `last` is
    // false.
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += 512) {
        const QByteArray chunk = body.mid(at, 512);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    if (last)
        out += "0\r\n\r\n";
    return out;
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    // Any other method is recorded as "OTHER".
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}
} // namespace

QString RecordedRequest::queryValue(const QString& key) const
{
    // Keys and values are percent-decoded and the first matching key wins. A key without '=' gives
    // an empty value, as does a missing key. '+' is not turned into a space.
    for (const QByteArray& pair : rawQuery.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray k = eq < 0 ? pair : pair.left(eq);
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(k)) == key)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(eq < 0 ? QByteArray() : pair.mid(eq + 1)));
    }
    return {};
}

QStringList RecordedRequest::queryKeys() const
{
    QStringList keys;
    // Without this check, splitting an empty query would yield one empty key.
    if (rawQuery.isEmpty())
        return keys;
    // Keys come back in request order, with duplicates kept.
    for (const QByteArray& pair : rawQuery.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        keys << QString::fromUtf8(QByteArray::fromPercentEncoding(eq < 0 ? pair : pair.left(eq)));
    }
    return keys;
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    // Header names match case-insensitively and the first match wins; an absent header gives an
    // empty value, which hasHeader() tells apart from a present empty one.
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

CannedReply CannedReply::json(const QByteArray& body, int status)
{
    CannedReply reply;
    reply.body = body;
    reply.status = status;
    return reply;
}

CannedReply CannedReply::redirect(const QByteArray& location, int status)
{
    CannedReply reply;
    reply.status = status;
    reply.contentType = "text/html";
    reply.body = "<html><body>Moved</body></html>";
    // The redirect target goes out as a Location header alongside a small HTML body.
    reply.extraHeaders << qMakePair(QByteArray("Location"), location);
    return reply;
}

// Hands each connection to the fake server before the HTTP server's parser
// sees it, so the server reads every byte first.
class FakeServer::Listener : public QTcpServer
{
public:
    // The owner is also the parent, so the listener is deleted with the server.
    explicit Listener(FakeServer* owner)
        : QTcpServer(owner)
        , m_owner(owner)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        // A descriptor that cannot be adopted is discarded without being recorded.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // watch() runs before the socket is queued, so the fake's readyRead connection is made
        // before the HTTP server connects its own.
        m_owner->watch(socket);
        addPendingConnection(socket);
    }

private:
    FakeServer* m_owner;
};

FakeServer::FakeServer(QObject* parent)
    : QAbstractHttpServer(parent)
{
}

bool FakeServer::listenLocal(quint16 port)
{
    // Port 0 lets the system choose a free port, which is read back into m_port. On failure the
    // listener is deleted and m_port keeps its previous value.
    auto* listener = new Listener(this);
    if (!listener->listen(QHostAddress::LocalHost, port)) {
        delete listener;
        return false;
    }
    // Hands the listener to QAbstractHttpServer, which takes its queued connections.
    bind(listener);
    m_port = listener->serverPort();
    return m_port != 0;
}

void FakeServer::watch(QTcpSocket* socket)
{
    // Each socket starts with an empty parse state that scan() fills.
    m_streams.insert(socket, {});
    // Connected before the HTTP server's own handler, so it runs first.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { scan(socket); });
    // By the time destroyed fires, only the QObject part remains, so the pointer serves just as a
    // key to remove.
    connect(socket, &QObject::destroyed, this, [this](QObject* gone) { m_streams.remove(gone); });
}

void FakeServer::scan(QTcpSocket* socket)
{
    // Sockets not seen by watch() are ignored.
    auto found = m_streams.find(socket);
    if (found == m_streams.end())
        return;
    Stream& stream = *found;
    // The HTTP server reads all there is after this, so every byte is seen once.
    QByteArray fresh = socket->peek(socket->bytesAvailable());
    while (!fresh.isEmpty()) {
        // Body bytes of the previous request, counted from its Content-Length, are skipped before
        // the next head is looked for.
        if (stream.bodyLeft > 0) {
            const qint64 taken = std::min<qint64>(stream.bodyLeft, fresh.size());
            stream.bodyLeft -= taken;
            fresh.remove(0, taken);
            continue;
        }
        // Head bytes accumulate across reads until the blank line arrives. Any bytes after it
        // belong to the body or to a pipelined next request and go round the loop again.
        stream.head += fresh;
        fresh.clear();
        const qsizetype end = stream.head.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        fresh = stream.head.mid(end + 4);
        const QList<QByteArray> lines = stream.head.left(end).split('\n');
        stream.head.clear();
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        RecordedRequest recorded;
        recorded.method = requestLine.value(0);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                recorded.headers << qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        // A missing or unreadable Content-Length gives 0, meaning no body to skip.
        stream.bodyLeft = recorded.header("Content-Length").toLongLong();
        const QUrl url = QUrl::fromEncoded(requestLine.value(1));
        recorded.path = url.path();
        recorded.operation = recorded.path.section(QLatin1Char('/'), -1);
        recorded.rawQuery = url.query(QUrl::FullyEncoded).toLatin1();
        // Sent early only in LikeNginx style, for an operation marked early that has a route and
        // is not being held.
        const bool early = m_redirectStyle == RedirectStyle::LikeNginx && m_earlyRedirects.contains(recorded.operation)
            && m_routes.contains(recorded.operation) && !m_holding.contains(recorded.operation);
        // A flag is queued for every head, true or false, so each dequeue in handleRequest()
        // matches the same request in arrival order.
        stream.answered.enqueue(early);
        if (early)
            respond(socket, replyFor(recorded));
    }
}

QString FakeServer::baseUrl() const
{
    // The port is 0 until listenLocal() succeeds.
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString FakeServer::serviceRoot() const
{
    return baseUrl() + QStringLiteral("/webservice/");
}

QString FakeServer::servletRoot() const
{
    return baseUrl() + QStringLiteral("/servlet/");
}

void FakeServer::installAsServiceRoot() const
{
    // Points the app's service and servlet roots at this server, so its requests land here.
    AppSettings::instance().serviceRoot = serviceRoot();
    AppSettings::instance().servletRoot = servletRoot();
}

void FakeServer::setReply(const QString& operation, const CannedReply& reply)
{
    // A fixed redirect needs nothing of the body: answered as its headers arrive.
    if (reply.status >= 300 && reply.status < 400 && !reply.hold)
        m_earlyRedirects.insert(operation);
    else
        m_earlyRedirects.remove(operation);
    // The reply is captured by value, so every matching request gets the same copy.
    m_routes.insert(operation, [reply](const RecordedRequest&) { return reply; });
}

void FakeServer::setJson(const QString& operation, const QByteArray& body, int status)
{
    setReply(operation, CannedReply::json(body, status));
}

void FakeServer::setHandler(const QString& operation, Handler handler)
{
    // Handler replies depend on the request, so they are never sent before the request is parsed.
    m_earlyRedirects.remove(operation);
    m_routes.insert(operation, std::move(handler));
}

void FakeServer::setRedirectChain(const QString& name, int hops, const QByteArray& target, int status)
{
    for (int hop = 1; hop <= hops; ++hop) {
        // Example: name "r" with 3 hops makes r1 redirect to …/r2 and r2 to …/r3, each keeping the
        // query, and r3 redirect to `target` with `status`.
        setHandler(name + QString::number(hop), [=](const RecordedRequest& request) {
            if (hop == hops)
                return CannedReply::redirect(target, status);
            QByteArray next = request.path.section(QLatin1Char('/'), 0, -2).toUtf8() + '/'
                + (name + QString::number(hop + 1)).toUtf8();
            if (!request.rawQuery.isEmpty())
                next += '?' + request.rawQuery;
            return CannedReply::redirect(next, status);
        });
        // This runs after setHandler(), which clears the early mark, so every hop is marked early.
        m_earlyRedirects << name + QString::number(hop);
    }
}

void FakeServer::clearRoute(const QString& operation)
{
    m_earlyRedirects.remove(operation);
    m_routes.remove(operation);
}

void FakeServer::setFixtureDir(const QString& dir)
{
    m_fixtureDir = dir;
}

void FakeServer::setFile(const QString& operation, const QByteArray& bytes)
{
    m_files.insert(operation, bytes);
}

void FakeServer::hold(const QString& operation)
{
    // A held operation's replies wait in m_held until releaseHeld().
    if (!m_holding.contains(operation))
        m_holding << operation;
}

void FakeServer::releaseHeld()
{
    // Holding ends for all operations. The list is taken out before replying, so anything held
    // while the replies go out lands in a fresh list.
    m_holding.clear();
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, reply] : held) {
        // Sockets closed while waiting have a null QPointer and are skipped.
        if (socket)
            respond(socket, reply);
    }
}

QList<RecordedRequest> FakeServer::requestsFor(const QString& operation) const
{
    QList<RecordedRequest> out;
    // The log keeps arrival order and may already be trimmed to m_logLimit entries.
    for (const RecordedRequest& r : m_log) {
        if (r.operation == operation)
            out << r;
    }
    return out;
}

int FakeServer::count(const QString& operation) const
{
    return int(requestsFor(operation).size());
}

RecordedRequest FakeServer::last(const QString& operation) const
{
    const auto all = requestsFor(operation);
    // With no request for the operation, a default-constructed record comes back, whose
    // queryValue() is empty for any key.
    return all.isEmpty() ? RecordedRequest {} : all.last();
}

CannedReply FakeServer::replyFor(const RecordedRequest& request) const
{
    // Precedence: a route, then bytes set with setFile(), then a fixture file of that name, then a
    // 404 page.
    const auto route = m_routes.constFind(request.operation);
    if (route != m_routes.constEnd())
        return (*route)(request);

    const auto file = m_files.constFind(request.operation);
    if (file != m_files.constEnd())
        return fileReply(*file, request);

    // Names containing ".." are not looked up in the fixture directory.
    if (!m_fixtureDir.isEmpty() && !request.operation.contains(QLatin1String(".."))) {
        QFile fixture(m_fixtureDir + QLatin1Char('/') + request.operation);
        if (fixture.open(QIODevice::ReadOnly))
            return CannedReply::json(fixture.readAll());
    }
    CannedReply missing;
    missing.status = 404;
    missing.contentType = "text/html";
    missing.body = "<html><body><h1>404 Not Found</h1></body></html>";
    return missing;
}

CannedReply FakeServer::fileReply(const QByteArray& bytes, const RecordedRequest& request)
{
    CannedReply reply;
    reply.contentType = "application/octet-stream";
    const QByteArray range = request.header("Range");
    qint64 from = 0;
    if (range.startsWith("bytes=")) {
        const QByteArray spec = range.mid(6);
        from = spec.left(spec.indexOf('-')).toLongLong();
        if (from >= bytes.size()) {
            reply.status = 416;
            reply.extraHeaders << qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(bytes.size()));
            return reply;
        }
        reply.status = 206;
        reply.extraHeaders << qMakePair(QByteArray("Content-Range"),
            "bytes " + QByteArray::number(from) + '-' + QByteArray::number(bytes.size() - 1) + '/'
                + QByteArray::number(bytes.size()));
    }
    reply.extraHeaders << qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes"));
    reply.body = bytes.mid(from);
    return reply;
}

bool FakeServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    const QUrl url = request.url();
    recorded.path = url.path();
    recorded.operation = recorded.path.section(QLatin1Char('/'), -1);
    recorded.rawQuery = url.query(QUrl::FullyEncoded).toLatin1();
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Every request is logged, including those already answered early, so count() and last() see
    // them.
    m_log << recorded;
    // A negative m_logLimit keeps everything; otherwise only the newest m_logLimit entries stay.
    if (m_logLimit >= 0 && m_log.size() > m_logLimit)
        m_log.remove(0, m_log.size() - m_logLimit);
    emit requestReceived(recorded);

    const auto stream = m_streams.find(socket);
    // An empty queue, such as for a socket not seen by scan(), falls through to a normal reply.
    if (stream != m_streams.end() && !stream->answered.isEmpty() && stream->answered.dequeue())
        return true; // answered as soon as its headers were in

    CannedReply reply = replyFor(recorded);
    // The request is parked with a guarded socket for releaseHeld().
    if (m_holding.contains(recorded.operation) || reply.hold) {
        reply.hold = false;
        m_held << qMakePair(QPointer<QTcpSocket>(socket), reply);
        return true;
    }
    if (reply.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        // The delay is cleared in the copy that is sent, and the guard skips a socket closed in
        // the meantime.
        const int delay = std::exchange(reply.delayMs, 0);
        QTimer::singleShot(delay, this, [this, guard, reply] {
            if (guard)
                respond(guard, reply);
        });
        return true;
    }
    respond(socket, reply);
    // Every request counts as handled here.
    return true;
}

void FakeServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Q_UNUSED(request);
    CannedReply missing;
    missing.status = 404;
    respond(socket, missing);
}

void FakeServer::respond(QTcpSocket* socket, const CannedReply& reply)
{
    // drop sends no bytes at all and aborts the connection.
    if (reply.drop) {
        socket->abort();
        return;
    }
    if (reply.endless || reply.dripEveryMs > 0) {
        stream(socket, reply);
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    // Body framing is chunked, or ended by closing the connection when withoutLength is set, or
    // else Content-Length.
    if (reply.chunked)
        out += "Transfer-Encoding: chunked\r\n";
    else
        out += reply.withoutLength ? QByteArray("Connection: close\r\n")
                                   : "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [k, v] : reply.extraHeaders)
        out += k + ": " + v + "\r\n";
    const bool redirect = reply.status >= 300 && reply.status < 400;
    // In Closing style, every redirect also asks the client to close the connection.
    if (redirect && m_redirectStyle == RedirectStyle::Closing)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (reply.chunked) {
        const bool cut = reply.dropAfterBytes >= 0 || reply.stallAfterBytes >= 0;
        // When both limits are set, dropAfterBytes wins. A cut chunked body gets no terminating
        // chunk, so the client never sees the end; after a drop the connection is also closed.
        const int sent = reply.dropAfterBytes >= 0 ? reply.dropAfterBytes : reply.stallAfterBytes;
        out += chunkedBody(cut ? reply.body.left(sent) : reply.body, !cut);
        socket->write(out);
        if (reply.dropAfterBytes >= 0)
            socket->disconnectFromHost();
        return;
    }
    if (reply.dropAfterBytes >= 0) {
        // A connection lost in the middle of the body.
        out += reply.body.left(reply.dropAfterBytes);
        socket->write(out);
        socket->disconnectFromHost();
        return;
    }
    if (reply.stallAfterBytes >= 0) {
        // A server that goes quiet in the middle of the body.
        socket->write(out + reply.body.left(reply.stallAfterBytes));
        return;
    }
    out += reply.body;
    socket->write(out);
    // Without a length, closing the connection is what marks the end of the body.
    if (reply.withoutLength)
        socket->disconnectFromHost();
}

void FakeServer::stream(QTcpSocket* socket, const CannedReply& reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    QPointer<QTcpSocket> guard(socket);
    if (reply.endless) {
        // The endless body is chunked, has no end, and its length is never announced.
        head += "Transfer-Encoding: chunked\r\n\r\n";
        socket->write(head);
        // Refilled whenever the client has taken some, so the server itself
        // never holds more than a few chunks.
        const QByteArray chunk = QByteArray(64 * 1024, ' ');
        const QByteArray framed = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        const auto pump = [this, guard, framed, chunk] {
            // Keeps writing while under 256 KiB are queued; m_streamed counts chunk payload, not
            // framing.
            while (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < 256 * 1024) {
                guard->write(framed);
                m_streamed += chunk.size();
            }
        };
        // The body opens with a one-byte "{" chunk before the spaces.
        socket->write("1\r\n{\r\n");
        connect(socket, &QTcpSocket::bytesWritten, this, pump);
        pump();
        return;
    }
    // A drip reply announces its full length, then sends one byte per scheduler tick.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    socket->write(head);
    auto sent = std::make_shared<qsizetype>(0);
    const QByteArray body = reply.body;
    // The timer id is shared so the callback can cancel itself with the id assigned once
    // repeating() returns.
    auto timer = std::make_shared<Scheduler::TimerId>(0);
    *timer = Scheduler::instance().repeating(reply.dripEveryMs, socket, [this, guard, body, sent, timer] {
        // The timer stops when the socket is gone or no longer connected, or when every byte has
        // been sent.
        if (!guard || *sent >= body.size() || guard->state() != QAbstractSocket::ConnectedState) {
            Scheduler::instance().cancel(*timer);
            return;
        }
        guard->write(body.mid(*sent, 1));
        ++*sent;
        ++m_streamed;
    });
}
