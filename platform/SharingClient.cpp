#include "platform/SharingClient.h"

#include "platform/Log.h"
#include "platform/UrlOpener.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
        return QStringLiteral("wb") + connector.appKey;
    case Service::TencentWeibo:
        return QStringLiteral("tencent") + connector.appKey;
    case Service::WeChat:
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
    if (result)
        result(true, 0, QString());
}

QWidget* SharingClient::showShareActionSheet(QWidget* parent, const ShareContent& content, ShareResult result)
{
    auto* sheet = new QDialog(parent);
    sheet->setObjectName(QStringLiteral("shareSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(content.title);
    auto* layout = new QVBoxLayout(sheet);
    auto* text = new QLabel(content.content.isEmpty() ? content.defaultContent : content.content, sheet);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto done = std::make_shared<bool>(false);
    for (const Connector& connector : std::as_const(m_connectors)) {
        const Service service = connector.service;
        auto* button = new QPushButton(serviceName(service), sheet);
        button->setObjectName(QStringLiteral("share_") + serviceName(service));
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, sheet, [this, sheet, service, content, result, done] {
            *done = true;
            share(service, content, result);
            sheet->close();
        });
    }
    auto* cancel = new QPushButton(QStringLiteral("取消"), sheet);
    cancel->setObjectName(QStringLiteral("shareCancel"));
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, sheet, &QDialog::close);
    connect(sheet, &QDialog::finished, sheet, [result, done] {
        if (!*done && result)
            result(false, -1, QStringLiteral("cancelled"));
    });
    sheet->open();
    return sheet;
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

void SharingClient::reset()
{
    m_appKey.clear();
    m_connectors.clear();
    m_shares.clear();
    m_handledUrls.clear();
}
