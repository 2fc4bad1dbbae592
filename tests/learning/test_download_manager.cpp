/*
 * Exercises FilesDownManage end to end against a FakeServer servlet: study files must arrive byte
 * for byte, interrupted transfers must resume with the expected Range and If-Range, and replies
 * that cannot be shown to continue the same file must be refused or restarted from the first byte.
 * The fixture's SetUp captures Qt messages, installs a fake system sound, collects every
 * kDownLoadFinish payload into `announced`, registers serve() on the server and builds a manager.
 * serve() answers each request from `files` and `validators`, applies the per-test `tweak` last,
 * and logs every request in `answered`; sentByTheDownload filters that log for repeats the network
 * layer sends on its own. Tests lay down partial files and records with leavePartial or
 * writeRecord, and call makeManager to simulate a process restart. They then queue a name and wait
 * on an announcement or a state, while RecordingDelegate records concurrency peaks and per-file
 * progress from the manager's callbacks.
 */
#include "learning/downloads/DownloadDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/SystemSound.h"
#include "platform/UserDefaults.h"
#include "tests/learning/download_support.h"

#include <QNetworkAccessManager>

namespace
{
// Path of the only download servlet. serve() registers its handler under it, urlFor() builds every
// download address on it, and request counts and server->last() are read under it.
const QString kDownloadServlet = QStringLiteral("DownFileServet");

// Qt's own warnings during a test, still printed.
QStringList g_messages;
// Handler Qt had before SetUp installed keepMessage. TearDown puts it back, and keepMessage
// forwards to it so output is not swallowed.
QtMessageHandler g_previousHandler = nullptr;
// Appends every message text, of any type, to g_messages for TearDown to scan. It then hands the
// message on unchanged when a previous handler exists.
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_messages << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}
using State = FileModel::State;

// Hears the manager as the download list does and keeps the highest number
// of transfers seen running at once.
class RecordingDelegate : public QObject, public DownloadDelegate
{
public:
    // Holds a raw pointer to the manager it reports on, so it must not outlive that manager. The
    // fixture resets the delegate before it replaces or destroys the manager.
    explicit RecordingDelegate(FilesDownManage* manager)
        : m_manager(manager)
    {
    }
    // No-op: tests read a start from the file model's state and the manager's counts, not from
    // this callback.
    void startDownload(DownloadRequest*) override { }
    // Each progress report first samples concurrency. Then, when the request carries a file model,
    // it appends the received count and the size text shown at that moment under the file's name.
    void updateCellProgress(DownloadRequest* request) override
    {
        note();
        if (request->file) {
            // The received text is parsed as a number; text that is not a number reads as 0, which
            // the resume checks comparing these counts against the partial size would then catch.
            received[request->file->fileName] << request->file->fileReceivedSize.text().toLongLong();
            // Sizes stay as text so that ARangeIsMeasuredByItsContentRange can drop the empty text
            // shown before any size is known and check every other one against the total.
            sizes[request->file->fileName] << request->file->fileSize.text();
        }
    }
    void finishedDownload(DownloadRequest*) override
    {
        // Counts finished transfers; the first test expects exactly one for a single download.
        ++finished;
        note();
    }
    // Counts allowNextRequest calls; the six-file test expects 0 after queueing all six.
    void allowNextRequest() override { ++allowed; }
    void note()
    {
        // Peaks are sampled only at progress and finish callbacks, so a moment between callbacks
        // is never seen. The concurrency tests therefore use these peaks only as upper bounds.
        maxRunning = std::max(maxRunning, m_manager->runningCount());
        // Counts file models in the Downloading state, a second measure of concurrency taken apart
        // from runningCount().
        const auto downloading = std::count_if(m_manager->filelist().begin(), m_manager->filelist().end(),
            [](const FileModelPtr& f) { return f->state() == State::Downloading; });
        maxDownloading = std::max(maxDownloading, int(downloading));
    }

    // Per file name, every received count reported, in order. Resume tests find the count at the
    // resume point and check that no later one falls below it.
    QHash<QString, QList<qint64>> received;
    // Per file name, the size text shown with each progress report, which may be empty before a
    // size is known.
    QHash<QString, QStringList> sizes;
    // Highest runningCount() seen at any callback.
    int maxRunning = 0;
    // Highest number of Downloading file models seen at any callback.
    int maxDownloading = 0;
    int finished = 0;
    int allowed = 0;

private:
    FilesDownManage* m_manager;
};
} // namespace

// Fixture for every test below. It owns the manager and its delegate, the bytes and validators the
// servlet serves, the per-test reply tweak, a fake sound and the observer for finish
// notifications.
class DownloadManagerTest : public AppTest
{
protected:
    // Order matters here. The message handler goes in before anything can log, and the fake sound
    // before any manager exists. The finish observer and the servlet handler are in place before
    // makeManager builds the manager the tests drive.
    void SetUp() override
    {
        AppTest::SetUp();
        g_messages.clear();
        g_previousHandler = qInstallMessageHandler(keepMessage);
        SystemSound::setInstance(&sound);
        // Each payload is kept as a string; tests compare it with docPath() of the finished file,
        // so `announced.size()` is also the number of downloads finished so far.
        NotificationCenter::defaultCenter().addObserver(&observer, FilesDownManage::kDownLoadFinish,
            [this](const QVariant& payload) { announced << payload.toString(); });
        // serve() is given the fixture's current server; a test that replaces the server calls
        // serve() again on the new one.
        serve(server.get());
        makeManager();
    }
    // Tears down in reverse order. The delegate goes before the manager it points into, and the
    // fake sound is unregistered before the member is destroyed. The previous message handler is
    // back in place before g_messages is scanned.
    void TearDown() override
    {
        delegate.reset();
        manager.reset();
        SystemSound::setInstance(nullptr);
        qInstallMessageHandler(g_previousHandler);
        // A transfer ended on an error status is let go, never aborted twice.
        for (const QString& message : std::as_const(g_messages))
            EXPECT_FALSE(message.contains(QLatin1String("Internal problem"))) << message.toStdString();
        AppTest::TearDown();
    }

    // Builds a new manager over the same download folder and records, so calling it again
    // simulates a process restart. The old delegate is dropped first, and the new one starts with
    // every counter at zero.
    void makeManager()
    {
        delegate.reset();
        manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
        delegate = std::make_unique<RecordingDelegate>(manager.get());
        // The manager reports to the recording delegate from here on; delegate counters only cover
        // what happened after this call.
        manager->setDownloadDelegate(delegate.get());
    }

    // Every study file comes from the same servlet; the query names it. A
    // file with a validator is served as a web server would: its ETag or
    // Last-Modified on every reply, and a range only under a matching If-Range.
    void serve(FakeServer* s)
    {
        // One handler answers every file request. The reply is built from `files` and
        // `validators`, altered by `tweak` if one is set, and logged in `answered` before it is
        // returned.
        s->setHandler(kDownloadServlet, [this](const RecordedRequest& request) {
            const QString name = request.queryValue(QStringLiteral("fileName"));
            CannedReply reply;
            // A name missing from `files` gets a bare 404 with no validators; the manager must
            // treat that as failure.
            if (!files.contains(name)) {
                reply.status = 404;
            } else {
                // A name with no entry yields two empty validators, so the reply names no version
                // at all.
                const auto [etag, lastModified] = validators.value(name);
                const QByteArray ifRange = request.header("If-Range");
                // Stale only when an If-Range was sent and matches neither validator. Example: a
                // record holding "v1" resumes while the servlet now names "v2". That is stale, so
                // Range is dropped and fileReply answers with the whole file.
                const bool stale = !ifRange.isEmpty() && ifRange != etag && ifRange != lastModified;
                RecordedRequest asked = request;
                // With ignoresIfRange the Range stays, so a stale resume still gets a range of the
                // new bytes. The manager has to notice the changed validator on that reply
                // instead.
                if (stale && !ignoresIfRange)
                    asked.headers.removeIf([](const auto& h) { return h.first.toLower() == "range"; });
                // fileReply works from the request as adjusted here, while tweak and the log below
                // see the request as it was sent.
                reply = FakeServer::fileReply(files.value(name), asked);
                // Empty validators are left out rather than sent as empty headers.
                if (!etag.isEmpty())
                    reply.extraHeaders << qMakePair(QByteArray("ETag"), etag);
                if (!lastModified.isEmpty())
                    reply.extraHeaders << qMakePair(QByteArray("Last-Modified"), lastModified);
            }
            // tweak runs after the validator headers are added, so it can overwrite the whole
            // reply or clear those headers.
            if (tweak)
                tweak(request, reply);
            // A body cut short ends with its connection too.
            answered << qMakePair(request, reply.withoutLength || reply.dropAfterBytes > 0);
            return reply;
        });
    }

    // Every request the servlet answered, in order, and whether its body
    // ended with its connection.
    QList<QPair<RecordedRequest, bool>> answered;
    // The requests the download of `name` itself sent. After a reply whose
    // body ended with its connection, Qt now and then asks the same GET once
    // more on a new connection (a few times in a hundred on a reused one,
    // against any server) and drops that answer: the repeat is the library's,
    // and may come in late, after the next download has begun: told from
    // the whole log, only those answered from `from` on are given. A tap
    // sends at least one: when each of its requests repeats the one before,
    // the first of them is its own.
    QList<RecordedRequest> sentByTheDownload(const QString& name, qsizetype from = 0) const
    {
        // Two log entries are the same GET when method, raw query, Range and If-Range all match;
        // other headers are ignored.
        const auto same = [](const RecordedRequest& a, const RecordedRequest& b) {
            return a.method == b.method && a.rawQuery == b.rawQuery && a.header("Range") == b.header("Range")
                && a.header("If-Range") == b.header("If-Range");
        };
        QList<RecordedRequest> sent;
        // `previous` walks the whole log for this name, entries before `from` included, so a
        // repeat of the last GET before the mark is still recognised and left out.
        const QPair<RecordedRequest, bool>* previous = nullptr;
        const RecordedRequest* own = nullptr;
        for (qsizetype i = 0; i < answered.size(); ++i) {
            const auto& each = answered.at(i);
            if (each.first.queryValue(QStringLiteral("fileName")) != name)
                continue;
            // An entry counts unless the entry before it for this name ended with its connection
            // and asked the same thing. Example: [GET Range 20000- (closed), the same GET again,
            // GET without Range] gives the first and the third.
            if (i >= from && (!previous || !previous->second || !same(each.first, previous->first)))
                sent << each.first;
            if (i >= from && !own)
                own = &each.first;
            previous = &each;
        }
        // If every entry from `from` on was taken for a repeat, the first of them is returned
        // alone. Example: a tap whose single GET equals the previous tap's final GET, which ended
        // with its connection, still yields that one GET.
        if (sent.isEmpty() && own)
            sent << *own;
        return sent;
    }

    // Both query values carry the name, but the servlet reads only fileName. The address is the
    // same each time for a name, so a record written by leavePartial matches a later queue().
    QString urlFor(const QString& name) const
    {
        return server->servletRoot() + kDownloadServlet + QStringLiteral("?fileName=") + name
            + QStringLiteral("&fileUrl=upload/") + name;
    }
    // Queues `name` into the doc folder; returns whether downFileUrl accepted the request.
    bool queue(const QString& name) { return manager->downFileUrl(urlFor(name), name, QStringLiteral("doc")); }

    // May return null, for example once a download has finished and left the file list; the wait
    // helpers check for that.
    FileModelPtr file(const QString& name) const { return manager->fileNamed(name); }
    // Waits for the state and also for the request to stop executing, so a state set while the
    // reply is still being torn down does not end the wait early.
    bool waitForState(const QString& name, State state)
    {
        return waitUntil([&] {
            const FileModelPtr f = file(name);
            return f && f->state() == state && !manager->requestFor(f)->isExecuting();
        });
    }
    // Until `name` failed, or a file was announced after the first `before`,
    // which fails the download's test.
    bool waitFailedNotAnnounced(const QString& name, int before)
    {
        // Stops as soon as an announcement beyond `before` arrives, so a download wrongly taken as
        // finished fails at once, not at the time-out. Example: before = 0 and one announcement
        // arrives: the wait ends, but the function returns false.
        const bool ended = waitUntil([&] {
            const FileModelPtr f = file(name);
            return int(announced.size()) > before
                || (f && f->state() == State::Failed && !manager->requestFor(f)->isExecuting());
        });
        return ended && int(announced.size()) == before;
    }
    bool waitAnnounced(int count)
    {
        // Waits up to 10000 ms for at least `count` announcements. Counts add up across the cases
        // of a test, hence the `before + 1` pattern at the callers.
        return waitUntil([&] { return announced.size() >= count; }, 10000);
    }
    // One more tap of `name`, which has to finish it byte for byte as
    // `bytes`; the requests that tap sent.
    QList<RecordedRequest> tapToFinish(const QString& name, const QByteArray& bytes)
    {
        // The log mark and the announcement count are taken before queueing, so only this tap's
        // requests and its own announcement are considered.
        const qsizetype mark = answered.size();
        const int before = int(announced.size());
        queue(name);
        EXPECT_TRUE(waitAnnounced(before + 1));
        EXPECT_TRUE(fileBytes(docPath(name)) == bytes) << "byte for byte the file on the server";
        // Returns the requests logged from the mark on, with the network layer's repeats removed.
        return sentByTheDownload(name, mark);
    }
    // Leaves a partial download of `name` with these bytes (none: no file)
    // and a record, as an interrupted earlier run would, under `etag`, which
    // the server names too; empty: no version at all.
    void leavePartial(
        const QString& name, const QByteArray& partial, const QString& size = {}, const QByteArray& etag = "\"p1\"")
    {
        // Sets the servlet to name `etag` too, so a resume with it is honoured unless a test
        // changes `validators` afterwards; Last-Modified is left empty.
        validators[name] = { etag, {} };
        // An empty partial writes no temp file, but the record is still written, as for a download
        // that never received a byte.
        if (!partial.isEmpty())
            writeBytes(tempPath(name), partial);
        // The record holds the download's address, a fixed time stamp, the known size (empty means
        // unknown) and the validator as text.
        writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), size, QString::fromLatin1(etag));
    }
    // The range a resume of a partial file of `partial` bytes asks for.
    static QByteArray resumeRange(qint64 partial, bool versioned)
    {
        // A versioned resume starts at the partial size. An unversioned one starts kOverlapBytes
        // earlier, clamped at 0, so the server resends bytes the partial file already holds for
        // comparison. Example: partial 20000, versioned: bytes=20000-; a partial shorter than
        // kOverlapBytes, unversioned: bytes=0-.
        const qint64 from = versioned ? partial : partial - std::min(partial, DownloadRequest::kOverlapBytes);
        return "bytes=" + QByteArray::number(from) + '-';
    }
    // Leaves 20,000 of `whole`'s bytes as the partial file of `name`, its
    // record knowing 50,000 under `etag`, and serves `whole` under
    // `servedEtag`. The resume is answered by an empty whole reply, which
    // sets the partial file aside for a new start; `newStart` changes that
    // new start's reply.
    void setAsideForANewStart(const QString& name, const QByteArray& whole, const QByteArray& etag,
        const QByteArray& servedEtag, const std::function<void(CannedReply&)>& newStart)
    {
        // The servlet serves `whole` and the record promises 50000 bytes under `etag`. Then
        // `validators` is set to `servedEtag`, which may differ from the record's.
        files[name] = whole;
        leavePartial(name, whole.left(20000), QStringLiteral("50000"), etag);
        validators[name] = { servedEtag, {} };
        // A fresh manager reads the record, and clearing the log makes request indexes start at 0
        // for the test.
        makeManager();
        server->clearLog();
        // `calls` is captured by value in a mutable lambda, so the counter lives in the stored
        // std::function. Call 0, the resume, gets an empty 200 with no headers. Call 1, the new
        // start, is handed to newStart, and later calls go out as served.
        tweak = [newStart, calls = 0](const RecordedRequest&, CannedReply& reply) mutable {
            const int call = calls++;
            if (call == 0) {
                reply.status = 200;
                reply.body.clear();
                reply.extraHeaders.clear();
            } else if (call == 1) {
                newStart(reply);
            }
        };
    }
    // Number of file models in the Downloading state right now.
    int countDownloading() const
    {
        return int(std::count_if(manager->filelist().begin(), manager->filelist().end(),
            [](const FileModelPtr& f) { return f->state() == State::Downloading; }));
    }

    // Bytes served per name; a name missing here is answered with 404.
    QHash<QString, QByteArray> files;
    QHash<QString, std::pair<QByteArray, QByteArray>> validators; // ETag, Last-Modified
    // Applies to every name; tests set it per case and reset it before the next.
    bool ignoresIfRange = false;
    // Last hook on each reply. Tests set it per case and clear it at the end, since most capture
    // loop locals by reference that do not outlive the case.
    std::function<void(const RecordedRequest&, CannedReply&)> tweak;
    std::unique_ptr<FilesDownManage> manager;
    std::unique_ptr<RecordingDelegate> delegate;
    // Registered as the SystemSound instance in SetUp; records each sound played and its volume.
    FakeSystemSound sound;
    QObject observer;
    // Payloads of kDownLoadFinish in arrival order; its size is the number of finished downloads
    // so far.
    QStringList announced;
};

// A first download of a fresh name: no partial file, no record, a name outside ASCII, 300000
// bytes.
TEST_F(DownloadManagerTest, DownloadsAFileWholeAndAnnouncesItsPath)
{
    files[QStringLiteral("手册.pdf")] = sampleBytes(300000, 1);
    ASSERT_TRUE(queue(QStringLiteral("手册.pdf")));
    // The overlay and the Downloading state are visible right after queue() returns, before the
    // servlet has answered.
    EXPECT_TRUE(ProgressOverlay::instance().isShown());
    EXPECT_EQ(ProgressOverlay::instance().status(), QStringLiteral("下载中"));
    EXPECT_EQ(file(QStringLiteral("手册.pdf"))->state(), State::Downloading);
    // The record is written while the download runs, so an interrupted run has something to resume
    // from.
    EXPECT_TRUE(QFile::exists(recordPath(QStringLiteral("手册.pdf"))));

    ASSERT_TRUE(waitAnnounced(1));
    const QString path = docPath(QStringLiteral("手册.pdf"));
    EXPECT_EQ(announced, QStringList { path });
    EXPECT_EQ(sha256(fileBytes(path)), sha256(files[QStringLiteral("手册.pdf")]));
    // After success both the temp file and the record are gone, and the file model has moved from
    // the file list to the finished list.
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("手册.pdf"))));
    EXPECT_FALSE(QFile::exists(recordPath(QStringLiteral("手册.pdf"))));
    EXPECT_TRUE(manager->filelist().isEmpty());
    EXPECT_TRUE(manager->downinglist().isEmpty());
    ASSERT_EQ(manager->finishedlist().size(), 1);
    EXPECT_EQ(manager->finishedlist().at(0)->fileSize, "300000");
    // The finished list is saved to disk; AFileFetchedAgainIsListedOnce reads it back after a
    // restart.
    EXPECT_TRUE(QFile::exists(downloadRoot() + QStringLiteral("/finishPlist.plist")));
    EXPECT_FALSE(ProgressOverlay::instance().isShown());
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_TRUE(sound.played.isEmpty()) << "no sound unless kAudioAlertSetting says so";
    const RecordedRequest sent = server->last(kDownloadServlet);
    // A fresh download asks for the whole file.
    EXPECT_FALSE(sent.hasHeader("Range"));
    // Asking for identity encoding makes the body bytes the file's own bytes, which the size and
    // range checks rely on.
    EXPECT_EQ(sent.header("Accept-Encoding"), QByteArray("identity"));
}

// A finished file removed outside the app and tapped again comes again,
// and the finished list names it once, also after a restart.
TEST_F(DownloadManagerTest, AFileFetchedAgainIsListedOnce)
{
    // other.pdf finishes first, so the finished list has an order to check.
    const QString name = QStringLiteral("again.pdf");
    files[name] = sampleBytes(30000, 2);
    files[QStringLiteral("other.pdf")] = sampleBytes(1000, 3);
    tapToFinish(QStringLiteral("other.pdf"), files[QStringLiteral("other.pdf")]);
    tapToFinish(name, files[name]);
    // Two rounds remove the finished file and serve new content under the same name. Each tap must
    // download again and match the new bytes.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(QFile::remove(docPath(name)));
        files[name] = sampleBytes(30000, 4 + round);
        tapToFinish(name, files[name]);
    }
    // Checked on the running manager, then on a new one that reads the saved list; the makeManager
    // after the second check only leaves a fresh manager behind.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "running" : "after a restart");
        QStringList listed;
        for (const FileModelPtr& entry : manager->finishedlist())
            listed << entry->fileName;
        EXPECT_EQ(listed, QStringList({ "other.pdf", name }));
        makeManager();
    }
}

TEST_F(DownloadManagerTest, AConnectionDroppedMidBodyResumesByteIdentical)
{
    const int size = 200000;
    // Drop points run from the first byte to one short of the end.
    for (int dropAt : { 1, 65536, size / 2, size - 1 }) {
        SCOPED_TRACE(dropAt);
        const QString name = QStringLiteral("drop-%1.pdf").arg(dropAt);
        files[name] = sampleBytes(size, quint32(dropAt));
        // A strong ETag makes the resume versioned, so it starts exactly at dropAt with no
        // overlap.
        validators[name] = { "\"d1\"", {} };
        bool dropped = false;
        // Only the first reply is cut; `dropped` is declared inside the loop, so each case starts
        // uncut.
        tweak = [&](const RecordedRequest&, CannedReply& reply) {
            if (!std::exchange(dropped, true))
                reply.dropAfterBytes = dropAt;
        };
        const int before = int(announced.size());
        queue(name);
        ASSERT_TRUE(waitForState(name, State::Failed));
        EXPECT_EQ(fileBytes(tempPath(name)), files[name].left(dropAt)) << "the partial file keeps what arrived";
        EXPECT_FALSE(QFile::exists(docPath(name))) << "nothing moved for a short body";
        EXPECT_FALSE(ProgressOverlay::instance().isShown());

        queue(name); // a failed download resumes when asked for again
        ASSERT_TRUE(waitAnnounced(before + 1));
        EXPECT_EQ(server->last(kDownloadServlet).header("Range"), "bytes=" + QByteArray::number(dropAt) + '-');
        EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(files[name]));
        // Every count after the resume includes the bytes already on disk.
        const QList<qint64> counts = delegate->received.value(name);
        // The last report equal to dropAt marks where the resume began. Every report from there on
        // must include the bytes on disk, ending at the full 200000.
        const qsizetype resumedFrom = counts.lastIndexOf(dropAt);
        ASSERT_GE(resumedFrom, 0);
        for (qsizetype i = resumedFrom; i < counts.size(); ++i)
            EXPECT_GE(counts.at(i), dropAt);
        EXPECT_EQ(counts.last(), size);
    }
}

TEST_F(DownloadManagerTest, AServerRestartAndAProcessRestartBothResumeByteIdentical)
{
    const QString name = QStringLiteral("restart.pdf");
    files[name] = sampleBytes(150000, 7);
    // Only Last-Modified names the version here, so the resume's If-Range carries that value.
    validators[name] = { {}, "Mon, 01 Jun 2026 10:00:00 GMT" };
    bool dropped = false;
    tweak = [&](const RecordedRequest&, CannedReply& reply) {
        if (!std::exchange(dropped, true))
            reply.dropAfterBytes = 40000;
    };
    queue(name);
    ASSERT_TRUE(waitForState(name, State::Failed));

    // The server goes away: asking again fails without harming the partial file.
    const quint16 port = server->port();
    const QString url = urlFor(name);
    // With the server gone the request cannot connect; the test expects Failed with the partial
    // file untouched.
    server.reset();
    manager->downFileUrl(url, name, QStringLiteral("doc"));
    ASSERT_TRUE(waitForState(name, State::Failed));
    EXPECT_EQ(fileBytes(tempPath(name)), files[name].left(40000));

    // The process ends; the next one reads the download back as paused.
    manager.reset();
    server = std::make_unique<FakeServer>();
    ASSERT_TRUE(server->listenLocal(port));
    serve(server.get());
    makeManager();
    ASSERT_EQ(manager->filelist().size(), 1);
    EXPECT_EQ(file(name)->state(), State::Paused);
    EXPECT_EQ(file(name)->fileReceivedSize, "40000");
    EXPECT_EQ(file(name)->fileSize, "150000");
    // Reading the record back sends no request; the download waits as Paused until asked for.
    EXPECT_EQ(server->count(kDownloadServlet), 0);

    manager->downFileUrl(url, name, QStringLiteral("doc"));
    ASSERT_TRUE(waitAnnounced(1));
    // Exactly one request: the resume at 40000 finishes the file.
    EXPECT_EQ(server->count(kDownloadServlet), 1);
    EXPECT_EQ(server->last(kDownloadServlet).header("Range"), QByteArray("bytes=40000-"));
    EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(files[name]));
}

TEST_F(DownloadManagerTest, EachReplyStatusHasItsOutcome)
{
    const QByteArray whole = sampleBytes(50000, 3);
    const QByteArray stale = sampleBytes(20000, 99); // not a prefix of the file
    // Each case sets the partial file and record size left behind, and a tweak for the first reply
    // only. It also says whether the file finishes and how many requests the servlet should see.
    struct Case {
        const char* name;
        QByteArray partial;
        QString recordSize;
        std::function<void(const RecordedRequest&, CannedReply&)> tweak;
        bool finishes;
        int requests;
    };
    // The default "p1" validator is named by both the record and the servlet, so a resume of a
    // 20000-byte prefix asks for bytes=20000- with If-Range "p1".
    const QList<Case> cases {
        { "206-continues", whole.left(20000), {}, {}, true, 1 },
        { "206-wrong-start", whole.left(20000), {},
            [&](const RecordedRequest&, CannedReply& r) {
                // The range starts 10 bytes before the partial file's end, so appending it would
                // repeat bytes; the case expects failure with the partial file as it was.
                r.body = whole.mid(19990);
                r.extraHeaders = { { "Content-Range", "bytes 19990-49999/50000" } };
            },
            false, 1 },
        { "200-starts-again", stale, {},
            [&](const RecordedRequest&, CannedReply& r) {
                // A 200 to a resume carries the whole file, which takes the stale partial file's
                // place.
                r.status = 200;
                r.body = whole;
                r.extraHeaders.clear();
            },
            true, 1 },
        { "416-already-whole", whole, {}, {}, true, 1 },
        { "416-whole-by-record", whole, QStringLiteral("50000"),
            [&](const RecordedRequest&, CannedReply& r) { r.extraHeaders.clear(); }, true, 1 },
        { "416-stale-restarts", whole + "extra", {}, {}, true, 2 },
        { "404", whole.left(20000), {},
            [](const RecordedRequest&, CannedReply& r) { r = CannedReply::json("{}", 404); }, false, 1 },
        { "500", whole.left(20000), {},
            [](const RecordedRequest&, CannedReply& r) { r = CannedReply::json("{}", 500); }, false, 1 },
        { "short-body", whole.left(20000), {}, [](const RecordedRequest&, CannedReply& r) { r.dropAfterBytes = 100; },
            false, 1 },
    };
    // 416-already-whole leaves all 50000 bytes, so its range starts at the file's end and it
    // finishes in one request. 416-stale-restarts leaves more bytes than the file has and needs a
    // second request from the first byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        files[name] = whole;
        leavePartial(name, c.partial, c.recordSize);
        makeManager();
        server->clearLog();
        int calls = 0;
        // The case's tweak applies to the first reply only; later requests, such as the new start
        // of 416-stale-restarts, are served as built.
        tweak = [&](const RecordedRequest& request, CannedReply& reply) {
            if (calls++ == 0 && c.tweak)
                c.tweak(request, reply);
        };
        const int before = int(announced.size());
        queue(name);
        if (c.finishes) {
            ASSERT_TRUE(waitAnnounced(before + 1));
            EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(whole));
            EXPECT_FALSE(QFile::exists(recordPath(name)));
        } else {
            ASSERT_TRUE(waitForState(name, State::Failed));
            EXPECT_FALSE(QFile::exists(docPath(name)));
            EXPECT_TRUE(QFile::exists(recordPath(name)));
            if (c.tweak && QByteArray(c.name) != "short-body") {
                EXPECT_EQ(fileBytes(tempPath(name)), c.partial) << "a refused reply leaves the partial file";
            }
        }
        if (QByteArray(c.name) == "short-body") {
            // Qt's network layer may send a GET once more after its connection drops.
            EXPECT_GE(server->count(kDownloadServlet), c.requests);
            EXPECT_LE(server->count(kDownloadServlet), c.requests + 1);
        } else {
            EXPECT_EQ(server->count(kDownloadServlet), c.requests);
        }
        tweak = {};
        // Clears the manager's requests so the next case starts with an empty list.
        manager->clearAllRquests();
    }
}

TEST_F(DownloadManagerTest, SixFilesWithALimitOfTwoNeverRunMoreThanTwoAndAllFinish)
{
    // The limit is read from user defaults as text.
    UserDefaults::setString(FilesDownManage::kMaxRequestCountKey, QStringLiteral("2"));
    QStringList names;
    for (int i = 0; i < 6; ++i) {
        names << QStringLiteral("six-%1.pdf").arg(i);
        files[names.last()] = sampleBytes(40000 + i * 1000, quint32(100 + i));
    }
    // Held requests get no answer until releaseHeld, so the concurrency snapshot below cannot
    // change under the checks.
    server->hold(kDownloadServlet);
    for (const QString& name : names)
        queue(name);
    EXPECT_EQ(delegate->allowed, 0) << "no list screen asked to be told";
    // Right after queueing, two run and four wait.
    EXPECT_EQ(countDownloading(), 2);
    EXPECT_EQ(std::count_if(manager->filelist().begin(), manager->filelist().end(),
                  [](const FileModelPtr& f) { return f->state() == State::Waiting; }),
        4);
    // Three rounds of two. Each round waits until both are held, releases them, and holds again
    // for the next pair unless it is the last. It then waits for two more announcements.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 2; }));
        EXPECT_EQ(manager->runningCount(), 2);
        server->releaseHeld();
        if (round < 3)
            server->hold(kDownloadServlet);
        ASSERT_TRUE(waitAnnounced(round * 2));
    }
    EXPECT_LE(delegate->maxRunning, 2);
    EXPECT_LE(delegate->maxDownloading, 2);
    EXPECT_EQ(server->count(kDownloadServlet), 6);
    for (const QString& name : names)
        EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(files[name])) << name.toStdString();
    EXPECT_EQ(manager->finishedlist().size(), 6);
}

TEST_F(DownloadManagerTest, ALimitBelowOneReadsAsOneAndAChangeCountsAtTheNextPass)
{
    // A limit of 0 is read as 1, so only a.pdf reaches the servlet.
    UserDefaults::setString(FilesDownManage::kMaxRequestCountKey, QStringLiteral("0"));
    files[QStringLiteral("a.pdf")] = sampleBytes(1000, 1);
    files[QStringLiteral("b.pdf")] = sampleBytes(1000, 2);
    server->hold(kDownloadServlet);
    queue(QStringLiteral("a.pdf"));
    queue(QStringLiteral("b.pdf"));
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    EXPECT_EQ(file(QStringLiteral("b.pdf"))->state(), State::Waiting);
    // Raising the limit changes nothing by itself. b.pdf starts only when startLoad runs the next
    // pass, and a.pdf is still held, so two are held after it.
    UserDefaults::setString(FilesDownManage::kMaxRequestCountKey, QStringLiteral("3"));
    manager->startLoad();
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 2; }));
    server->releaseHeld();
    ASSERT_TRUE(waitAnnounced(2));
}

TEST_F(DownloadManagerTest, PausedAndFailedDownloadsResumeWhenAskedForAgain)
{
    files[QStringLiteral("paused.pdf")] = sampleBytes(30000, 5);
    files[QStringLiteral("failed.pdf")] = sampleBytes(30000, 6);
    server->hold(kDownloadServlet);
    queue(QStringLiteral("paused.pdf"));
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    // Pausing while the request is held sets Paused at once and leaves nothing counted as running.
    manager->stopRequest(manager->requestFor(file(QStringLiteral("paused.pdf"))));
    EXPECT_EQ(file(QStringLiteral("paused.pdf"))->state(), State::Paused);
    EXPECT_EQ(manager->runningCount(), 0);
    EXPECT_FALSE(ProgressOverlay::instance().isShown()) << "a pause takes its overlay down";
    // The held reply is released to a stopped request; the download goes on only when queued again
    // below.
    server->releaseHeld();

    queue(QStringLiteral("paused.pdf"));
    // Queueing a paused file puts it back to Downloading at once.
    EXPECT_EQ(file(QStringLiteral("paused.pdf"))->state(), State::Downloading);
    ASSERT_TRUE(waitAnnounced(1));
    EXPECT_EQ(sha256(fileBytes(docPath(QStringLiteral("paused.pdf")))), sha256(files[QStringLiteral("paused.pdf")]));

    bool refused = false;
    // Only the first reply is a 503; the second tap gets the file.
    tweak = [&](const RecordedRequest&, CannedReply& reply) {
        if (!std::exchange(refused, true))
            reply = CannedReply::json("{}", 503);
    };
    queue(QStringLiteral("failed.pdf"));
    ASSERT_TRUE(waitForState(QStringLiteral("failed.pdf"), State::Failed));
    queue(QStringLiteral("failed.pdf"));
    ASSERT_TRUE(waitAnnounced(2));
    EXPECT_EQ(sha256(fileBytes(docPath(QStringLiteral("failed.pdf")))), sha256(files[QStringLiteral("failed.pdf")]));
}

TEST_F(DownloadManagerTest, AFinishedFileIsAnnouncedAtOnceWithoutARequest)
{
    // A file already at the destination, whatever its content.
    writeBytes(docPath(QStringLiteral("done.pdf")), "pdf");
    queue(QStringLiteral("done.pdf"));
    // Announced during queue() itself, with no file model left in the list and no record written.
    EXPECT_EQ(announced, QStringList { docPath(QStringLiteral("done.pdf")) });
    EXPECT_TRUE(manager->filelist().isEmpty());
    EXPECT_FALSE(QFile::exists(recordPath(QStringLiteral("done.pdf"))));
    advance(0);
    EXPECT_EQ(server->count(kDownloadServlet), 0);
}

TEST_F(DownloadManagerTest, NamesThatWouldLeaveTheDownloadFolderAreRefused)
{
    // Each name is tried both as the file name and as the folder name. They are: empty, a dot, two
    // dots, a parent path, a backslash and an embedded NUL character.
    for (const QString& name : { QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../evil.pdf"),
             QStringLiteral("a\\b.pdf"), QStringLiteral("a") + QChar(0) + QStringLiteral(".pdf") }) {
        EXPECT_FALSE(manager->downFileUrl(urlFor(QStringLiteral("x")), name, QStringLiteral("doc")));
        EXPECT_FALSE(manager->downFileUrl(urlFor(QStringLiteral("x")), QStringLiteral("ok.pdf"), name));
    }
    EXPECT_TRUE(manager->filelist().isEmpty());
    // Nothing was written to the temp folder or beside the documents folder, and no request was
    // sent.
    EXPECT_TRUE(QDir(downloadRoot() + QStringLiteral("/Temp")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(Storage::documentsDirectory() + QStringLiteral("/evil.pdf")));
    EXPECT_EQ(server->count(kDownloadServlet), 0);
}

TEST_F(DownloadManagerTest, ATransferThatTimesOutIsTriedTwiceMoreThenFailsAndTheNextOneStarts)
{
    // One at a time, so next.pdf waits behind slow.pdf.
    UserDefaults::setString(FilesDownManage::kMaxRequestCountKey, QStringLiteral("1"));
    files[QStringLiteral("slow.pdf")] = sampleBytes(1000, 8);
    files[QStringLiteral("next.pdf")] = sampleBytes(1000, 9);
    // Every request is held, so each attempt can only end by its time-out.
    server->hold(kDownloadServlet);
    queue(QStringLiteral("slow.pdf"));
    queue(QStringLiteral("next.pdf"));
    // Each attempt is still Downloading after 29999 ms and times out at 30000 ms. The first two
    // are retried; the third leaves the file Failed with its record kept.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return server->count(kDownloadServlet) == attempt; }));
        advance(29999);
        EXPECT_EQ(file(QStringLiteral("slow.pdf"))->state(), State::Downloading);
        advance(1);
    }
    EXPECT_EQ(file(QStringLiteral("slow.pdf"))->state(), State::Failed);
    EXPECT_TRUE(QFile::exists(recordPath(QStringLiteral("slow.pdf"))));
    // The failure's pass lets the waiting download run.
    EXPECT_EQ(file(QStringLiteral("next.pdf"))->state(), State::Downloading);
    // The fourth request is next.pdf's, started by the pass that followed the failure.
    ASSERT_TRUE(waitUntil([&] { return server->count(kDownloadServlet) == 4; }));
    EXPECT_EQ(server->last(kDownloadServlet).queryValue(QStringLiteral("fileName")), QStringLiteral("next.pdf"));
}

TEST_F(DownloadManagerTest, DeletingADownloadRemovesItsFilesAndALaterRequestStartsFromTheFirstByte)
{
    const QString name = QStringLiteral("gone.pdf");
    files[name] = sampleBytes(60000, 10);
    // Only the first reply is cut, at 30000, leaving half the file in the temp folder.
    bool dropped = false;
    tweak = [&](const RecordedRequest&, CannedReply& reply) {
        if (!std::exchange(dropped, true))
            reply.dropAfterBytes = 30000;
    };
    queue(name);
    ASSERT_TRUE(waitForState(name, State::Failed));
    // Deleting removes the temp file, the record and the file model.
    manager->deleteRequest(manager->requestFor(file(name)));
    EXPECT_FALSE(QFile::exists(tempPath(name)));
    EXPECT_FALSE(QFile::exists(recordPath(name)));
    EXPECT_TRUE(manager->filelist().isEmpty());
    EXPECT_EQ(manager->count(), 0);

    queue(name);
    ASSERT_TRUE(waitAnnounced(1));
    // With nothing left from the earlier run, the new request has no Range.
    EXPECT_FALSE(server->last(kDownloadServlet).hasHeader("Range"));
    EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(files[name]));

    // Clearing the finished list empties it but keeps the downloaded file.
    manager->clearAllFinished();
    EXPECT_TRUE(manager->finishedlist().isEmpty());
    EXPECT_TRUE(QFile::exists(docPath(name))) << "clearing the list keeps the files";
}

TEST_F(DownloadManagerTest, TheCompletionSoundFollowsTheAlertSetting)
{
    // Each pair is a setting value (absent when nullopt) and the volume expected, or nullopt when
    // no sound should play. Leading spaces are tolerated. YES is expected at volume 1.0, while the
    // other values that turn the sound on are expected at 0.0.
    const QList<std::pair<std::optional<QString>, std::optional<qreal>>> cases {
        { std::nullopt, std::nullopt },
        { QStringLiteral("YES"), 1.0 },
        { QStringLiteral("  1"), 0.0 },
        { QStringLiteral("true"), 0.0 },
        { QStringLiteral("NO"), std::nullopt },
        { QStringLiteral("0"), std::nullopt },
    };
    for (const auto& [setting, volume] : cases) {
        SCOPED_TRACE(setting.value_or(QStringLiteral("(absent)")).toStdString());
        // An absent setting is made absent by removing the key, so an earlier case's value does
        // not carry over.
        if (setting)
            UserDefaults::setString(FilesDownManage::kAudioAlertSettingKey, *setting);
        else
            UserDefaults::remove(FilesDownManage::kAudioAlertSettingKey);
        // The fake's record is cleared per case so each case sees only its own sound.
        sound.played.clear();
        sound.volumes.clear();
        manager->playDownloadSound();
        if (volume) {
            EXPECT_EQ(sound.played, QStringList { QStringLiteral("download-complete.wav") });
            EXPECT_EQ(sound.volumes, QList<qreal> { *volume });
        } else {
            EXPECT_TRUE(sound.played.isEmpty());
        }
    }
    EXPECT_TRUE(SystemSound::exists(QStringLiteral("download-complete.wav")));
}

TEST_F(DownloadManagerTest, AFileChangedOnTheServerIsFetchedAgainFromTheFirstByte)
{
    const QByteArray monday = "Mon, 01 Jun 2026 10:00:00 GMT";
    const QByteArray tuesday = "Tue, 02 Jun 2026 10:00:00 GMT";
    // `before` holds the validators while the first run is cut at 60000, and `after` those once
    // the file is replaced. `ifRange` is what the record should keep and the resume send.
    struct Case {
        const char* name;
        std::pair<QByteArray, QByteArray> before; // ETag, Last-Modified
        std::pair<QByteArray, QByteArray> after;
        bool replaced;
        bool serverIgnoresIfRange;
        QByteArray ifRange; // what the resume sends; empty: no If-Range
    };
    const QList<Case> cases {
        { "etag-changed", { "\"v1\"", monday }, { "\"v2\"", tuesday }, true, false, "\"v1\"" },
        { "last-modified-changed", { {}, monday }, { {}, tuesday }, true, false, monday },
        { "unchanged", { "\"v1\"", monday }, { "\"v1\"", monday }, false, false, "\"v1\"" },
        { "if-range-ignored", { "\"v1\"", {} }, { "\"v2\"", {} }, true, true, "\"v1\"" },
        // Nothing names a version a range may use: the resume asks again for
        // the partial file's last bytes, which tell the changed file.
        { "weak-etag-only", { "W/\"v1\"", {} }, { "W/\"v2\"", {} }, true, false, {} },
        { "no-validator", {}, {}, true, false, {} },
        { "no-validator-unchanged", {}, {}, false, false, {} },
    };
    // Each case draws its own seeds, one per generated file.
    quint32 seed = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        const QByteArray first = sampleBytes(150000, ++seed);
        const QByteArray second = c.replaced ? sampleBytes(150000, ++seed) : first;
        files[name] = first;
        validators[name] = c.before;
        ignoresIfRange = false;
        // Every reply in the first run is cut at 60000 bytes.
        tweak = [](const RecordedRequest&, CannedReply& reply) { reply.dropAfterBytes = 60000; };
        makeManager();
        queue(name);
        ASSERT_TRUE(waitForState(name, State::Failed));
        ASSERT_EQ(fileBytes(tempPath(name)), first.left(60000));

        // The app ends; the file on the server is replaced by another of the same size.
        manager.reset();
        tweak = {};
        files[name] = second;
        validators[name] = c.after;
        ignoresIfRange = c.serverIgnoresIfRange;
        makeManager();
        // The record keeps the validator the resume will send; a weak ETag or no validator leaves
        // it empty.
        EXPECT_EQ(file(name)->validator, QString::fromLatin1(c.ifRange)) << "kept in the record";
        const int before = int(announced.size());
        queue(name);
        ASSERT_TRUE(waitAnnounced(before + 1));
        EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(second)) << "never the old head with the new tail";
        // After the first run's one request, whose repeat by Qt may come in late.
        const QList<RecordedRequest> sent = sentByTheDownload(name).mid(1);
        ASSERT_FALSE(sent.isEmpty());
        const bool versioned = !c.ifRange.isEmpty();
        // With a usable validator the resume starts at 60000; without one it starts kOverlapBytes
        // earlier.
        EXPECT_EQ(sent.first().header("Range"), resumeRange(60000, versioned));
        EXPECT_EQ(sent.first().header("If-Range"), c.ifRange);
        // A second request from the first byte is expected in two cases. One: the server ignores
        // If-Range and sends the new file's range under the new ETag the handler adds. Two:
        // nothing names a version and the overlap bytes differ.
        const bool startsAgain = c.serverIgnoresIfRange || (!versioned && c.replaced);
        EXPECT_EQ(sent.size(), startsAgain ? 2 : 1);
        if (startsAgain) {
            EXPECT_FALSE(sent.last().hasHeader("Range")) << "the changed file is asked for whole";
        }
        // The finished size is 150000 in every case.
        EXPECT_EQ(manager->finishedlist().last()->fileSize, "150000");
    }
}

TEST_F(DownloadManagerTest, ARangeIsMeasuredByItsContentRange)
{
    const QByteArray whole = sampleBytes(50000, 31);
    struct Case {
        const char* name;
        int bodyBytes; // of the 30000 the range announces; -1: all
        bool finishes;
    };
    const QList<Case> cases {
        { "whole-range", -1, true },
        // Ends cleanly: its Content-Length matches the short body.
        { "short-range", 10000, false },
        { "empty-range", 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        files[name] = whole;
        leavePartial(name, whole.left(20000)); // a record without a size
        makeManager();
        // Only the body is cut; the headers fileReply set for the full range stay.
        tweak = [&](const RecordedRequest&, CannedReply& reply) {
            if (c.bodyBytes >= 0)
                reply.body = reply.body.left(c.bodyBytes);
        };
        const int before = int(announced.size());
        queue(name);
        if (c.finishes) {
            ASSERT_TRUE(waitAnnounced(before + 1));
            EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(whole));
        } else {
            ASSERT_TRUE(waitForState(name, State::Failed));
            // Cases run in order, so the doc folder holds only the first case's finished file.
            EXPECT_EQ(QDir(downloadRoot() + QStringLiteral("/doc")).entryList(QDir::Files),
                QStringList { QStringLiteral("whole-range.pdf") });
            // The partial file grows by the bytes received: 20000 + 10000 for short-range, 20000 +
            // 0 for empty-range.
            EXPECT_EQ(fileBytes(tempPath(name)).size(), 20000 + c.bodyBytes);
            // The record now knows 50000, the total from Content-Range, though it held no size
            // before.
            EXPECT_EQ(recordOnDisk(name).value(QStringLiteral("filesize")).toString(), QStringLiteral("50000"));
        }
        // The size is the file's, from Content-Range, not the rest that Content-Length counts.
        QStringList known = delegate->sizes.value(name);
        // Size text is empty before any size is known; only the known sizes are checked.
        known.removeAll(QString());
        ASSERT_FALSE(known.isEmpty());
        for (const QString& size : known)
            EXPECT_EQ(size, QStringLiteral("50000"));
        tweak = {};
        manager->clearAllRquests();
    }
}

TEST_F(DownloadManagerTest, RedirectsAreFollowedOnlyWithinTheSameServer)
{
    // A second server with the same handler, so a redirect to it would be answered if followed.
    FakeServer other;
    ASSERT_TRUE(other.listenLocal());
    serve(&other);
    struct Case {
        const char* name;
        QString target;
        bool followed;
    };
    // The moved query value marks requests sent to a redirect target.
    const QString query = QStringLiteral("DownFileServet?moved=1&fileName=");
    // Same scheme, host and port is followed. A different port, a different spelling of the host
    // or a different scheme is refused, even with the same port.
    const QList<Case> cases {
        { "same-server", server->servletRoot() + query, true },
        { "other-port", other.servletRoot() + query, false },
        { "other-host-name", QStringLiteral("http://localhost:%1/servlet/").arg(server->port()) + query, false },
        { "other-scheme", QStringLiteral("ftp://127.0.0.1:%1/servlet/").arg(server->port()) + query, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        files[name] = sampleBytes(20000, 40);
        server->clearLog();
        other.clearLog();
        tweak = [&](const RecordedRequest& request, CannedReply& reply) {
            // Only requests without moved are redirected, so a followed redirect is answered with
            // the file.
            if (request.queryValue(QStringLiteral("moved")).isNull())
                reply = CannedReply::redirect((c.target + name).toUtf8());
        };
        const int before = int(announced.size());
        queue(name);
        if (c.followed) {
            ASSERT_TRUE(waitAnnounced(before + 1));
            EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(files[name]));
        } else {
            ASSERT_TRUE(waitForState(name, State::Failed));
            EXPECT_FALSE(QFile::exists(docPath(name)));
        }
        // The other server is never contacted, and the target on this server is asked once only
        // when the redirect is followed.
        EXPECT_EQ(other.requests().size(), 0);
        const auto moved = server->requestsFor(kDownloadServlet);
        EXPECT_EQ(std::count_if(moved.begin(), moved.end(),
                      [](const RecordedRequest& r) { return !r.queryValue(QStringLiteral("moved")).isNull(); }),
            c.followed ? 1 : 0);
    }
}

TEST_F(DownloadManagerTest, TheAddressAskedForWinsOverAStaleOneInARecord)
{
    const QByteArray whole = sampleBytes(80000, 50);
    const QByteArray other = sampleBytes(80000, 51); // the same size
    struct Case {
        const char* name;
        QString validator; // kept in the record
        QByteArray range; // the resume from the new address
        enum { Paused, Running, FailedThere } stale; // the old address's transfer
        QByteArray served = {}; // at the new address; empty: the file the partial one was cut from
    };
    // Every case leaves 30000 bytes of `whole` and a record pointing at OldServet, a path with no
    // handler. The queue then names the real servlet.
    const QList<Case> cases {
        { "with-validator", QStringLiteral("\"v1\""), "bytes=30000-", Case::Paused },
        // The partial file's last bytes tell whether the new address serves it.
        { "without-validator", {}, resumeRange(30000, false), Case::Paused },
        { "without-validator-another-file", {}, resumeRange(30000, false), Case::Paused, other },
        { "while-running", QStringLiteral("\"v1\""), "bytes=30000-", Case::Running },
        { "after-failing-there", QStringLiteral("\"v1\""), "bytes=30000-", Case::FailedThere },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        const QByteArray served = c.served.isEmpty() ? whole : c.served;
        files[name] = served;
        validators[name] = { "\"v1\"", {} };
        // The address in the record differs from urlFor(name) only in the servlet path.
        const QString stale = server->servletRoot() + QStringLiteral("OldServet?fileName=") + name;
        writeBytes(tempPath(name), whole.left(30000));
        writeRecord(name, stale, QStringLiteral("06-01 10:00:00"), QStringLiteral("80000"), c.validator);
        makeManager();
        server->clearLog();
        // Running: the old address's request is held, and the new queue must take the download
        // over.
        if (c.stale == Case::Running) {
            server->hold(QStringLiteral("OldServet"));
            manager->resumeRequest(manager->requestFor(file(name)));
            ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        } else if (c.stale == Case::FailedThere) {
            // FailedThere: resumed at the old address first, which fails.
            manager->resumeRequest(manager->requestFor(file(name)));
            ASSERT_TRUE(waitForState(name, State::Failed)); // 404
        }
        const int before = int(announced.size());
        queue(name);
        ASSERT_TRUE(waitAnnounced(before + 1));
        // Released after the announcement; the late reply to the old address must not touch the
        // finished file.
        server->releaseHeld();
        EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(served));
        // The old path is asked only when the case resumed there.
        EXPECT_EQ(server->count(QStringLiteral("OldServet")), c.stale == Case::Paused ? 0 : 1);
        const QList<RecordedRequest> sent = server->requestsFor(kDownloadServlet);
        // One request normally. Two when the new address serves another file, whose overlap bytes
        // differ, so the download starts again.
        ASSERT_EQ(sent.size(), c.served.isEmpty() ? 1 : 2);
        EXPECT_EQ(sent.first().header("Range"), c.range);
        if (!c.served.isEmpty()) {
            EXPECT_FALSE(sent.last().hasHeader("Range")) << "another file: from the first byte";
        }
    }
}

TEST_F(DownloadManagerTest, AFileReplacedWhileItsTransferStallsIsNeverJoinedToTheOldBytes)
{
    const QByteArray monday = "Mon, 01 Jun 2026 10:00:00 GMT";
    const QByteArray tuesday = "Tue, 02 Jun 2026 10:00:00 GMT";
    using Validators = std::pair<QByteArray, QByteArray>; // ETag, Last-Modified
    struct Case {
        const char* name;
        QString earlier; // the validator of a partial file an earlier run left; empty: none left
        Validators served; // until the transfer stalls
        Validators replacement; // from then on; the same: the file stays
        bool serverIgnoresIfRange;
        QByteArray retryIfRange;
        // The resume is first answered by an empty page naming no version,
        // which starts the transfer again.
        bool refusedFirst = false;
    };
    // Each case stalls a transfer at 60000 bytes and replaces the file while it waits. The 30000
    // ms time-out then retries with Range bytes=60000-.
    const QList<Case> cases {
        { "etag", {}, { "\"v1\"", {} }, { "\"v2\"", {} }, false, "\"v1\"" },
        { "last-modified", {}, { {}, monday }, { {}, tuesday }, false, monday },
        { "if-range-ignored", {}, { "\"v1\"", {} }, { "\"v2\"", {} }, true, "\"v1\"" },
        // The resume came back whole: its retry names the whole reply's version.
        { "after-a-whole-reply", QStringLiteral("\"v0\""), { "\"v1\"", {} }, { "\"v2\"", {} }, false, "\"v1\"" },
        { "after-a-whole-reply-unchanged", QStringLiteral("\"v0\""), { "\"v1\"", {} }, { "\"v1\"", {} }, false,
            "\"v1\"" },
        // The whole reply of the new start took the partial file's place.
        { "after-a-refused-reply-and-a-whole-one", QStringLiteral("\"v0\""), { "\"v1\"", {} }, { "\"v2\"", {} }, false,
            "\"v1\"", true },
    };
    quint32 seed = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        const QByteArray first = sampleBytes(150000, ++seed);
        const bool replaced = c.replacement != c.served;
        const QByteArray second = replaced ? sampleBytes(150000, ++seed) : first;
        // An earlier run's partial file of unrelated bytes under "v0". The resume's If-Range is
        // stale, so the servlet answers with the whole file under "v1", which becomes the new
        // partial file.
        if (!c.earlier.isEmpty())
            leavePartial(name, sampleBytes(30000, ++seed), QStringLiteral("150000"), c.earlier.toLatin1());
        files[name] = first;
        validators[name] = c.served;
        ignoresIfRange = false;
        makeManager();
        server->clearLog();
        int calls = 0;
        // refusedFirst puts one empty 200 ahead of the stalled reply, shifting the stalled reply's
        // index by one.
        const int stalling = c.refusedFirst ? 1 : 0;
        tweak = [&](const RecordedRequest&, CannedReply& reply) {
            const int call = calls++;
            if (call < stalling) {
                reply.status = 200;
                reply.body.clear();
                reply.extraHeaders.clear();
            } else if (call == stalling) {
                // This reply sends 60000 bytes, then nothing, with its connection open.
                reply.stallAfterBytes = 60000;
            }
        };
        const int before = int(announced.size());
        queue(name);
        // Waits until the file model shows 60000 bytes received.
        ASSERT_TRUE(waitUntil([&] { return file(name)->fileReceivedSize.text() == QLatin1String("60000"); }));

        // The file and validators change while the transfer is stalled; advance(30000) then times
        // it out.
        files[name] = second;
        validators[name] = c.replacement;
        ignoresIfRange = c.serverIgnoresIfRange;
        advance(30000);
        ASSERT_TRUE(waitAnnounced(before + 1));
        EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(second)) << "never the old head with the new tail";
        const QList<RecordedRequest> sent = server->requestsFor(kDownloadServlet);
        ASSERT_GE(sent.size(), stalling + 2);
        // The retry is the request right after the stalled one.
        const RecordedRequest retry = sent.at(stalling + 1);
        EXPECT_EQ(retry.header("Range"), QByteArray("bytes=60000-")) << "the retry resumes what the stalled reply left";
        EXPECT_EQ(retry.header("If-Range"), c.retryIfRange);
        // A server that ignores If-Range sends the new bytes as a range under a new ETag, so one
        // more request from the first byte follows.
        EXPECT_EQ(sent.size(), stalling + (c.serverIgnoresIfRange ? 3 : 2));
        tweak = {};
    }
}

TEST_F(DownloadManagerTest, AReplyWhoseSizeContradictsTheKnownTotalStartsAgainOnceThenFails)
{
    const QByteArray whole = sampleBytes(50000, 70);
    // Replaces any header of that name, so the reply carries exactly one.
    const auto setHeader = [](CannedReply& reply, const QByteArray& name, const QByteArray& value) {
        reply.extraHeaders.removeIf([&](const auto& h) { return h.first == name; });
        reply.extraHeaders << qMakePair(name, value);
    };
    // A 206 at 20000 whose total, 37500, contradicts the record's 50000.
    const auto shrunkRange = [&](const RecordedRequest&, CannedReply& r) {
        r.body = whole.mid(20000, 17500);
        setHeader(r, "Content-Range", "bytes 20000-37499/37500");
    };
    // A 200 carrying only bytes 20000 onwards, as if it were the whole file.
    const auto tailAsWhole = [&](const RecordedRequest&, CannedReply& r) {
        r.status = 200;
        r.body = whole.mid(20000);
        r.extraHeaders.removeIf([](const auto& h) { return h.first == "Content-Range"; });
    };
    // A 200 with no body.
    const auto emptyWhole = [](const RecordedRequest&, CannedReply& r) {
        r.status = 200;
        r.body.clear();
        r.extraHeaders.removeIf([](const auto& h) { return h.first == "Content-Range"; });
    };
    // A 416 whose Content-Range says the file now has 20000 bytes, below the record's 50000.
    const auto shrunkWhole = [&](const RecordedRequest&, CannedReply& r) {
        r.status = 416;
        r.body.clear();
        setHeader(r, "Content-Range", "bytes */20000");
    };
    const QByteArray grown = whole + sampleBytes(10000, 71);
    const QByteArray shrunk = sampleBytes(30000, 72);
    using Tweak = std::function<void(const RecordedRequest&, CannedReply&)>;
    // A proxy's page, or a server that lost its validators: no version named.
    const auto withoutVersion = [](const Tweak& inner) -> Tweak {
        // The inner tweak runs first, so the validators the servlet added are removed after it.
        return [inner](const RecordedRequest& q, CannedReply& r) {
            if (inner)
                inner(q, r);
            r.extraHeaders.removeIf([](const auto& h) { return h.first == "ETag" || h.first == "Last-Modified"; });
        };
    };
    // Marks the reply so its body ends with the connection rather than at a length.
    const auto withoutLength = [](const Tweak& inner) -> Tweak {
        return [inner](const RecordedRequest& q, CannedReply& r) {
            inner(q, r);
            r.withoutLength = true;
        };
    };
    // A whole 200 of `bytes` under ETag "v2"; setHeader is captured by reference and lives as long
    // as the test.
    const auto newVersion = [&](const QByteArray& bytes) -> Tweak {
        return [&setHeader, bytes](const RecordedRequest&, CannedReply& r) {
            r.status = 200;
            r.body = bytes;
            r.extraHeaders.removeIf([](const auto& h) { return h.first == "Content-Range"; });
            setHeader(r, "ETag", "\"v2\"");
        };
    };
    // The resume gets `first`, the new start `then`.
    const auto resumeThen = [](const Tweak& first, const Tweak& then) -> Tweak {
        // Requests with a Range are resumes and get `first`; others are new starts and get `then`
        // when it is set.
        return [first, then](const RecordedRequest& q, CannedReply& r) {
            if (q.hasHeader("Range"))
                first(q, r);
            else if (then)
                then(q, r);
        };
    };
    // A 200 with only the first 100 bytes of the body fileReply built.
    const auto shortWhole = [](const RecordedRequest&, CannedReply& r) {
        r.status = 200;
        r.body = r.body.left(100);
        r.extraHeaders.removeIf([](const auto& h) { return h.first == "Content-Range"; });
    };
    // `requests` counts GETs after sentByTheDownload removes the network layer's repeats. `etag`
    // is both the record's validator and what the servlet names. `partial` is how many bytes of
    // `whole` an earlier run left, 0 for none.
    struct Case {
        const char* name;
        QString recordSize;
        Tweak tweak;
        bool everyReply; // else the first only
        bool finishes;
        int requests;
        QByteArray etag = "\"v1\""; // of the partial file and of every reply
        QByteArray served = {}; // the file on the server; empty: `whole`
        bool keepsPartial = false; // when it fails
        int partial = 20000; // bytes an earlier run left
    };
    // `requests` is 2 wherever the resume is refused and one new start from the first byte
    // follows. everyReply tweaks that spoil that new start too expect failure after it.
    const QList<Case> cases {
        { "sound", QStringLiteral("50000"), {}, false, true, 1 },
        // A reply without a length leaves "0": no size known.
        { "record-size-zero", QStringLiteral("0"), {}, false, true, 1 },
        { "206-total-shrinks", QStringLiteral("50000"), shrunkRange, false, true, 2 },
        { "200-tail-to-a-range", QStringLiteral("50000"), tailAsWhole, false, true, 2 },
        { "200-empty-to-a-range", QStringLiteral("50000"), emptyWhole, false, true, 2 },
        { "200-empty-without-a-known-total", {}, emptyWhole, false, true, 2 },
        { "416-total-shrinks", QStringLiteral("50000"), shrunkWhole, false, true, 2 },
        { "200-tail-every-time", QStringLiteral("50000"), tailAsWhole, true, false, 2 },
        { "200-empty-every-time", QStringLiteral("50000"), emptyWhole, true, false, 2 },
        // Nothing names a version: the server's own range tells the file
        // changed, and the new start takes it at its size.
        { "grown-without-validators", QStringLiteral("50000"), {}, false, true, 2, {}, grown },
        // A reply that names no version is no proof of a new file: it is held
        // to the known total, and refused, costs the partial file nothing.
        { "200-empty-without-a-version-every-time", QStringLiteral("50000"), withoutVersion(emptyWhole), true, false, 2,
            "\"v1\"", {}, true },
        { "200-empty-without-a-version-on-a-new-start", QStringLiteral("50000"), withoutVersion(emptyWhole), true,
            false, 2, "\"v1\"", {}, false, 0 },
        // An empty whole reply is no file, however it ends: asked for again
        // from the first byte once, as any refused whole reply.
        { "200-empty-without-a-version-or-length-every-time", QStringLiteral("50000"),
            withoutLength(withoutVersion(emptyWhole)), true, false, 2, "\"v1\"", {}, true },
        { "200-without-a-version-then-the-file", QStringLiteral("50000"),
            resumeThen(withoutVersion(emptyWhole), withoutVersion({})), true, true, 2 },
        { "200-without-a-version-then-the-file-without-a-length", QStringLiteral("50000"),
            resumeThen(withoutVersion(emptyWhole), withoutLength(withoutVersion({}))), true, true, 2 },
        { "200-without-a-version-or-known-total-then-416", {}, resumeThen(withoutVersion(shortWhole), shrunkWhole),
            true, false, 2, "\"v1\"", {}, true },
        // Another version is another file: its own total, none without a length.
        { "200-new-version-grown-without-a-length", QStringLiteral("50000"), withoutLength(newVersion(grown)), true,
            true, 1, "\"v1\"", grown },
        { "200-new-version-shrunk-without-a-length", QStringLiteral("50000"), withoutLength(newVersion(shrunk)), true,
            true, 1, "\"v1\"", shrunk },
        { "200-without-a-version-then-a-new-version-without-a-length", QStringLiteral("50000"),
            resumeThen(withoutVersion(emptyWhole), withoutLength(newVersion(grown))), true, true, 2, "\"v1\"", grown },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        const QByteArray served = c.served.isEmpty() ? whole : c.served;
        files[name] = served;
        leavePartial(name, whole.left(c.partial), c.recordSize, c.etag);
        makeManager();
        server->clearLog();
        int calls = 0;
        tweak = [&](const RecordedRequest& request, CannedReply& reply) {
            // The tweak applies to the first reply, or to every reply when everyReply is set.
            if ((calls++ == 0 || c.everyReply) && c.tweak)
                c.tweak(request, reply);
        };
        const int before = int(announced.size());
        queue(name);
        if (c.finishes) {
            ASSERT_TRUE(waitAnnounced(before + 1));
            EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(served));
            // The finished size is the served file's, which differs from the record's 50000 for
            // the grown and shrunk files.
            EXPECT_EQ(manager->finishedlist().last()->fileSize, QString::number(served.size()));
        } else {
            ASSERT_TRUE(waitForState(name, State::Failed));
            EXPECT_EQ(int(announced.size()), before);
            EXPECT_FALSE(QFile::exists(docPath(name)));
            // A failure leaves the record's size and validator as they were.
            EXPECT_EQ(recordOnDisk(name).value(QStringLiteral("filesize")).toString(), c.recordSize);
            EXPECT_EQ(recordOnDisk(name).value(QStringLiteral("validator")).toString(), QString::fromLatin1(c.etag));
            if (c.keepsPartial) {
                EXPECT_EQ(fileBytes(tempPath(name)), whole.left(c.partial)) << "kept for a later resume";
            }
        }
        const QList<RecordedRequest> sent = sentByTheDownload(name);
        ASSERT_EQ(sent.size(), c.requests);
        // The first request resumes the partial file, versioned unless the case names no ETag;
        // with no partial file there is no Range at all.
        EXPECT_EQ(
            sent.first().header("Range"), c.partial > 0 ? resumeRange(c.partial, !c.etag.isEmpty()) : QByteArray());
        if (c.requests > 1) {
            EXPECT_FALSE(sent.last().hasHeader("Range")) << "started again from the first byte";
        }
        tweak = {};
        manager->clearAllRquests();
    }
}

// A captive portal, a proxy's error page or another file answering a resume
// with a whole reply that names no version: whatever the next attempt gets,
// those bytes never become the head of the file.
TEST_F(DownloadManagerTest, AWholeReplyNamingNoVersionNeverBecomesPartOfTheFile)
{
    const QByteArray whole = sampleBytes(50000, 80);
    const QByteArray other = sampleBytes(30000, 81);
    // Builds an HTML page of exactly `size` bytes by padding its paragraph with x characters.
    const auto page = [](int size) {
        QByteArray html = "<!DOCTYPE html><html><head><title>Sign in to the network</title></head><body><p>";
        const QByteArray tail = "</p></body></html>\n";
        html += QByteArray(size - html.size() - tail.size(), 'x') + tail;
        return html;
    };
    // How the body is delimited: chunked, by a Content-Length, or by closing the connection.
    enum Framing { Chunked, Length, Closing };
    struct Case {
        const char* name;
        QByteArray body;
        Framing framing;
        QByteArray etag = "\"v1\""; // of the partial file and the file on the server; empty: none ever named
    };
    // page(740) and page(1476) are HTML pages; the other cases send 5000 or 30000 bytes of an
    // unrelated file.
    const QList<Case> cases {
        { "page-740", page(740), Chunked },
        { "page-1476", page(1476), Chunked },
        { "other-5000-with-a-length", other.left(5000), Length },
        { "other-5000-without-a-length", other.left(5000), Closing },
        { "other-30000-with-a-length", other, Length },
        { "other-30000-without-a-length", other, Closing },
        // Only the size in the record tells the page from the file.
        { "page-1476-and-no-version-at-all", page(1476), Chunked, {} },
    };
    enum Next { Tap, TimeOut };
    for (const Case& c : cases) {
        // Each case runs twice: once the reply fails and is tapped again, and once it stalls after
        // its last byte and is retried by the time-out.
        for (const Next next : { Tap, TimeOut }) {
            SCOPED_TRACE(std::string(c.name) + (next == Tap ? ", tapped again" : ", retried after its time-out"));
            const QString name = QString::fromLatin1(c.name) + (next == Tap ? "-tap" : "-retry") + ".pdf";
            files[name] = whole;
            leavePartial(name, whole.left(20000), QStringLiteral("50000"), c.etag);
            makeManager();
            server->clearLog();
            bool portal = true;
            // While portal is set, every reply becomes a 200 with the case's body, an HTML type
            // and no other headers.
            tweak = [&](const RecordedRequest&, CannedReply& reply) {
                if (!portal)
                    return;
                reply.status = 200;
                reply.body = c.body;
                reply.contentType = "text/html";
                reply.extraHeaders.clear();
                reply.chunked = c.framing == Chunked;
                reply.withoutLength = c.framing == Closing;
                // Every byte, then nothing more, the connection kept open.
                if (next == TimeOut)
                    reply.stallAfterBytes = int(c.body.size());
            };
            const int before = int(announced.size());
            queue(name);
            // Over, or with every byte in and waiting for the end.
            ASSERT_TRUE(waitUntil([&] {
                const FileModelPtr f = file(name);
                if (!f)
                    return false;
                if (f->state() == State::Failed)
                    return !manager->requestFor(f)->isExecuting();
                return next == TimeOut && manager->requestFor(f)->bytesWritten() == c.body.size();
            }));
            // A page is refused at its first bytes; another reply with a
            // length at its headers, before its body.
            const bool stalled = file(name)->state() != State::Failed;
            const bool page = c.body.startsWith('<');
            // So for the time-out runs, other-5000 and other-30000 without a length still wait.
            // With a length, or as a page, they have already failed.
            EXPECT_EQ(stalled, next == TimeOut && c.framing != Length && !page);
            EXPECT_EQ(int(announced.size()), before);
            EXPECT_FALSE(QFile::exists(docPath(name)));
            EXPECT_TRUE(fileBytes(tempPath(name)) == whole.left(20000)) << "the partial file stays as it was";
            EXPECT_EQ(recordOnDisk(name).value(QStringLiteral("validator")).toString(), QString::fromLatin1(c.etag));
            // Nothing here tells of another size: the known one stays.
            EXPECT_EQ(recordOnDisk(name).value(QStringLiteral("filesize")).toString(), QStringLiteral("50000"));
            // The download's count is what it holds, not the page's bytes.
            for (const qint64 count : delegate->received.value(name))
                EXPECT_GE(count, 20000);

            // The next attempt reaches the server itself.
            portal = false;
            // Requests before the next attempt, so its own can be sliced off afterwards.
            const int asked = server->count(kDownloadServlet);
            // A waiting transfer is retried by its time-out; a failed one needs a tap.
            if (stalled)
                advance(30000);
            else
                queue(name);
            ASSERT_TRUE(waitAnnounced(before + 1));
            EXPECT_TRUE(fileBytes(docPath(name)) == whole) << "byte for byte the file on the server";
            EXPECT_EQ(manager->finishedlist().last()->fileSize, QStringLiteral("50000"));
            const QList<RecordedRequest> sent = server->requestsFor(kDownloadServlet).mid(asked);
            ASSERT_FALSE(sent.isEmpty());
            // Without a version, the resume asks again for the partial file's end.
            EXPECT_EQ(sent.first().header("Range"), resumeRange(20000, !c.etag.isEmpty()));
            EXPECT_EQ(sent.first().header("If-Range"), c.etag);
            // Nothing of this download remains in the temp folder after it finishes.
            const QStringList left = filesInTemp().filter(name);
            EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
            tweak = {};
        }
    }
}

TEST_F(DownloadManagerTest, AWholeReplyBesideThePartialFileIsNeverLeftBehind)
{
    const QByteArray whole = sampleBytes(50000, 90);
    enum Ending { ProcessEnded, Deleted, Cleared };
    // Ends a reply beside the partial file three ways: the process ends, the download is deleted,
    // or all requests are cleared.
    for (const Ending ending : { ProcessEnded, Deleted, Cleared }) {
        SCOPED_TRACE(int(ending));
        const QString name = QStringLiteral("beside-%1.pdf").arg(int(ending));
        files[name] = whole;
        leavePartial(name, whole.left(20000), QStringLiteral("50000"), "\"v1\"");
        makeManager();
        if (ending == ProcessEnded) {
            // What a process that ended while a whole reply came left, and
            // one whose download is gone.
            writeBytes(DownloadRequest::besidePath(tempPath(name)), sampleBytes(30000, 91));
            writeBytes(DownloadRequest::besidePath(tempPath(QStringLiteral("gone.pdf"))), "x");
            manager.reset();
            makeManager();
            ASSERT_EQ(manager->filelist().size(), 1);
            // The new manager removes both leftovers, so only the partial file and its record
            // remain.
            EXPECT_EQ(filesInTemp(), QStringList({ name, name + ".plist" }));
            queue(name);
            ASSERT_TRUE(waitAnnounced(int(announced.size()) + 1));
            EXPECT_TRUE(fileBytes(docPath(name)) == whole);
            // The resume ignores the leftover's bytes and continues the partial file at 20000.
            EXPECT_EQ(server->last(kDownloadServlet).header("Range"), QByteArray("bytes=20000-"));
        } else {
            // A whole 200 without validators or length, stalled after 10000 bytes, which is
            // written beside the partial file.
            tweak = [&](const RecordedRequest&, CannedReply& reply) {
                reply.status = 200;
                reply.body = sampleBytes(30000, 92);
                reply.extraHeaders.clear();
                reply.withoutLength = true;
                reply.stallAfterBytes = 10000;
            };
            queue(name);
            ASSERT_TRUE(waitUntil([&] { return manager->requestFor(file(name))->bytesWritten() == 10000; }));
            ASSERT_TRUE(QFile::exists(DownloadRequest::besidePath(tempPath(name))));
            if (ending == Deleted)
                manager->deleteRequest(manager->requestFor(file(name)));
            else
                manager->clearAllRquests();
            EXPECT_TRUE(manager->filelist().isEmpty());
            tweak = {};
        }
        // Whichever way it ended, the temp folder is empty at the end of the case.
        EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(DownloadManagerTest, ARetryOfTheNewStartAsksFromTheFirstByteWhileThePartialFileWaitsOnDisk)
{
    const QString name = QStringLiteral("kept.pdf");
    const QByteArray whole = sampleBytes(50000, 73);
    // The new start times out.
    setAsideForANewStart(name, whole, "\"v1\"", "\"v1\"", [](CannedReply& reply) { reply.hold = true; });
    const int before = int(announced.size());
    queue(name);
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    // While the new start waits, the partial file is still the earlier 20000 bytes.
    EXPECT_EQ(fileBytes(tempPath(name)), whole.left(20000));
    // The held new start times out, and its retry is answered as served and finishes.
    advance(30000);
    ASSERT_TRUE(waitAnnounced(before + 1));
    // Releases the timed-out reply only after the download has finished.
    server->releaseHeld();
    EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(whole));
    const QList<RecordedRequest> sent = server->requestsFor(kDownloadServlet);
    // Three requests: the resume, the new start, and the new start's retry.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.at(0).header("Range"), QByteArray("bytes=20000-"));
    EXPECT_FALSE(sent.at(1).hasHeader("Range"));
    EXPECT_FALSE(sent.at(2).hasHeader("Range")) << "the new start's retry is a new start too";
}

// A server that names no version: a resume asks again for the partial file's
// last bytes and goes on only where they are the same, whatever interrupted it.
TEST_F(DownloadManagerTest, WithoutAVersionAResumeProvesThePartialFileByItsLastBytes)
{
    enum Interruption { Dropped, TimedOut, AppRestarted };
    enum Change { Unchanged, LastByte, OtherFile };
    struct Case {
        const char* name;
        int cut;
        Interruption how;
        Change change; // of the file on the server, once cut
    };
    // Each case cuts the first reply at `cut` by dropping or stalling it, restarts the manager for
    // AppRestarted, changes the served file as the case says, then resumes.
    const QList<Case> cases {
        { "dropped", 75000, Dropped, Unchanged },
        { "timed-out", 75000, TimedOut, Unchanged },
        { "app-restarted", 75000, AppRestarted, Unchanged },
        { "shorter-than-the-overlap", 5000, Dropped, Unchanged },
        // The same size, only the partial file's last byte differs.
        { "last-byte-changed", 75000, Dropped, LastByte },
        { "last-byte-changed-on-the-retry", 75000, TimedOut, LastByte },
        { "last-byte-changed-after-a-restart", 75000, AppRestarted, LastByte },
        { "another-file-of-another-size", 75000, Dropped, OtherFile },
    };
    quint32 seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        const QByteArray first = sampleBytes(150000, ++seed);
        QByteArray now = first;
        // Flipping every bit of the partial file's last byte keeps the size but makes the overlap
        // differ.
        if (c.change == LastByte)
            now[c.cut - 1] = char(~now.at(c.cut - 1));
        else if (c.change == OtherFile)
            now = sampleBytes(120000, ++seed);
        files[name] = first;
        bool cut = false;
        // Only the first reply is cut.
        tweak = [&](const RecordedRequest&, CannedReply& reply) {
            if (std::exchange(cut, true))
                return;
            if (c.how == TimedOut)
                reply.stallAfterBytes = c.cut;
            else
                reply.dropAfterBytes = c.cut;
        };
        makeManager();
        const int before = int(announced.size());
        queue(name);
        if (c.how == TimedOut) {
            // A stalled transfer stays running, so the wait is on the received count instead of a
            // state.
            ASSERT_TRUE(waitUntil([&] { return file(name)->fileReceivedSize.text() == QString::number(c.cut); }));
        } else {
            ASSERT_TRUE(waitForState(name, State::Failed));
            EXPECT_EQ(fileBytes(tempPath(name)), first.left(c.cut)) << "the bytes that came are kept";
            // The servlet names no validator, so the record holds none.
            EXPECT_FALSE(recordOnDisk(name).contains(QStringLiteral("validator")));
        }
        if (c.how == AppRestarted) {
            manager.reset();
            makeManager();
            // The new manager reads the received count back from the record.
            EXPECT_EQ(file(name)->fileReceivedSize, QString::number(c.cut));
        }
        // The served file changes before the resume is sent.
        files[name] = now;
        const qsizetype mark = answered.size();
        if (c.how == TimedOut)
            advance(30000);
        else
            queue(name);
        ASSERT_TRUE(waitAnnounced(before + 1));
        EXPECT_TRUE(fileBytes(docPath(name)) == now) << "byte for byte the file served now";

        QList<RecordedRequest> resumes;
        // Picks this download's requests with a Range from the mark on; exactly one resume is
        // expected.
        for (const auto& each : answered.mid(mark)) {
            if (each.first.queryValue(QStringLiteral("fileName")) == name && each.first.hasHeader("Range"))
                resumes << each.first;
        }
        ASSERT_EQ(resumes.size(), 1);
        EXPECT_EQ(resumes.first().header("Range"), resumeRange(c.cut, false)) << "the missing bytes and the overlap";
        EXPECT_FALSE(resumes.first().hasHeader("If-Range"));
        // A changed file ends with a request from the first byte.
        if (c.change != Unchanged) {
            EXPECT_FALSE(answered.last().first.hasHeader("Range")) << "started again from the first byte";
        }
        tweak = {};
    }
}

// A server that names no version changes the file's size: the size the
// record holds is backed by nothing, and holds the file out one tap at most.
TEST_F(DownloadManagerTest, AFileThatChangedSizeWithoutAVersionComesWholeAtTheLatestOnTheNextTap)
{
    const QByteArray whole = sampleBytes(50000, 110);
    const QByteArray grown = sampleBytes(60000, 111);
    const QByteArray shrunk = sampleBytes(30000, 112);
    enum Serving { Ranges, WholeWithALength, WholeChunked };
    struct Case {
        const char* name;
        Serving serving;
        bool appRestarted; // between the taps
        QByteArray served;
    };
    const QList<Case> cases {
        // The server's own range names the new size: the new start takes it.
        { "ranges", Ranges, false, grown },
        { "ranges-shrunk", Ranges, false, shrunk },
        // A whole reply of another size is not told from a proxy's page.
        { "whole-with-a-length", WholeWithALength, false, grown },
        { "whole-with-a-length-after-a-restart", WholeWithALength, true, grown },
        { "whole-chunked", WholeChunked, false, grown },
        { "whole-chunked-shrunk", WholeChunked, false, shrunk },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        files[name] = c.served;
        // A record of 50000 with no validator; the servlet names none either.
        leavePartial(name, whole.left(20000), QStringLiteral("50000"), {});
        // Ranges leaves replies as fileReply built them. The other modes answer every request with
        // the whole served file as a 200.
        tweak = [&](const RecordedRequest&, CannedReply& reply) {
            if (c.serving == Ranges)
                return;
            reply.status = 200;
            reply.body = c.served;
            reply.extraHeaders.removeIf([](const auto& h) { return h.first == "Content-Range"; });
            reply.chunked = c.serving == WholeChunked;
        };
        makeManager();
        const int before = int(announced.size());
        queue(name);
        // A whole reply of another size is refused on the first tap with the partial file
        // untouched. The second tap, after a restart if the case asks for one, brings it.
        if (c.serving != Ranges) {
            ASSERT_TRUE(waitForState(name, State::Failed));
            EXPECT_FALSE(QFile::exists(docPath(name)));
            EXPECT_TRUE(fileBytes(tempPath(name)) == whole.left(20000)) << "a refused reply costs nothing";
            if (c.appRestarted) {
                manager.reset();
                makeManager();
            }
            queue(name);
        }
        ASSERT_TRUE(waitAnnounced(before + 1));
        EXPECT_TRUE(fileBytes(docPath(name)) == c.served) << "whole and byte for byte the file served now";
        // The finished size is the served file's own.
        EXPECT_EQ(manager->finishedlist().last()->fileSize, QString::number(c.served.size()));
        tweak = {};
    }
}

// A whole reply written beside the partial file, ended each way it can be:
// the partial file and its record agree afterwards, and the partial file
// never gives up bytes a resume still needs.
TEST_F(DownloadManagerTest, AReplyBesideThePartialFileEndsWithThePartialFileAndItsRecordAgreeing)
{
    const QByteArray v1 = sampleBytes(50000, 120);
    const QByteArray v2 = sampleBytes(60000, 121);
    enum Ending { AppQuit, Paused, Dropped };
    struct Case {
        const char* name;
        bool sameVersion; // a server ignoring Range; else the file became v2
        Ending ending;
        int cut; // bytes of the whole reply before it ends
        bool replaces; // its bytes take the partial file's place
    };
    // `replaces` says whether the partial file now holds the reply's first `cut` bytes. Example:
    // the same version dropped at 5000 keeps the old 20000 bytes, while dropped at 30000 it
    // replaces them with 30000 bytes of the same file.
    const QList<Case> cases {
        { "another-version-app-quit", false, AppQuit, 10000, false },
        { "another-version-paused", false, Paused, 10000, true },
        { "another-version-dropped-early", false, Dropped, 5000, true },
        { "same-version-dropped-early", true, Dropped, 5000, false },
        { "same-version-dropped-past-the-partial-file", true, Dropped, 30000, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        leavePartial(name, v1.left(20000), QStringLiteral("50000"), "\"v1\"");
        const QByteArray served = c.sameVersion ? v1 : v2;
        const QByteArray etag = c.sameVersion ? "\"v1\"" : "\"v2\"";
        files[name] = served;
        validators[name] = { etag, {} };
        bool ended = false;
        // Only the first reply, the resume, is changed: a whole 200 of the served file, dropped or
        // stalled at cut.
        tweak = [&](const RecordedRequest&, CannedReply& reply) {
            if (std::exchange(ended, true))
                return;
            reply.status = 200;
            reply.body = served;
            reply.extraHeaders.removeIf([](const auto& h) { return h.first == "Content-Range"; });
            if (c.ending == Dropped)
                reply.dropAfterBytes = c.cut;
            else
                reply.stallAfterBytes = c.cut;
        };
        makeManager();
        const int before = int(announced.size());
        queue(name);
        if (c.ending == Dropped) {
            ASSERT_TRUE(waitForState(name, State::Failed));
        } else {
            // Waits until cut bytes of the reply are written, then checks they went beside the
            // partial file.
            ASSERT_TRUE(waitUntil([&] { return manager->requestFor(file(name))->bytesWritten() == c.cut; }));
            ASSERT_TRUE(manager->requestFor(file(name))->writesBeside());
            if (c.ending == AppQuit)
                manager.reset();
            else
                manager->stopRequest(manager->requestFor(file(name)));
        }
        // What the temp file should hold now.
        const QByteArray holds = c.replaces ? served.left(c.cut) : v1.left(20000);
        EXPECT_TRUE(fileBytes(tempPath(name)) == holds) << fileBytes(tempPath(name)).size();
        const QVariantMap record = recordOnDisk(name);
        // The record's validator and size follow the bytes the temp file holds.
        EXPECT_EQ(record.value(QStringLiteral("validator")).toString(), c.replaces ? etag : "\"v1\"");
        EXPECT_EQ(record.value(QStringLiteral("filesize")).toString(),
            QString::number(c.replaces ? served.size() : v1.size()));
        QStringList left = filesInTemp();
        left.sort();
        EXPECT_EQ(left, QStringList({ name, name + ".plist" })) << "nothing left beside";

        // After AppQuit a new manager is needed before queueing.
        if (c.ending == AppQuit)
            makeManager();
        queue(name);
        ASSERT_TRUE(waitAnnounced(before + 1));
        EXPECT_TRUE(fileBytes(docPath(name)) == served);
        const RecordedRequest resume = server->last(kDownloadServlet);
        // The next resume continues whatever the temp file holds, versioned.
        EXPECT_EQ(resume.header("Range"), resumeRange(holds.size(), true));
        EXPECT_EQ(resume.header("If-Range"), c.replaces ? etag : "\"v1\"");
        tweak = {};
        server->clearLog();
    }
}

// A new start that keeps the partial file aside, then writes a whole reply
// naming a version over it: that reply is the partial file now, and a retry
// resumes it.
TEST_F(DownloadManagerTest, AWholeReplyWrittenOverAPartialFileSetAsideIsResumedByItsRetry)
{
    const QString name = QStringLiteral("aside.pdf");
    const QByteArray whole = sampleBytes(50000, 130);
    // The record names no version while the servlet names "v1". The resume gets an empty 200, and
    // the new start stalls after 30000 bytes.
    setAsideForANewStart(name, whole, {}, "\"v1\"", [](CannedReply& reply) { reply.stallAfterBytes = 30000; });
    const int before = int(announced.size());
    queue(name);
    ASSERT_TRUE(waitUntil([&] { return file(name)->fileReceivedSize.text() == QLatin1String("30000"); }));
    // The whole reply's ETag is taken as the download's validator.
    EXPECT_EQ(file(name)->validator, QStringLiteral("\"v1\""));
    advance(30000);
    ASSERT_TRUE(waitAnnounced(before + 1));
    EXPECT_TRUE(fileBytes(docPath(name)) == whole);
    const QList<RecordedRequest> sent = server->requestsFor(kDownloadServlet);
    ASSERT_EQ(sent.size(), 3);
    // The resume is unversioned and the new start has no Range. The retry after the time-out
    // resumes at 30000 under "v1".
    EXPECT_EQ(sent.at(0).header("Range"), resumeRange(20000, false));
    EXPECT_FALSE(sent.at(1).hasHeader("Range"));
    EXPECT_EQ(sent.at(2).header("Range"), QByteArray("bytes=30000-"));
    EXPECT_EQ(sent.at(2).header("If-Range"), QByteArray("\"v1\""));
}

// A validator that cannot be sent back in a header names no version a range
// may use, nor does a weak ETag (If-Range may not carry one): the partial file
// is proved by its last bytes instead.
TEST_F(DownloadManagerTest, AValidatorThatCannotBeSentBackResumesLikeNone)
{
    const QByteArray first = sampleBytes(100000, 140);
    const QByteArray second = sampleBytes(100000, 141); // the same size
    // Validators an earlier run left: one holding a tab, and weak ETags with either case of the
    // prefix.
    const struct {
        const char* name;
        QByteArray validator; // in the record an earlier run left
    } cases[] = {
        { "tab", "\"v\t1\"" },
        { "weak", "W/\"w1\"" },
        { "weak, lower case", "w/\"w1\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        files[name] = second;
        leavePartial(name, first.left(40000), QStringLiteral("100000"), c.validator);
        // The servlet names no validator, so the case's one exists only in the record.
        validators.remove(name);
        makeManager();
        server->clearLog();
        const int before = int(announced.size());
        queue(name);
        ASSERT_TRUE(waitAnnounced(before + 1));
        EXPECT_TRUE(fileBytes(docPath(name)) == second) << "never the old head with the new tail";
        const QList<RecordedRequest> sent = server->requestsFor(kDownloadServlet);
        // Two requests: an unversioned resume whose overlap differs, then a new start.
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent.at(0).header("Range"), resumeRange(40000, false));
        EXPECT_FALSE(sent.at(0).hasHeader("If-Range"));
        EXPECT_FALSE(sent.at(1).hasHeader("Range"));
    }
}

// Behind a network's sign-in (a captive portal) every request is answered
// with its page, or with nothing, on a server that names no version: no tap
// and no restart takes that for the file, and nothing of the download is
// given up for it, so the first tap that reaches the server resumes.
TEST_F(DownloadManagerTest, ASignInPageOrAnEmptyReplyNeverBecomesTheFile)
{
    const QByteArray whole = sampleBytes(50000, 150);
    // A sign-in page with leading blank characters, padded to 1476 bytes; 19 is the length of the
    // closing tail.
    QByteArray page = "\r\n  <!DOCTYPE html>\n<html><head><title>Sign in to the network</title></head><body><p>";
    page += QByteArray(1476 - page.size() - 19, 'x') + "</p></body></html>\n";
    // Framing of the page, or Empty for a reply with no body.
    enum Framing { Length, Closing, Chunked, Empty };
    // What an earlier run left: a 30000-byte partial with or without a known size in its record,
    // or nothing.
    enum Left { PartialOfAKnownSize, PartialOfNoKnownSize, NoPartial };
    for (const Framing framing : { Length, Closing, Chunked, Empty }) {
        for (const Left left : { PartialOfAKnownSize, PartialOfNoKnownSize, NoPartial }) {
            const QString name = QStringLiteral("portal-%1-%2.pdf").arg(int(framing)).arg(int(left));
            SCOPED_TRACE(name.toStdString());
            files[name] = whole;
            validators.remove(name);
            const QByteArray partial = left == NoPartial ? QByteArray() : whole.left(30000);
            if (left != NoPartial) {
                writeBytes(tempPath(name), partial);
                writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"),
                    left == PartialOfAKnownSize ? QStringLiteral("50000") : QString());
            }
            const QVariant size = left == PartialOfAKnownSize ? QVariant(QStringLiteral("50000")) : QVariant();
            makeManager();
            bool portal = true;
            tweak = [&](const RecordedRequest&, CannedReply& reply) {
                if (!portal)
                    return;
                // The reply is reset to a default CannedReply before the page is set, so no range
                // or validator from fileReply remains.
                reply = CannedReply();
                reply.contentType = "text/html; charset=utf-8";
                reply.body = framing == Empty ? QByteArray() : page;
                reply.withoutLength = framing == Closing;
                reply.chunked = framing == Chunked;
            };
            const int before = int(announced.size());
            // Three taps, then a fourth after a restart; each must fail without finishing.
            for (int tap = 1; tap <= 4; ++tap) {
                SCOPED_TRACE(tap == 4 ? std::string("after a restart") : "tap " + std::to_string(tap));
                if (tap == 4) {
                    manager.reset();
                    makeManager();
                }
                const qsizetype mark = answered.size();
                queue(name);
                ASSERT_TRUE(waitFailedNotAnnounced(name, before));
                const DownloadRequest* request = manager->requestFor(file(name));
                // The request reports that the reply was not the file, and its error text names
                // either an empty reply or a page.
                EXPECT_EQ(request->failure(), DownloadRequest::Failure::NotTheFile);
                EXPECT_TRUE(
                    request->errorString().contains(framing == Empty ? QLatin1String("an empty reply, not the file")
                                                                     : QLatin1String("a web page, not the file")))
                    << request->errorString().toStdString();
                EXPECT_TRUE(
                    QDir(downloadRoot() + QStringLiteral("/doc")).entryList(QDir::Files).filter(name).isEmpty());
                // The partial file exists exactly when one was left, with its bytes and the
                // record's size unchanged.
                EXPECT_EQ(QFileInfo::exists(tempPath(name)), left != NoPartial);
                EXPECT_TRUE(fileBytes(tempPath(name)) == partial) << "the partial file as it was";
                EXPECT_EQ(recordOnDisk(name).value(QStringLiteral("filesize")), size) << "the known size kept";
                // Only the partial file and record stay, or only the record when no partial file
                // was left.
                EXPECT_EQ(filesInTemp().filter(name).size(), left != NoPartial ? 2 : 1) << "nothing beside";
                // The resume, then once more from the first byte.
                const QList<RecordedRequest> sent = sentByTheDownload(name, mark);
                ASSERT_FALSE(sent.isEmpty());
                // The first request resumes with the overlap, or asks whole when nothing was left;
                // the last one starts from the first byte.
                EXPECT_EQ(sent.first().header("Range"), left == NoPartial ? QByteArray() : resumeRange(30000, false));
                EXPECT_FALSE(sent.last().hasHeader("Range"));
            }

            portal = false;
            // Once the page is gone, a single request finishes the download.
            const QList<RecordedRequest> sent = tapToFinish(name, whole);
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent.first().header("Range"), left == NoPartial ? QByteArray() : resumeRange(30000, false));
            EXPECT_TRUE(filesInTemp().filter(name).isEmpty());
            tweak = {};
        }
    }
}

// A study file whose own name is a web page's comes as one; a file under a
// page's label that is no page still comes too.
TEST_F(DownloadManagerTest, AStudyFileThatIsAWebPageDownloadsAsOne)
{
    // An HTML page with a heading in non-ASCII text.
    const QByteArray html
        = "\n<!DOCTYPE html><html><body><h1>车辆定损</h1><p>" + QByteArray(3000, 'p') + "</p></body></html>\n";
    // Names ending in .html or .HTM get HTML as their content. A .pdf labelled text/html but
    // starting with %PDF must download too.
    const struct {
        const char* name;
        QByteArray body;
        QByteArray contentType;
        bool chunked;
    } cases[] = {
        { "guide.html", html, "text/html; charset=utf-8", false },
        { "GUIDE.HTM", html, "application/xhtml+xml", true },
        // A server's wrong label over a file that opens with no tag.
        { "scan.pdf", "%PDF-1.4\n" + sampleBytes(20000, 151), "text/html", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        files[name] = c.body;
        // Only the content type and the framing change; the body is the file.
        tweak = [&](const RecordedRequest&, CannedReply& reply) {
            reply.contentType = c.contentType;
            reply.chunked = c.chunked;
        };
        const int before = int(announced.size());
        queue(name);
        ASSERT_TRUE(waitAnnounced(before + 1));
        EXPECT_TRUE(fileBytes(docPath(name)) == c.body);
        tweak = {};
    }
}

// A resume answered with a range that names no total ("/*") and no length:
// only the partial file's last bytes, asked for again, tell what it is.
TEST_F(DownloadManagerTest, UnderARangeOfNoTotalThePartialFilesLastBytesStillDecide)
{
    const QByteArray whole = sampleBytes(50000, 160);
    const QByteArray other = sampleBytes(60000, 161);
    struct Case {
        const char* name;
        QString recordSize;
        QByteArray served;
        int bodyBytes; // of the range's body; -1: all of it
        bool finishes;
        int requests;
    };
    const QList<Case> cases {
        { "unchanged", {}, whole, -1, true, 1 },
        // Nothing but bytes the partial file holds: nothing to finish.
        { "ends-inside-the-overlap", {}, whole, 10000, false, 1 },
        // Another file: its size no longer held to the old one, it comes
        // whole in the same tap.
        { "another-file", QStringLiteral("50000"), other, -1, true, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral("-no-total.pdf");
        files[name] = c.served;
        validators.remove(name);
        // A 20000-byte partial with no validator; the record size is empty or 50000, per case.
        writeBytes(tempPath(name), whole.left(20000));
        writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), c.recordSize);
        makeManager();
        // The log is cleared so sentByTheDownload sees only this case.
        answered.clear();
        tweak = [&](const RecordedRequest& request, CannedReply& reply) {
            // Only ranges are rewritten; whole replies pass as served.
            if (reply.status != 206)
                return;
            if (c.bodyBytes >= 0)
                reply.body = reply.body.left(c.bodyBytes);
            const QByteArray from = request.header("Range").mid(6).chopped(1);
            reply.extraHeaders = { { "Content-Range",
                "bytes " + from + '-' + QByteArray::number(from.toLongLong() + reply.body.size() - 1) + "/*" } };
            reply.withoutLength = true;
        };
        const int before = int(announced.size());
        queue(name);
        if (c.finishes) {
            ASSERT_TRUE(waitAnnounced(before + 1));
            EXPECT_TRUE(fileBytes(docPath(name)) == c.served);
        } else {
            ASSERT_TRUE(waitFailedNotAnnounced(name, before));
            EXPECT_FALSE(QFile::exists(docPath(name)));
            EXPECT_TRUE(fileBytes(tempPath(name)) == whole.left(20000));
        }
        const QList<RecordedRequest> sent = sentByTheDownload(name);
        ASSERT_EQ(sent.size(), c.requests);
        EXPECT_EQ(sent.first().header("Range"), resumeRange(20000, false));
        if (c.requests > 1) {
            EXPECT_FALSE(sent.last().hasHeader("Range")) << "started again from the first byte";
        }
        tweak = {};
    }
}

// A server that names no version answers with another size: the old bytes
// go before the new start asks, and a whole reply that the new start refuses
// is no partial file either, so the next tap asks from the first byte.
TEST_F(DownloadManagerTest, ANewStartLeavesNoBytesOfTheOldFileOrOfARefusedReply)
{
    const QByteArray whole = sampleBytes(50000, 170);
    const QByteArray grown = sampleBytes(60000, 171);
    {
        SCOPED_TRACE("a range naming another total");
        const QString name = QStringLiteral("grown.pdf");
        files[name] = grown;
        writeBytes(tempPath(name), whole.left(20000));
        writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), QStringLiteral("50000"));
        makeManager();
        // Only the new start, the request without Range, is held.
        tweak = [](const RecordedRequest& request, CannedReply& reply) { reply.hold = !request.hasHeader("Range"); };
        queue(name);
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        // While the new start is held, the old bytes are already removed and only the record
        // remains.
        EXPECT_EQ(filesInTemp().filter(name), QStringList { name + ".plist" }) << "the old bytes went first";
        server->releaseHeld();
        ASSERT_TRUE(waitAnnounced(1));
        EXPECT_TRUE(fileBytes(docPath(name)) == grown);
    }
    {
        SCOPED_TRACE("a whole reply refused on the new start");
        const QString name = QStringLiteral("refused.pdf");
        files[name] = whole;
        // No partial file, but a record knowing 50000 bytes.
        writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), QStringLiteral("50000"));
        makeManager();
        answered.clear();
        // Another file's bytes, short of the size known, without a length.
        tweak = [](const RecordedRequest&, CannedReply& reply) {
            // Every reply brings 30000 bytes of another file, chunked, short of the 50000 known.
            reply.body = sampleBytes(30000, 172);
            reply.chunked = true;
        };
        queue(name);
        ASSERT_TRUE(waitForState(name, State::Failed));
        // Two requests, both refused, and no temp file left afterwards.
        EXPECT_EQ(sentByTheDownload(name).size(), 2);
        EXPECT_FALSE(QFileInfo::exists(tempPath(name)));
        tweak = {};
        const QList<RecordedRequest> sent = tapToFinish(name, whole);
        ASSERT_EQ(sent.size(), 1);
        // The next tap starts from the first byte.
        EXPECT_FALSE(sent.first().hasHeader("Range"));
    }
}

// Bytes a resume proved only by the partial file's last bytes never take
// the version the server names now: a later resume proves them again.
TEST_F(DownloadManagerTest, BytesProvedByTheirOverlapStayWithoutAVersion)
{
    const QString name = QStringLiteral("proved.pdf");
    const QByteArray whole = sampleBytes(50000, 180);
    files[name] = whole;
    // The servlet names "e1", but the record holds no validator.
    validators[name] = { "\"e1\"", {} };
    writeBytes(tempPath(name), whole.left(20000));
    writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), QStringLiteral("50000"));
    makeManager();
    bool dropped = false;
    tweak = [&](const RecordedRequest&, CannedReply& reply) {
        if (!std::exchange(dropped, true))
            reply.dropAfterBytes = int(DownloadRequest::kOverlapBytes) + 10000;
    };
    queue(name);
    ASSERT_TRUE(waitForState(name, State::Failed));
    ASSERT_TRUE(fileBytes(tempPath(name)) == whole.left(30000));
    // The "e1" the reply named is not stored for bytes proved only by their overlap.
    EXPECT_FALSE(recordOnDisk(name).contains(QStringLiteral("validator")));
    const QList<RecordedRequest> sent = tapToFinish(name, whole);
    ASSERT_EQ(sent.size(), 1);
    // So the next resume is unversioned again, at 30000 minus the overlap.
    EXPECT_EQ(sent.first().header("Range"), resumeRange(30000, false));
    EXPECT_FALSE(sent.first().hasHeader("If-Range"));
}

// A whole reply of another version, broken off, takes the partial file's
// place: the old bytes are gone before the record is told the new version,
// so a record never names a version over another's bytes.
TEST_F(DownloadManagerTest, TheOldBytesGoBeforeTheRecordNamesTheNewVersion)
{
    // When the request reports the partial file replaced, records whether the old temp file still
    // exists and which validator the request holds at that moment.
    struct Watcher : DownloadRequestDelegate {
        void requestStarted(DownloadRequest*) override { }
        void didReceiveResponseHeaders(DownloadRequest*, const QHash<QByteArray, QByteArray>&) override { }
        void partialFileReplaced(DownloadRequest* request) override
        {
            oldBytesLeft = QFileInfo::exists(request->temporaryFileDownloadPath);
            named = request->validator;
        }
        void didReceiveBytes(DownloadRequest*, qint64) override { }
        void requestFinished(DownloadRequest*) override { ended = true; }
        void requestFailed(DownloadRequest*) override { ended = true; }
        std::optional<bool> oldBytesLeft;
        QByteArray named;
        bool ended = false;
    };
    const QString name = QStringLiteral("replaced.pdf");
    const QByteArray v2 = sampleBytes(60000, 191);
    files[name] = v2;
    validators[name] = { "\"v2\"", {} };
    // A temp file of unrelated bytes under "v1" while the servlet names "v2". The resume's
    // If-Range is stale, so the servlet sends the whole file, cut at 30000.
    writeBytes(tempPath(name), sampleBytes(20000, 190));
    tweak = [](const RecordedRequest&, CannedReply& reply) { reply.dropAfterBytes = 30000; };
    // The request is driven directly, without the manager, on its own network access manager.
    QNetworkAccessManager network;
    DownloadRequest request(&network, urlFor(name));
    request.temporaryFileDownloadPath = tempPath(name);
    request.downloadDestinationPath = docPath(name);
    request.validator = "\"v1\"";
    // The known total, 50000, differs from the served 60000.
    request.knownTotalSize = 50000;
    Watcher watcher;
    request.delegate = &watcher;
    request.startAsynchronous();
    ASSERT_TRUE(waitUntil([&] { return watcher.ended; }));
    ASSERT_TRUE(watcher.oldBytesLeft.has_value()) << "the reply took the partial file's place";
    // At the callback the old temp file is already gone, and the request already holds "v2".
    EXPECT_FALSE(*watcher.oldBytesLeft);
    EXPECT_EQ(watcher.named, QByteArray("\"v2\""));
    // The temp file now holds the first 30000 bytes of v2.
    EXPECT_TRUE(fileBytes(tempPath(name)) == v2.left(30000));
}
