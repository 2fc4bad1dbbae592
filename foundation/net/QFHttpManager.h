#pragma once

#include "foundation/net/QFHttpDownload.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

class QNetworkAccessManager;

// The one request manager. Requests in flight and parsed results are both
// keyed by the URL text exactly as queued; a URL's notification (named by
// the URL) is posted synchronously when its reply has been parsed, and the
// URL is dropped 0.3 s later (0.1 s after a failure). A reply that is not a
// readable record (an HTML or error page, invalid UTF-8) fails like a lost
// connection, and so does one whose HTTP status is not 2xx unless it is the
// server's own refusal (a record with code "fail"): an error status is never
// a success. Every request that is not silent holds the progress overlay
// until it ends.
class QFHttpManager : public QObject, public QFHttpDownloadDelegate
{
    Q_OBJECT
public:
    static constexpr int kRemoveAfterReplyMs = 300;
    static constexpr int kRemoveAfterFailureMs = 100;
    // Its reply is kept as raw bytes, not read as a record.
    static constexpr int kRawBytesType = 13;

    // A JSON object in valid UTF-8 (a leading byte-order mark allowed): the
    // only kind of body the server answers with. Its inside is left to the
    // parsers.
    static bool isReadableRecord(const QByteArray& body);
    // Whether a reply with this HTTP status and body is parsed and posted
    // (otherwise it fails like a lost connection).
    static bool isDeliverable(int status, int type, const QByteArray& body);

    static QFHttpManager& sharedManager();

    void addGetTask(const QString& url, int type, bool isASI);
    void addPostTask(const QString& url, int type, const QVariantMap& dict, const QByteArray& data);
    QVariant objectForKey(const QString& url) const;
    void setObject(const QVariant& object, const QString& url);
    void removeTask(const QString& url);

    void downloadComplete(QFHttpDownload* download) override;
    void downloadError(QFHttpDownload* download) override;

    bool hasTask(const QString& url) const { return taskDict.contains(url); }
    // Queued and not yet answered or failed.
    bool isPending(const QString& url) const;
    int taskCount() const { return int(taskDict.size()); }
    // Requests still waiting for their reply or failure.
    int pendingCount() const;
    // Held after a failure: queued again meanwhile, it fails again.
    bool hasFailed(const QString& url) const { return failedUrls.contains(url); }
    QNetworkAccessManager* network() const { return m_network; }

    // What a user is told when a request got no reply.
    static QString failureText();

Q_SIGNALS:
    // A request got no reply (no notification is posted for it), or was
    // queued again while that failure was held.
    void requestFailed(const QString& url);

private:
    QFHttpManager();
    QFHttpDownload* createTask(const QString& url, int type);
    void scheduleRemoval(QFHttpDownload* download, int ms);
    void holdOverlay(QFHttpDownload* download);
    void releaseOverlay(QFHttpDownload* download);
    void repostHeld(const QString& url);

    QNetworkAccessManager* m_network;
    QHash<QString, QFHttpDownload*> taskDict;
    QHash<QString, QVariant> resultDict;
    QSet<QString> failedUrls;
};
