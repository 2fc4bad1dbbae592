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

bool QFHttpDownload::isAllowedRedirect(const QUrl& from, const QUrl& to)
{
    const QString fromScheme = from.scheme().toLower();
    const QString toScheme = to.scheme().toLower();
    const auto defaultPort = [](const QString& scheme) { return scheme == QLatin1String("https") ? 443 : 80; };
    if (toScheme != QLatin1String("http") && toScheme != QLatin1String("https"))
        return false;
    if (to.host().isEmpty() || from.host().compare(to.host(), Qt::CaseInsensitive) != 0)
        return false;
    return fromScheme == toScheme && from.port(defaultPort(fromScheme)) == to.port(defaultPort(toScheme));
}

void QFHttpDownload::addRequestHeader(QNetworkRequest& request) const
{
    const AppSettings& settings = AppSettings::instance();
    request.setRawHeader("user_id", settings.userIdHeader.toUtf8());
    request.setRawHeader("app_key", settings.appKeyHeader.toUtf8());
}

void QFHttpDownload::prepare(QNetworkRequest& request, int timeoutMs)
{
    m_origin = request.url();
    // Qt itself refuses another scheme, host or port before anything is sent
    // there. (Its user-verified policy cannot follow a chain of two or more
    // hops on Qt 6.4: the second hop is asked for again and again.)
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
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
    track(m_network->get(request), !isSilentRequestType(apiType));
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
    track(m_network->post(request, body), !isSilentRequestType(apiType));
}

void QFHttpDownload::downloadFromUrlASI(const QString& url)
{
    httpUrl = url;
    const QByteArray escaped = QUrl::toPercentEncoding(url, "!$&'()*+,-./:;=?@_~#[]");
    QNetworkRequest request(QUrl::fromEncoded(escaped, QUrl::TolerantMode));
    prepare(request, kDownloadClientTimeoutMs);
    qCDebug(lcNet).noquote() << Log::withoutQuery(url);
    track(m_network->get(request), false);
}

void QFHttpDownload::downloadFromUrlWithASI(const QString& url, const QVariantMap& dict)
{
    httpUrl = url;
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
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
    QNetworkRequest request(urlFromText(url));
    prepare(request, kDownloadClientTimeoutMs);
    QNetworkReply* reply = m_network->post(request, multi);
    multi->setParent(reply);
    track(reply, false);
}

void QFHttpDownload::track(QNetworkReply* reply, bool toastOnFailure)
{
    m_connection = reply;
    m_toastOnFailure = toastOnFailure;
    // The network layer stops reading from the server while this much is
    // waiting, so the cap below bounds memory rather than just the result.
    reply->setReadBufferSize(kReadBufferBytes);
    // Qt hands the limit only to a transfer already under way: a POST starts
    // after this call and every redirect starts a new transfer, which would
    // otherwise read without limit (and, read faster than this thread takes
    // it, never say so). Given again right after Qt's own queued start, so
    // the network thread has it before any response can arrive; then once
    // each transfer has sent its request and once its response has begun.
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
        const QString redirect = redirectFailure(reply);
        if (!redirect.isEmpty())
            qCInfo(lcNet).noquote() << redirect + QLatin1Char(':') << Log::withoutQuery(httpUrl);
        else
            qCInfo(lcNet).noquote() << "reply failed:" << Log::withoutQuery(httpUrl) << reply->errorString();
        fail();
    });
    // Told of a hop Qt has already decided to follow.
    connect(reply, &QNetworkReply::redirected, this, [this, reply, limit](const QUrl& to) {
        if (++m_redirects > kMaxRedirects) {
            qCInfo(lcNet).noquote() << kTooManyRedirects + QLatin1Char(':') << Log::withoutQuery(httpUrl);
            fail();
            return;
        }
        if (!isAllowedRedirect(m_origin, to)) {
            qCInfo(lcNet).noquote() << kRedirectRefused + QLatin1Char(':') << Log::withoutQuery(httpUrl) << "to"
                                    << to.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString();
            fail();
            return;
        }
        m_origin = to;
        // The redirected transfer starts the same way.
        QMetaObject::invokeMethod(reply, limit, Qt::QueuedConnection);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, overCap] {
        if (overCap(reply->bytesAvailable()))
            return;
        downloadData += reply->readAll();
        const auto error = reply->error();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A response with an HTTP status is a reply, also when Qt calls the
        // status an error; connection, proxy and protocol errors (a redirect
        // loop or one to another scheme among them) are not.
        const bool isReply
            = status.isValid() && (error == QNetworkReply::NoError || isStatusError(status.toInt(), error));
        m_connection = nullptr;
        reply->deleteLater();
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

QString QFHttpDownload::redirectFailure(const QNetworkReply* reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::TooManyRedirectsError)
        return kTooManyRedirects;
    // Qt names a Location that is neither http nor https an unknown protocol.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool elsewhere = error == QNetworkReply::ProtocolUnknownError && status >= 300 && status < 400
        && !reply->rawHeader("Location").trimmed().isEmpty();
    if (error == QNetworkReply::InsecureRedirectError || elsewhere)
        return kRedirectRefused;
    return {};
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
