#include "foundation/net/QFHttpDownload.h"

#include "foundation/net/QFHttpManager.h"
#include "platform/AppSettings.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/ToastCenter.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace
{
QUrl urlFromText(const QString& text)
{
    return QUrl::fromEncoded(text.toUtf8(), QUrl::TolerantMode);
}
} // namespace

QFHttpDownload::QFHttpDownload(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , m_network(network)
{
}

QFHttpDownload::~QFHttpDownload()
{
    // The deadline's context is this object, so it cannot fire any more.
    if (m_connection) {
        m_connection->disconnect(this);
        m_connection->abort();
        m_connection->deleteLater();
    }
}

void QFHttpDownload::addRequestHeader(QNetworkRequest& request) const
{
    const AppSettings& settings = AppSettings::instance();
    request.setRawHeader("user_id", settings.userIdHeader.toUtf8());
    request.setRawHeader("app_key", settings.appKeyHeader.toUtf8());
}

void QFHttpDownload::prepare(QNetworkRequest& request, int timeoutMs)
{
    m_redirects = Redirects(request.url());
    // A 3xx comes back as it is: the hops are ours to send.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    Scheduler::instance().cancel(m_deadline);
    m_deadline = Scheduler::instance().singleShot(timeoutMs, this, [this] {
        m_deadline = 0;
        qCInfo(lcNet).noquote() << "time-out:" << Log::withoutQuery(httpUrl);
        fail();
    });
}

void QFHttpDownload::downloadFromUrl(const QString& url)
{
    httpUrl = url;
    QNetworkRequest request(urlFromText(url));
    prepare(request, kGetTimeoutMs);
    qCDebug(lcNet).noquote() << Log::withoutQuery(url);
    addRequestHeader(request);
    m_request = request;
    m_method = Method::Get;
    m_toastOnFailure = !isSilentRequestType(apiType);
    send();
}

void QFHttpDownload::postRequest(const QString& url, const QByteArray& body)
{
    httpUrl = url;
    QNetworkRequest request(urlFromText(url));
    prepare(request, kPostTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    m_request = request;
    m_method = Method::Post;
    m_body = body;
    m_toastOnFailure = !isSilentRequestType(apiType);
    send();
}

void QFHttpDownload::downloadFromUrlASI(const QString& url)
{
    httpUrl = url;
    const QByteArray escaped = QUrl::toPercentEncoding(url, "!$&'()*+,-./:;=?@_~#[]");
    QNetworkRequest request(QUrl::fromEncoded(escaped, QUrl::TolerantMode));
    prepare(request, kDownloadClientTimeoutMs);
    qCDebug(lcNet).noquote() << Log::withoutQuery(url);
    m_request = request;
    m_method = Method::Get;
    m_toastOnFailure = false;
    send();
}

void QFHttpDownload::downloadFromUrlWithASI(const QString& url, const QVariantMap& dict)
{
    httpUrl = url;
    QNetworkRequest request(urlFromText(url));
    prepare(request, kDownloadClientTimeoutMs);
    m_request = request;
    m_method = Method::Form;
    m_form = dict;
    m_toastOnFailure = false;
    send();
}

// Made again for every hop: a form already sent cannot be read again.
QHttpMultiPart* QFHttpDownload::formPart() const
{
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = m_form.cbegin(); it != m_form.cend(); ++it) {
        QHttpPart part;
        if (it.value().typeId() == QMetaType::QByteArray) {
            part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                QStringLiteral("form-data; name=\"%1\"; filename=\"temp.png\"").arg(it.key()));
            part.setBody(it.value().toByteArray());
        } else {
            part.setHeader(
                QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
            part.setBody(it.value().toString().toUtf8());
        }
        multi->append(part);
    }
    return multi;
}

void QFHttpDownload::send()
{
    QNetworkReply* reply = nullptr;
    switch (m_method) {
    case Method::Get:
        reply = m_network->get(m_request);
        break;
    case Method::Post:
        reply = m_network->post(m_request, m_body);
        break;
    case Method::Form: {
        QHttpMultiPart* multi = formPart();
        reply = m_network->post(m_request, multi);
        multi->setParent(reply);
        break;
    }
    }
    track(reply);
}

void QFHttpDownload::followRedirect(int status, const QByteArray& location)
{
    const Redirects::Hop hop = m_redirects.next(status, location, m_method == Method::Get);
    if (hop.failure == Redirects::kRefused) {
        qCInfo(lcNet).noquote() << hop.failure + QLatin1Char(':') << Log::withoutQuery(httpUrl) << "to"
                                << hop.url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString();
    } else if (!hop.failure.isEmpty()) {
        qCInfo(lcNet).noquote() << hop.failure + QLatin1Char(':') << Log::withoutQuery(httpUrl);
    }
    if (!hop.failure.isEmpty()) {
        fail();
        return;
    }
    downloadData.clear();
    m_request.setUrl(hop.url);
    if (hop.asGet && m_method != Method::Get) {
        m_method = Method::Get;
        m_body.clear();
        m_form.clear();
        m_request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        m_request.setHeader(QNetworkRequest::ContentLengthHeader, QVariant());
    }
    send();
}

void QFHttpDownload::track(QNetworkReply* reply)
{
    m_connection = reply;
    // The network layer stops reading from the server while this much is
    // waiting, so the cap below bounds memory rather than just the result.
    reply->setReadBufferSize(kReadBufferBytes);
    // Qt hands the limit only to a transfer already under way: a POST starts
    // after this call, so it would otherwise read without limit (and, read
    // faster than this thread takes it, never say so). Given again right
    // after Qt's own queued start, so the network thread has it before any
    // response can arrive; then once the transfer has sent its request and
    // once its response has begun.
    const auto limit = [reply] { reply->setReadBufferSize(kReadBufferBytes); };
    QMetaObject::invokeMethod(reply, limit, Qt::QueuedConnection);
    connect(reply, &QNetworkReply::requestSent, this, limit);
    // Past the cap the reply is dropped at once, so memory stays bounded
    // however long the server keeps sending.
    const auto overCap = [this](qint64 more) {
        if (downloadData.size() + more <= kMaxReplyBytes)
            return false;
        qCInfo(lcNet).noquote() << "reply too large:" << Log::withoutQuery(httpUrl);
        fail();
        return true;
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, overCap, limit] {
        limit();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            qCDebug(lcNet) << "状态码:" << status.toInt();
        downloadData.clear();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            overCap(length.toLongLong());
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, overCap] {
        if (overCap(reply->bytesAvailable()))
            return;
        // Reading is when Qt decodes, and may find it cannot.
        const QByteArray more = reply->readAll();
        if (!m_failed)
            downloadData += more;
    });
    // An HTTP status of 400 or more is reported as an error too, once the
    // body is complete (and judged by the manager); any other error, a body
    // that cannot be decoded among them, ends the exchange now: Qt may stop
    // reading after it and leave the exchange to its deadline.
    connect(reply, &QNetworkReply::errorOccurred, this, [this, reply](QNetworkReply::NetworkError error) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && isStatusError(status.toInt(), error))
            return;
        qCInfo(lcNet).noquote() << "reply failed:" << Log::withoutQuery(httpUrl) << reply->errorString();
        fail();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, overCap] {
        if (overCap(reply->bytesAvailable()))
            return;
        downloadData += reply->readAll();
        const auto error = reply->error();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A response with an HTTP status is a reply, also when Qt calls the
        // status an error; connection, proxy and protocol errors are not.
        // A 3xx is a reply too: its hop, if any, is ours to follow.
        const bool isReply
            = status.isValid() && (error == QNetworkReply::NoError || isStatusError(status.toInt(), error));
        m_connection = nullptr;
        reply->deleteLater();
        // The next hop goes once this one's reply is read whole, so its
        // connection may carry the next request.
        const QByteArray location = reply->rawHeader("Location");
        if (isReply && Redirects::isRedirect(status.toInt(), location)) {
            followRedirect(status.toInt(), location);
            return;
        }
        if (!isReply) {
            fail();
            return;
        }
        statusCode = status.toInt();
        Scheduler::instance().cancel(m_deadline);
        m_deadline = 0;
        if (delegate)
            delegate->downloadComplete(this);
    });
}

bool QFHttpDownload::isStatusError(int status, QNetworkReply::NetworkError error)
{
    if (status < 400)
        return false;
    const bool content = error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError
        && error != QNetworkReply::ContentReSendError;
    const bool server = error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return content || server || error == QNetworkReply::ProtocolInvalidOperationError
        || error == QNetworkReply::ProxyAuthenticationRequiredError;
}

void QFHttpDownload::fail()
{
    if (m_failed)
        return;
    m_failed = true;
    Scheduler::instance().cancel(m_deadline);
    m_deadline = 0;
    if (QNetworkReply* reply = m_connection.data()) {
        m_connection = nullptr;
        reply->disconnect(this);
        // A reply that has already failed stops when it is deleted; aborting
        // it would be a second error to Qt.
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
        reply->deleteLater();
    }
    downloadData.clear();
    qCInfo(lcNet) << "请求失败";
    if (m_toastOnFailure)
        ToastCenter::instance().showToast(QFHttpManager::failureText());
    if (delegate)
        delegate->downloadError(this);
}
