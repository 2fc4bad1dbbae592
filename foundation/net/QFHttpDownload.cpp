#include "foundation/net/QFHttpDownload.h"

#include "platform/AppSettings.h"
#include "platform/Log.h"
#include "platform/ProgressOverlay.h"
#include "platform/ToastCenter.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace
{
const QString kNetworkToast = QStringLiteral("亲,网络不给力哦！");

// Position reports and the silent re-login fail quietly; a phone offline
// would otherwise see a toast every minute.
bool isSilentType(int type)
{
    return type == 20 || type == 21;
}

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

void QFHttpDownload::downloadFromUrl(const QString& url)
{
    httpUrl = url;
    QNetworkRequest request(urlFromText(url));
    request.setTransferTimeout(kGetTimeoutMs);
    qCDebug(lcNet).noquote() << Log::withoutQuery(url);
    addRequestHeader(request);
    track(m_network->get(request), !isSilentType(apiType));
}

void QFHttpDownload::postRequest(const QString& url, const QByteArray& body)
{
    httpUrl = url;
    QNetworkRequest request(urlFromText(url));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kPostTimeoutMs);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    track(m_network->post(request, body), !isSilentType(apiType));
}

void QFHttpDownload::downloadFromUrlASI(const QString& url)
{
    httpUrl = url;
    const QByteArray escaped = QUrl::toPercentEncoding(url, "!$&'()*+,-./:;=?@_~#[]");
    QNetworkRequest request(QUrl::fromEncoded(escaped, QUrl::TolerantMode));
    request.setTransferTimeout(30000);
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
    request.setTransferTimeout(30000);
    QNetworkReply* reply = m_network->post(request, multi);
    multi->setParent(reply);
    track(reply, false);
}

void QFHttpDownload::track(QNetworkReply* reply, bool toastOnFailure)
{
    m_connection = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            qCDebug(lcNet) << "状态码:" << status.toInt();
        downloadData.clear();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { downloadData += reply->readAll(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, toastOnFailure] {
        downloadData += reply->readAll();
        const auto error = reply->error();
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        // Errors below 200 are the connection's own (refused, dropped, timed
        // out); higher ones describe an HTTP status, which is still a reply.
        const bool connectionFailed = !answered || (error != QNetworkReply::NoError && error < 200);
        m_connection = nullptr;
        reply->deleteLater();
        if (connectionFailed)
            fail(toastOnFailure);
        else if (delegate)
            delegate->downloadComplete(this);
    });
}

void QFHttpDownload::fail(bool toast)
{
    qCInfo(lcNet) << "请求失败";
    ProgressOverlay::instance().hide();
    if (toast)
        ToastCenter::instance().showToast(kNetworkToast);
    if (delegate)
        delegate->downloadError(this);
}
