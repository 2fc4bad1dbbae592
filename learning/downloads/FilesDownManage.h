#pragma once

#include "learning/downloads/DownloadRequest.h"
#include "learning/downloads/FileModel.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class DownloadDelegate;
class QNetworkAccessManager;

// The one download manager of the process. It fetches study documents into
// Documents/<basepath>/<target>/ with transfers that resume after an
// interruption, runs at most "kMaxRequestCount" of them at once, keeps a
// record beside every unfinished download (Temp/<name>.plist) and the list
// of finished ones ("finishPlist.plist"), and posts "downLoadFinish" with
// the finished file's path whenever a file is ready.
//
// Typical use:
//     auto& manager = FilesDownManage::sharedFilesDownManageWithBasepath("DownLoad", {name});
//     manager.downFileUrl(url, name, "doc");
//     // then observe "downLoadFinish": its payload is the file's path.
class FilesDownManage : public QObject, public DownloadRequestDelegate
{
    Q_OBJECT
public:
    static const QString kDownLoadFinish; // "downLoadFinish"
    static const QString kMaxRequestCountKey; // "kMaxRequestCount"
    static const QString kAudioAlertSettingKey; // "kAudioAlertSetting"
    static const QString kFinishedListName; // "finishPlist.plist"
    static constexpr int kRetriesOnTimeout = 2;
    static constexpr int kTimeOutSeconds = 30;

    // The shared manager; made on first use with this base path, and moved
    // to another base path (its lists read again) when it differs.
    static FilesDownManage& sharedFilesDownManageWithBasepath(
        const QString& basepath, const QStringList& targetPathArr);
    // The shared manager; one without a base path when none was made yet.
    static FilesDownManage& sharedFilesDownManage();
    // Ends the shared manager (its transfers stop, records stay), as the end
    // of the process does; the next accessor call makes a new one.
    static void releaseShared();

    explicit FilesDownManage(QObject* parent = nullptr);
    FilesDownManage(const QString& basepath, const QStringList& targetPathArr, QObject* parent = nullptr);
    ~FilesDownManage() override;

    // Queues one download. A file already finished is announced at once; a
    // file already listed as paused or failed is resumed, from `url` when
    // its record kept another address. Returns false, and
    // does nothing, for a name that could leave the download folder.
    bool downFileUrl(
        const QString& url, const QString& filename, const QString& filetarget, const QImage& fileimage = QImage());

    // One scheduling pass.
    void startLoad();
    void beginRequest(const FileModelPtr& file, bool isBeginDown);
    void stopRequest(DownloadRequest* request);
    void resumeRequest(DownloadRequest* request);
    void deleteRequest(DownloadRequest* request);
    void clearAllRquests();
    void clearAllFinished();
    void deleteFinishFile(const FileModelPtr& file);
    void cleanLastInfo();
    void restartAllRquests();

    // Records.
    void saveDownloadFile(const FileModelPtr& file);
    // The download a record describes; null for a record that is damaged,
    // lacks its file name or URL, or names another file than its own.
    FileModelPtr getTempfile(const QString& path);
    void loadTempfiles();
    // Reads the finished list in place of the one held.
    void loadFinishedfiles();
    // False when the list could not be written. Virtual so that a test can
    // end the process in thought on either side of the list's write.
    virtual bool saveFinishedFile();
    // Earliest first; equal times keep their order, unreadable ones go last.
    static QList<FileModelPtr> sortbyTime(const QList<FileModelPtr>& files);
    static QList<DownloadRequest*> sortRequestArrbyTime(const QList<DownloadRequest*>& requests);

    void playDownloadSound();
    void playButtonSound();

    // "kMaxRequestCount" as a number, "5" written when absent; at least 1.
    static int maxRequestCount();

    QString basepath() const { return m_basepath; }
    void setBasepath(const QString& basepath) { m_basepath = basepath; }
    QString TargetSubPath() const { return m_targetSubPath; }
    void setTargetSubPath(const QString& subPath) { m_targetSubPath = subPath; }
    QStringList targetPathArray() const { return m_targetPathArray; }
    const QList<FileModelPtr>& filelist() const { return m_filelist; }
    const QList<DownloadRequest*>& downinglist() const { return m_downinglist; }
    const QList<FileModelPtr>& finishedlist() const { return m_finishedlist; }
    FileModelPtr fileInfo() const { return m_fileInfo; }
    QImage fileImage() const { return m_fileImage; }
    int count() const { return m_count; }
    int maxcount() const { return m_maxcount; }
    bool isFistLoadSound() const { return m_isFistLoadSound; }

    // The transfer made for a download, or null.
    DownloadRequest* requestFor(const FileModelPtr& file) const;
    // The first unfinished download with this name, or null.
    FileModelPtr fileNamed(const QString& fileName) const;
    // Unfinished downloads whose transfer is under way.
    int runningCount() const;

    // Held weakly: an object that implements DownloadDelegate.
    void setDownloadDelegate(QObject* delegate);
    void setVCdelegate(QObject* delegate);
    QObject* downloadDelegate() const { return m_downloadDelegate; }
    QObject* VCdelegate() const { return m_vcDelegate; }

protected:
    // DownloadRequestDelegate
    void requestStarted(DownloadRequest* request) override;
    void didReceiveResponseHeaders(DownloadRequest* request, const QHash<QByteArray, QByteArray>& headers) override;
    void partialFileReplaced(DownloadRequest* request) override;
    void didReceiveBytes(DownloadRequest* request, qint64 bytes) override;
    void willPlaceFile(DownloadRequest* request, qint64 size) override;
    void requestFinished(DownloadRequest* request) override;
    void requestFailed(DownloadRequest* request) override;

private:
    DownloadDelegate* delegateOf(const QPointer<QObject>& holder) const;
    void tellProgress(DownloadRequest* request);
    void releaseOverlay(DownloadRequest* request);
    void resumeDownload(const FileModelPtr& file);
    void moveDownload(const FileModelPtr& file, const QString& url);
    void removeRequest(DownloadRequest* request);
    void deletePartial(const FileModelPtr& file);
    // The finished list on disk in place of the one held; false, the one
    // held kept, when a list is there that cannot be read.
    bool readFinishedList();
    // Lists downloads whose files were moved into place, then removes their
    // partial files and records once the list on disk names them.
    void listPlacedFiles(const QList<FileModelPtr>& placed);

    QString m_basepath;
    QString m_targetSubPath;
    QStringList m_targetPathArray;
    QList<FileModelPtr> m_filelist;
    QList<DownloadRequest*> m_downinglist;
    QList<FileModelPtr> m_finishedlist;
    FileModelPtr m_fileInfo;
    QImage m_fileImage;
    QPointer<QObject> m_downloadDelegate;
    QPointer<QObject> m_vcDelegate;
    bool m_isFistLoadSound = true;
    int m_count = 0;
    int m_maxcount = 0;
    QNetworkAccessManager* m_network;
    // Transfers whose start put up the progress overlay.
    QSet<DownloadRequest*> m_overlayHolders;
};
