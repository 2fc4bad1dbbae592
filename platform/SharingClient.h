#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

// The social-sharing client with its chat and microblog connectors. The
// desktop has none of those services: registration and connections are
// kept, a share is recorded and reported as done, and a person running the
// app picks the service on a share sheet drawn inside the app's window.
class SharingClient : public QObject
{
    Q_OBJECT
public:
    enum class Service { SinaWeibo, TencentWeibo, WeChat };

    struct Connector {
        Service service;
        QString appKey;
        QString redirectUri; // microblogs only
    };

    // What the share sheet offers; a link item (title, description, picture
    // and address).
    struct ShareContent {
        QString content;
        QString defaultContent;
        QString imagePath;
        QString title;
        QString url;
        QString description;
    };

    struct ShareRecord {
        Service service;
        ShareContent content;
    };

    // success, or the error's code and description.
    using ShareResult = std::function<void(bool success, int errorCode, const QString& errorDescription)>;

    static SharingClient& sharedClient();

    void registerApp(const QString& appKey);
    void connectSinaWeibo(const QString& appKey, const QString& appSecret, const QString& redirectUri);
    void connectTencentWeibo(const QString& appKey, const QString& appSecret, const QString& redirectUri);
    void connectWeChat(const QString& appId);

    // Whether `url` is a sign-in answer of a connected service (its scheme is
    // the service's own); `chatDelegate` would hear the chat service's calls.
    bool handleOpenURL(const QString& url, QObject* chatDelegate);
    bool handleOpenURL(
        const QString& url, const QString& sourceApplication, const QVariant& annotation, QObject* chatDelegate);

    // Records the share on `service` and reports it done.
    void share(Service service, const ShareContent& content, const ShareResult& result);
    // Opens the share sheet over the window of `parent` (the key window
    // without one), without blocking; `result` hears the share, or a
    // cancellation (error code -1).
    QWidget* showShareActionSheet(QWidget* parent, const ShareContent& content, ShareResult result);

    bool isRegistered() const { return !m_appKey.isEmpty(); }
    const QList<Connector>& connectors() const { return m_connectors; }
    const QList<ShareRecord>& shares() const { return m_shares; }
    const QStringList& handledUrls() const { return m_handledUrls; }
    // The service's key in object names ("weChat") and the name a user reads ("微信").
    static QString serviceName(Service service);
    static QString displayName(Service service);
    // Back to the state before registration (tests).
    void reset();

private:
    SharingClient() = default;
    void connectService(const Connector& connector);
    QString callbackScheme(const Connector& connector) const;

    QString m_appKey;
    QList<Connector> m_connectors;
    QList<ShareRecord> m_shares;
    QStringList m_handledUrls;
};
