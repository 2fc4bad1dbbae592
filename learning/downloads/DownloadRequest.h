#pragma once

#include "foundation/net/Redirects.h"
#include "learning/downloads/FileModel.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class DownloadRequest;
class QNetworkAccessManager;
class QNetworkReply;

// What a transfer tells its owner, always on the main thread.
class DownloadRequestDelegate
{
public:
    virtual ~DownloadRequestDelegate() = default;
    virtual void requestStarted(DownloadRequest* request) = 0;
    virtual void didReceiveResponseHeaders(DownloadRequest* request, const QHash<QByteArray, QByteArray>& headers) = 0;
    // The partial file now holds another reply's bytes, under the request's
    // validator and knownTotalSize; called before those bytes are in place.
    virtual void partialFileReplaced(DownloadRequest* request) = 0;
    virtual void didReceiveBytes(DownloadRequest* request, qint64 bytes) = 0;
    // The finished file of `size` bytes is about to be moved to
    // downloadDestinationPath, where nothing is left of an earlier one.
    virtual void willPlaceFile(DownloadRequest* request, qint64 size)
    {
        Q_UNUSED(request);
        Q_UNUSED(size);
    }
    virtual void requestFinished(DownloadRequest* request) = 0;
    virtual void requestFailed(DownloadRequest* request) = 0;
};

// One resumable GET of a file: the body goes into the partial file as it
// arrives, continuing from the partial file's size with a byte range, and
// the partial file is moved to its destination only once it is complete.
//
// A partial file of a known version is continued under If-Range with the
// validator (strong ETag, else Last-Modified) its bytes came under, a retry
// after a time-out too, so a file changed on the server comes back whole
// instead of being joined to the old file's head. Without a validator the
// range starts kOverlapBytes before the partial file's end, and those bytes
// must repeat the partial file's last ones: any other byte is another file,
// which is then fetched again from the first byte.
//
// Replies: 206 appends when its range starts where it was asked for and its
// validator, when it has one, is the one asked for; 416 finishes when the
// partial file already has the known total. A 200 is the whole file, once
// its first bytes are seen, unless it is empty or a web page (labelled as one
// and opening with a tag, for a file whose own name is no page's): such a
// reply is asked for again from the first byte once, then fails, leaving the
// partial file, its version and its known total as they were. One
// that names no version (a proxy's page, a captive portal) while a partial
// file waits, or while a version is known, is written beside the partial
// file and replaces it only once complete, and its bytes are never resumed;
// so is one that names a version while a partial file of a known version
// waits, but broken off, its bytes take the partial file's place under that
// version. Otherwise a 200 starts the partial file again.
// A reply of the partial file's version, or naming none, whose size
// disagrees with the total known for it starts the transfer again from zero
// once, then fails; a reply that names no version leaves the partial file in
// place. Only one naming another version brings a total of its own. A total
// that no version backs holds only until the server's own range names
// another, or until the new start is refused too: then the next attempt
// takes the file at the size it is served with. Any other status, a short
// body, a lost connection or a redirect to another origin fails and moves
// nothing. Redirects are followed here, hop by hop as the request manager
// does (see Redirects), each hop asking for the same range and each hop's
// reply held to the same time-out and read limit.
class DownloadRequest : public QObject
{
    Q_OBJECT
public:
    // NotTheFile: a whole reply that is a web page (a network's sign-in
    // page) or empty, where the file was asked for.
    enum class Failure {
        None,
        Cancelled,
        Connection,
        TimedOut,
        HttpStatus,
        RangeMismatch,
        ShortBody,
        File,
        Redirect,
        NotTheFile
    };
    // Bounds what the network layer buffers ahead of our writes, on every
    // reply, so memory does not grow with the file's size.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    // How many of a partial file's last bytes a resume without a validator
    // asks for again, to tell the file it was cut from.
    static constexpr qint64 kOverlapBytes = 16 * 1024;

    DownloadRequest(QNetworkAccessManager* network, const QString& url, QObject* parent = nullptr);
    ~DownloadRequest() override;

    QString url() const { return m_url; }
    QString downloadDestinationPath;
    QString temporaryFileDownloadPath;
    bool allowResumeForFileDownloads = true;
    int numberOfTimesToRetryOnTimeout = 0;
    int timeOutSeconds = 30;
    // The total the download learned from an earlier reply, following the
    // replies that fill the partial file; -1 when unknown.
    qint64 knownTotalSize = -1;
    // The validator the partial file was received under, following the
    // replies that fill it; empty when unknown, and taken as unknown when it
    // is no header text (a resume then proves the partial file by its last
    // bytes instead of If-Range).
    QByteArray validator;
    // The request's user information: its download.
    FileModelPtr file;
    DownloadRequestDelegate* delegate = nullptr;

    void startAsynchronous();
    // Our own cancellation: reported as a failure whose failure() is
    // Cancelled, only when the transfer was under way.
    void cancel();

    bool isStarted() const { return m_phase != Phase::Idle; }
    // Started and not ended.
    bool isExecuting() const { return m_phase == Phase::Running; }
    bool isEnded() const { return m_phase == Phase::Ended; }
    Failure failure() const { return m_failure; }
    bool wasCancelled() const { return m_failure == Failure::Cancelled; }
    QString errorString() const { return m_errorString; }
    int responseStatusCode() const { return m_status; }
    // The file's whole size as the reply tells it (Content-Range, else
    // Content-Length of a whole-file reply); -1 when unknown.
    qint64 totalSize() const { return m_total; }
    // The download's bytes so far: the partial file's length as this
    // transfer has written it, or while a whole reply is written beside it,
    // the larger of the two.
    qint64 receivedBytes() const;
    // Bytes written to the partial file by this transfer.
    qint64 bytesWritten() const { return m_written; }
    int retriesUsed() const { return m_retriesUsed; }
    // The validator of the reply that is filling the partial file: the
    // asked-for one after a 206, the new reply's own after a 200.
    QByteArray responseValidator() const { return m_responseValidator; }
    // Whether the reply replaced the partial file from the first byte.
    bool startedFromZero() const { return m_status == 200; }
    // Whether the reply is written beside the partial file, which keeps its
    // bytes, validator and known total until the reply replaces it.
    bool writesBeside() const { return m_beside; }
    // Where a whole reply is written beside the partial file at `partialPath`:
    // in a folder of its own under the app's temporary folder (besideFolder),
    // so that no file's name can take its place nor it be taken for a file.
    static QString besidePath(const QString& partialPath);
    static QString besideFolder(const QString& partialsFolder);

    // A strong ETag, else Last-Modified; empty when the reply offers neither
    // (a weak ETag may not be used for a range).
    static QByteArray validatorOf(const QByteArray& etag, const QByteArray& lastModified);
    // Printable text only, fit to be sent back in a header.
    static bool isHeaderText(const QByteArray& value);

private:
    enum class Phase { Idle, Running, Ended };
    enum class Head { Undecided, File, WebPage, Empty };

    qint64 partialSize() const;
    // Where the next attempt continues the partial file; 0 for a whole file.
    qint64 resumeOffset() const;
    // Asks for the file from `resumeAt` on (the whole file at 0), from the
    // download's address or from `hop` of its redirects.
    void send(qint64 resumeAt, const QUrl& hop = QUrl());
    // Compares body bytes that repeat the partial file's end; false once one
    // differs, the transfer then started again or failed.
    bool matchesOverlap(const char* data, qint64 size);
    bool handleHeaders();
    // What a whole reply's first bytes and label show it to be; Undecided
    // until enough of them, or the reply's end, came.
    Head headOfWholeReply() const;
    void onReadyRead();
    void onFinished();
    void onRangeNotSatisfiable();
    void complete();
    void fail(Failure failure, const QString& why);
    void dropReply();
    void touch();
    void armTimeout(int ms);
    void onTimeout();
    void followRedirect(const QByteArray& location);
    bool contradictsTotal(qint64 total, qint64 asked) const;
    void startAgainOrFail(Failure failure, const QString& why, bool keepPartial = false);
    // The partial file's bytes are no longer known to be of the file served
    // now: a total that no version backs goes with them.
    void dropUnbackedTotal();
    void restartFromZero(bool keepPartial);
    bool openPartial(QIODevice::OpenMode mode);
    // Ends a whole reply written beside the partial file, broken off: bytes
    // that name a version may take the partial file's place; any others go.
    void settleBrokenBeside();
    // Ends a whole reply written beside the partial file: its bytes go,
    // whatever it named.
    void dropBeside();

    QNetworkAccessManager* m_network;
    QString m_url;
    Phase m_phase = Phase::Idle;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    QByteArray m_slice;
    // Where the reply's body starts in the file; m_overlap of its first
    // bytes repeat the partial file's end (m_overlapTail) and are compared,
    // not written.
    qint64 m_offset = 0;
    qint64 m_overlap = 0;
    QByteArray m_overlapTail;
    qint64 m_expectedBody = -1;
    qint64 m_bodyReceived = 0;
    qint64 m_written = 0;
    qint64 m_total = -1;
    int m_status = 0;
    bool m_headersHandled = false;
    bool m_writing = false;
    bool m_firstReport = true;
    bool m_restartedFromZero = false;
    // The partial file is kept on disk through the new start, but is no
    // longer this transfer's to resume or finish.
    bool m_partialSetAside = false;
    bool m_beside = false;
    // The partial file's length while a whole reply is written beside it.
    qint64 m_partialBeside = 0;
    int m_retriesUsed = 0;
    QByteArray m_responseValidator;
    Redirects m_redirects;
    Failure m_failure = Failure::None;
    QString m_errorString;
    Scheduler::TimerId m_timer = 0;
    QDateTime m_lastActivity;
};
