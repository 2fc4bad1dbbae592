/*
 * Keeps the app's sharing setup in a single process-wide instance: the app key, one connector per
 * service, and a log of shares and accepted callback URLs. showShareActionSheet() turns the
 * connectors into ShareSheet choices. A choice calls share(), which only records the share and
 * reports success, while cancelling reports an error instead. handleOpenURL() accepts a URL whose
 * scheme matches a connected service's callback scheme. reset() empties every list so tests can
 * start over.
 */
#include "platform/SharingClient.h"

#include "platform/Log.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"
#include "platform/WindowHost.h"

SharingClient& SharingClient::sharedClient()
{
    static SharingClient client;
    return client;
}

void SharingClient::registerApp(const QString& appKey)
{
    m_appKey = appKey;
    if (appKey.isEmpty())
        qCWarning(lcApp) << "sharing: no application key configured";
}

void SharingClient::connectSinaWeibo(const QString& appKey, const QString& appSecret, const QString& redirectUri)
{
    Q_UNUSED(appSecret);
    connectService({ Service::SinaWeibo, appKey, redirectUri });
}

void SharingClient::connectTencentWeibo(const QString& appKey, const QString& appSecret, const QString& redirectUri)
{
    Q_UNUSED(appSecret);
    connectService({ Service::TencentWeibo, appKey, redirectUri });
}

void SharingClient::connectWeChat(const QString& appId)
{
    connectService({ Service::WeChat, appId, QString() });
}

void SharingClient::connectService(const Connector& connector)
{
    // Connecting again replaces the earlier connection.
    m_connectors.removeIf([&connector](const Connector& c) { return c.service == connector.service; });
    m_connectors.append(connector);
}

QString SharingClient::callbackScheme(const Connector& connector) const
{
    switch (connector.service) {
    case Service::SinaWeibo:
        // For example, key "123" gives the scheme "wb123".
        return QStringLiteral("wb") + connector.appKey;
    case Service::TencentWeibo:
        return QStringLiteral("tencent") + connector.appKey;
    case Service::WeChat:
        // WeChat's scheme is its app id itself, with no prefix.
        return connector.appKey;
    }
    return {};
}

bool SharingClient::handleOpenURL(const QString& url, QObject* chatDelegate)
{
    Q_UNUSED(chatDelegate);
    const QString scheme = UrlOpener::schemeOf(url);
    if (scheme.isEmpty())
        return false;
    for (const Connector& connector : std::as_const(m_connectors)) {
        // Connectors without a key are skipped; otherwise the bare prefix, or for WeChat an empty
        // scheme, could match. The callback scheme is lowercased before the comparison.
        if (!connector.appKey.isEmpty() && callbackScheme(connector).toLower() == scheme) {
            m_handledUrls.append(url);
            return true;
        }
    }
    return false;
}

bool SharingClient::handleOpenURL(
    const QString& url, const QString& sourceApplication, const QVariant& annotation, QObject* chatDelegate)
{
    Q_UNUSED(sourceApplication);
    Q_UNUSED(annotation);
    return handleOpenURL(url, chatDelegate);
}

void SharingClient::share(Service service, const ShareContent& content, const ShareResult& result)
{
    m_shares.append({ service, content });
    qCInfo(lcApp).noquote() << "sharing: shared on" << serviceName(service);
    // Always reported as a success with code 0, since nothing is actually sent.
    if (result)
        result(true, 0, QString());
}

QWidget* SharingClient::showShareActionSheet(QWidget* parent, const ShareContent& content, ShareResult result)
{
    QList<ShareSheet::Choice> choices;
    for (const Connector& connector : std::as_const(m_connectors)) {
        const Service service = connector.service;
        // The lambda copies `content` and `result`, because the sheet outlives this call.
        // Capturing `this` relies on the client being a static singleton. Object names take the
        // form "share_weChat".
        choices.append({ QStringLiteral("share_") + serviceName(service), displayName(service),
            [this, service, content, result] { share(service, content, result); } });
    }
    // An empty `content` falls back to `defaultContent`.
    const QString text = content.content.isEmpty() ? content.defaultContent : content.content;
    return ShareSheet::open(
        parent ? parent->window() : WindowHost::keyWindow(), content.title, text, choices, [result] {
            if (result)
                result(false, -1, QStringLiteral("cancelled"));
        });
}

QString SharingClient::serviceName(Service service)
{
    switch (service) {
    case Service::SinaWeibo:
        return QStringLiteral("sinaWeibo");
    case Service::TencentWeibo:
        return QStringLiteral("tencentWeibo");
    case Service::WeChat:
        return QStringLiteral("weChat");
    }
    return {};
}

QString SharingClient::displayName(Service service)
{
    switch (service) {
    case Service::SinaWeibo:
        return QStringLiteral("新浪微博");
    case Service::TencentWeibo:
        return QStringLiteral("腾讯微博");
    case Service::WeChat:
        return QStringLiteral("微信");
    }
    return {};
}

void SharingClient::reset()
{
    m_appKey.clear();
    m_connectors.clear();
    m_shares.clear();
    m_handledUrls.clear();
}
