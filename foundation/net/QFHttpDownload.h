#pragma once

#include "foundation/net/Redirects.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QHttpMultiPart;
class QNetworkAccessManager;
class QFHttpDownload;

// Position reports and the silent re-login fail quietly and show no
// overlay; a phone offline would otherwise see a toast every minute.
inline bool isSilentRequestType(int type)
{
    return type == 20 || type == 21;
}

class QFHttpDownloadDelegate
{
public:
    virtual ~QFHttpDownloadDelegate() = default;
    virtual void downloadComplete(QFHttpDownload* download) { Q_UNUSED(download); }
    virtual void downloadError(QFHttpDownload* download) { Q_UNUSED(download); }
};

// One exchange with the server: a GET with the two fixed headers, or a POST
// of a JSON body. A response with an HTTP status is a reply (the manager
// judges its status); no response, a reply past its size cap or its
// deadline, a body that cannot be decoded and a refused redirect are
// failures.
//
// Redirects are followed here, not by Qt: each hop is a request of its own
// with the first request's headers (see Redirects for which hops and how).
// Qt's own following sent a hop twice now and then, and a POST through 307
// or 308 to a server that answers before reading the body and keeps its
// connection could fail after the server had run it.
class QFHttpDownload : public QObject
{
    Q_OBJECT
public:
    // Overall deadlines, counted from queueing whatever the server does
    // (redirects, a trickle of bytes), on the scheduler.
    static constexpr int kGetTimeoutMs = 60000;
    static constexpr int kPostTimeoutMs = 10000;
    static constexpr int kDownloadClientTimeoutMs = 30000;
    // The largest reply body kept, whatever the method. A page is usually 20
    // rows, but an assessor may ask for a list of 10,000 (close to 6 MB):
    // this is well above that and still stops an endless reply from taking
    // the memory.
    static constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    explicit QFHttpDownload(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~QFHttpDownload() override;

    QString httpUrl;
    int apiType = 0;
    QByteArray downloadData;
    QFHttpDownloadDelegate* delegate = nullptr;
    bool finished = false; // answered or failed
    int statusCode = 0; // the HTTP status of the reply, once answered
    bool holdsOverlay = false; // one of the progress overlay's holds is this request's

    void downloadFromUrl(const QString& url);
    void postRequest(const QString& url, const QByteArray& body);
    void addRequestHeader(QNetworkRequest& request) const;

    // The GET through the download client: the URL escaped once more, no
    // fixed headers, failures without a toast.
    void downloadFromUrlASI(const QString& url);
    // A multipart form POST; byte values go as "temp.png" of type "image/png".
    void downloadFromUrlWithASI(const QString& url, const QVariantMap& dict);

    // Whether `error` may be only how Qt names the HTTP status `status`:
    // Qt reports a status of 400 or more as a content, server or
    // protocol-operation error once the body is complete. Below 400 no
    // error is a status.
    static bool isStatusError(int status, QNetworkReply::NetworkError error);

    // Ends the exchange as failed (once): aborts a running connection, logs,
    // shows the network toast unless the exchange is a quiet one, and tells
    // the delegate. Also for a reply that turned out not to be readable.
    void fail();

private:
    enum class Method { Get, Post, Form };

    void prepare(QNetworkRequest& request, int timeoutMs);
    // Sends m_request (to the current hop) and follows its reply.
    void send();
    void track(QNetworkReply* reply);
    void followRedirect(int status, const QByteArray& location);
    QHttpMultiPart* formPart() const;

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_connection;
    // What every hop sends: the first request's headers, method and body.
    QNetworkRequest m_request;
    Method m_method = Method::Get;
    QByteArray m_body;
    QVariantMap m_form;
    Redirects m_redirects;
    Scheduler::TimerId m_deadline = 0;
    bool m_toastOnFailure = true;
    bool m_failed = false;
};
