#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>
#include <functional>

class QTcpSocket;

// One request as the fake server received it.
struct RecordedRequest {
    QByteArray method;
    QString path; // "/webservice/nonsec_rest/ztAppService/login.json"
    QString operation; // the last path segment: "login.json"
    QByteArray rawQuery; // as sent, still percent-encoded
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;

    // The value of a query key, percent-decoded ("+" stays "+"); null when absent.
    QString queryValue(const QString& key) const;
    QStringList queryKeys() const;
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

struct CannedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json;charset=UTF-8";
    bool drop = false; // close the connection without answering
    bool hold = false; // answer only on releaseHeld()
    int delayMs = 0; // answer after a real delay (sandbox only)
    // Hostile servers: a chunked body that never ends (sent as fast as the
    // client reads), or the body one byte every `dripEveryMs` on the
    // scheduler (so a manual clock drives it).
    bool endless = false;
    int dripEveryMs = 0;
    int dropAfterBytes = -1; // send the headers and this many body bytes, then close
    int stallAfterBytes = -1; // send the headers and this many body bytes, then nothing, the connection open
    bool withoutLength = false; // no Content-Length: the body ends as the connection closes
    // The body in chunks (Transfer-Encoding: chunked) ending with the last,
    // empty chunk; with stallAfterBytes or dropAfterBytes, the chunks that
    // carry that many bytes, and no last chunk.
    bool chunked = false;
    QList<QPair<QByteArray, QByteArray>> extraHeaders;

    static CannedReply json(const QByteArray& body, int status = 200);
    // A redirect to `location` with an HTML body.
    static CannedReply redirect(const QByteArray& location, int status = 302);
};

// The in-process fake REST server on 127.0.0.1: routes by operation name to
// canned replies or handlers, falls back to fixture files named after the
// operation, serves byte ranges, and logs every request.
class FakeServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<CannedReply(const RecordedRequest&)>;

    explicit FakeServer(QObject* parent = nullptr);

    bool listenLocal(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QString serviceRoot() const; // baseUrl + "/webservice/"
    QString servletRoot() const; // baseUrl + "/servlet/"
    // Points the app's settings at this server.
    void installAsServiceRoot() const;

    void setReply(const QString& operation, const CannedReply& reply);
    void setJson(const QString& operation, const QByteArray& body, int status = 200);
    void setHandler(const QString& operation, Handler handler);
    void clearRoute(const QString& operation);
    // `hops` redirects with `status`: `<name>1` to `<name>2` and so on, each
    // in the folder asked for and with the query asked with; the last hop
    // goes to `target`.
    void setRedirectChain(const QString& name, int hops, const QByteArray& target, int status = 302);
    // How redirects are answered. Like nginx (the default): the hops of
    // setRedirectChain and the redirects given to setReply are answered as
    // soon as their headers are in, before the body is read (it is read and
    // logged afterwards), and every redirect keeps its connection alive for
    // the next request. Closing: each redirect is answered once the whole
    // request is read and closes its connection.
    enum class RedirectStyle { Closing, LikeNginx };
    void setRedirectStyle(RedirectStyle style) { m_redirectStyle = style; }
    void setFixtureDir(const QString& dir);
    // A file served with byte ranges (Range: bytes=N-).
    void setFile(const QString& operation, const QByteArray& bytes);
    // The reply setFile gives for `request`: 200 whole, 206 from a range's
    // start with its Content-Range, 416 past the end.
    static CannedReply fileReply(const QByteArray& bytes, const RecordedRequest& request);
    // Holds every request of `operation` until releaseHeld().
    void hold(const QString& operation);
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }

    const QList<RecordedRequest>& requests() const { return m_log; }
    QList<RecordedRequest> requestsFor(const QString& operation) const;
    int count(const QString& operation) const;
    RecordedRequest last(const QString& operation) const;
    void clearLog() { m_log.clear(); }
    // Keeps only the newest `limit` requests in the log (every one while
    // negative, as the tests want): a server left running stays bounded.
    void setRequestLogLimit(int limit) { m_logLimit = limit; }
    // Body bytes sent so far by endless and dripping replies.
    qint64 streamedBytes() const { return m_streamed; }

signals:
    void requestReceived(const RecordedRequest& request);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // Requests of one connection as their bytes arrive, ahead of the HTTP
    // parser, so a redirect can be answered before the body is in.
    struct Stream {
        QByteArray head;
        qint64 bodyLeft = 0;
        QQueue<bool> answered; // per request whose headers are in: answered already
    };
    class Listener;
    void watch(QTcpSocket* socket);
    void scan(QTcpSocket* socket);
    CannedReply replyFor(const RecordedRequest& request) const;
    void respond(QTcpSocket* socket, const CannedReply& reply);
    void stream(QTcpSocket* socket, const CannedReply& reply);

    quint16 m_port = 0;
    QHash<QString, Handler> m_routes;
    QSet<QString> m_earlyRedirects; // answered before the body is read
    RedirectStyle m_redirectStyle = RedirectStyle::LikeNginx;
    QHash<QObject*, Stream> m_streams;
    QHash<QString, QByteArray> m_files;
    QStringList m_holding;
    QList<QPair<QPointer<QTcpSocket>, CannedReply>> m_held;
    QString m_fixtureDir;
    QList<RecordedRequest> m_log;
    int m_logLimit = -1;
    qint64 m_streamed = 0;
};
