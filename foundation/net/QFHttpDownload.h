#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QNetworkAccessManager;
#include <QNetworkReply>
class QNetworkRequest;
class QFHttpDownload;

class QFHttpDownloadDelegate
{
public:
    virtual ~QFHttpDownloadDelegate() = default;
    virtual void downloadComplete(QFHttpDownload* download) { Q_UNUSED(download); }
    virtual void downloadError(QFHttpDownload* download) { Q_UNUSED(download); }
};

// One exchange with the server: a GET with the two fixed headers, or a POST
// of a JSON body. Any HTTP response is a reply; only no response is a failure.
class QFHttpDownload : public QObject
{
    Q_OBJECT
public:
    static constexpr int kGetTimeoutMs = 60000;
    static constexpr int kPostTimeoutMs = 10000;

    explicit QFHttpDownload(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~QFHttpDownload() override;

    QString httpUrl;
    int apiType = 0;
    QByteArray downloadData;
    QFHttpDownloadDelegate* delegate = nullptr;
    bool finished = false; // answered or failed

    void downloadFromUrl(const QString& url);
    void postRequest(const QString& url, const QByteArray& body);
    void addRequestHeader(QNetworkRequest& request) const;

    // The GET through the download client: the URL escaped once more, no
    // fixed headers, failures without a toast.
    void downloadFromUrlASI(const QString& url);
    // A multipart form POST; byte values go as "temp.png" of type "image/png".
    void downloadFromUrlWithASI(const QString& url, const QVariantMap& dict);

    QNetworkReply* httpConnection() const { return m_connection; }

private:
    void track(QNetworkReply* reply, bool toastOnFailure);
    void fail(bool toast);

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_connection;
};
