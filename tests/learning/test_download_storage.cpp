#include "learning/downloads/DownloadRequest.h"
#include "platform/NotificationCenter.h"
#include "tests/learning/download_support.h"

#include <QDateTime>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <vector>

namespace
{
const QString kStorageServlet = QStringLiteral("DownFileServet");

// Every entry under a folder, its subfolders too (never through a link),
// with the digest of its bytes, links and folders marked as such.
std::string folderContents(const QString& folder)
{
    QStringList contents;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        contents << entry.filePath().mid(folder.size() + 1) + QLatin1Char('=')
                + (entry.isSymLink()    ? QStringLiteral("(link)")
                        : entry.isDir() ? QStringLiteral("(folder)")
                                        : QString::fromLatin1(sha256(fileBytes(entry.filePath())).left(16)));
    }
    contents.sort();
    return contents.join(QLatin1Char(' ')).toStdString();
}

void setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

enum Linked { PartialFiles, FinishedFiles };

// A file of the user's named as the download, in the folder linked in place
// of ours: longer than the served file, equal to it, and its first part.
struct Theirs {
    const char* what;
    QByteArray bytes;
};
std::vector<Theirs> filesOfTheirs(const QByteArray& served, int seed)
{
    return {
        { "a larger file", served + sampleBytes(10000, seed) },
        { "an equal file", served },
        { "a smaller file", served.left(30000) },
    };
}
} // namespace

class DownloadStorageTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        NotificationCenter::defaultCenter().addObserver(&observer, FilesDownManage::kDownLoadFinish,
            [this](const QVariant& payload) { announced << payload.toString(); });
        // A file with an ETag is served as a web server would; one without
        // names no version, and its reply is written beside the partial file.
        server->setHandler(kStorageServlet, [this](const RecordedRequest& request) {
            const QString name = request.queryValue(QStringLiteral("fileName"));
            if (!files.contains(name)) {
                CannedReply missing;
                missing.status = 404;
                return missing;
            }
            const QByteArray bytes = served(name);
            CannedReply reply;
            if (serving == Serving::Always416 && request.hasHeader("Range")) {
                reply.status = 416;
                reply.contentType = "application/octet-stream";
                reply.extraHeaders << qMakePair(
                    QByteArray("Content-Range"), "bytes */" + QByteArray::number(bytes.size()));
            } else {
                reply = FakeServer::fileReply(bytes, serving == Serving::Whole ? RecordedRequest() : request);
            }
            if (etags.contains(name))
                reply.extraHeaders << qMakePair(QByteArray("ETag"), etags.value(name));
            return reply;
        });
    }
    void TearDown() override
    {
        manager.reset();
        AppTest::TearDown();
    }

    // A start of the app: the manager reads what an earlier run left.
    void start()
    {
        manager.reset();
        manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    }
    QString urlFor(const QString& name) const
    {
        return server->servletRoot() + kStorageServlet + QStringLiteral("?fileName=") + QUrl::toPercentEncoding(name);
    }
    // A tap on the study file; true once its file is announced, false once
    // its download failed.
    bool tap(const QString& name)
    {
        const qsizetype before = announced.size();
        if (!manager->downFileUrl(urlFor(name), name, QStringLiteral("doc")))
            return false;
        EXPECT_TRUE(waitUntil([&] {
            const FileModelPtr file = manager->fileNamed(name);
            return announced.size() > before || (file && file->state() == FileModel::State::Failed);
        }));
        return announced.size() > before;
    }
    // How the server answers a request for a range.
    enum class Serving {
        Ranges, // as a web server does: 206, or 416 past the end
        Always416,
        SmallerFile, // the file has become half as long: a smaller total
        Whole, // a whole 200
    };
    QByteArray served(const QString& name) const
    {
        const QByteArray bytes = files.value(name);
        return serving == Serving::SmallerFile ? bytes.left(bytes.size() / 2) : bytes;
    }
    QString sideFolder() const
    {
        return DownloadRequest::besideFolder(QFileInfo(tempPath(QStringLiteral("x"))).path());
    }

    QHash<QString, QByteArray> files;
    QHash<QString, QByteArray> etags;
    Serving serving = Serving::Ranges;
    std::unique_ptr<FilesDownManage> manager;
    QObject observer;
    QStringList announced;
};

// The folder of whole replies, or one above it up to the temporary folder,
// replaced by a link to someone else's folder, before a start or while the
// app runs: the link itself goes (at the start, or as the transfer starts),
// nothing behind it is deleted or written, and the tap finishes. The folder
// earlier versions kept among the partial files is one only as a real
// folder: a link there is left as it is, and never followed.
TEST_F(DownloadStorageTest, ALinkInPlaceOfTheFolderOfWholeRepliesIsNeverFollowed)
{
    enum Place { Itself, Above, Temporary, Earlier };
    struct Case {
        const char* what;
        Place place;
        bool whileRunning;
    };
    const Case cases[] = {
        { "the folder itself", Itself, false },
        { "a folder above it", Above, false },
        { "the temporary folder", Temporary, false },
        { "the earlier folder among the partial files", Earlier, false },
        { "the folder itself, while the app runs", Itself, true },
        { "a folder above it, while the app runs", Above, true },
        { "the temporary folder, while the app runs", Temporary, true },
    };
    const QString name = QStringLiteral("a.pdf");
    files[name] = sampleBytes(40000, 11);
    // Whole and without a version over a partial file: the reply is written
    // beside it, in the folder of whole replies.
    serving = Serving::Whole;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString side = sideFolder();
        const QString link = c.place == Itself ? side
            : c.place == Above                 ? QFileInfo(side).path()
            : c.place == Temporary             ? Storage::root() + QStringLiteral("/tmp")
                                               : tempPath(QStringLiteral(".incoming"));
        ASSERT_TRUE(c.place == Earlier || side.startsWith(link + QLatin1Char('/')) || side == link);
        // Their files lie where ours would be, behind the link.
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        const QString theirFolder = elsewhere.path() + (c.place == Earlier ? QString() : side.mid(link.size()));
        writeBytes(theirFolder + QLatin1Char('/') + name, "theirs");
        writeBytes(theirFolder + QLatin1Char('/') + name + QStringLiteral(".plist"), "theirs too");
        writeBytes(theirFolder + QStringLiteral("/notes.txt"), "and theirs");
        const std::string theirs = folderContents(elsewhere.path());
        ASSERT_EQ(QDir(theirFolder).entryList(QDir::Files).size(), 3);
        writeBytes(tempPath(name), files[name].left(20000));
        writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"));

        if (c.whileRunning)
            start();
        QDir(link).removeRecursively();
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_TRUE(QFile::link(elsewhere.path(), link));
        if (!c.whileRunning) {
            start();
            EXPECT_EQ(QFileInfo(link).isSymLink(), c.place == Earlier) << "at the start";
        }
        EXPECT_EQ(folderContents(elsewhere.path()), theirs);

        EXPECT_TRUE(tap(name));
        EXPECT_TRUE(fileBytes(docPath(name)) == files[name]);
        EXPECT_EQ(QFileInfo(link).isSymLink(), c.place == Earlier);
        EXPECT_EQ(folderContents(elsewhere.path()), theirs);
        EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
        manager.reset();
        QFile::remove(docPath(name));
        QFile::remove(link);
    }
}

// No folder of ours takes a name among the partial files: a study file
// named ".incoming" downloads, with or without a version named, also where
// an earlier version's folder of whole replies was left; and a partial file
// of that name left by an earlier run is resumed, never taken for that folder.
TEST_F(DownloadStorageTest, AStudyFileNamedLikeTheFolderOfWholeRepliesDownloads)
{
    const QString name = QStringLiteral(".incoming");
    const QString other = QStringLiteral("other.pdf");
    files[name] = sampleBytes(30000, 21);
    files[other] = sampleBytes(20000, 22);
    enum Before { Nothing, AnotherWholeReply, EarlierFolder, EarlierPartial };
    struct Case {
        const char* what;
        Before before;
        QByteArray etag;
    };
    const Case cases[] = {
        { "after another file's whole reply, with a version", AnotherWholeReply, "\"v1\"" },
        { "after another file's whole reply, without", AnotherWholeReply, {} },
        { "with an earlier version's folder left", EarlierFolder, "\"v1\"" },
        { "with its own partial file left", EarlierPartial, "\"v1\"" },
        { "without a version", Nothing, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        etags.remove(name);
        if (!c.etag.isEmpty())
            etags[name] = c.etag;
        if (c.before == EarlierFolder) {
            writeBytes(tempPath(name) + QStringLiteral("/left.pdf"), "left by an earlier version");
            writeBytes(sideFolder() + QStringLiteral("/left.pdf"), "left by an ended process");
        }
        if (c.before == EarlierPartial) {
            writeBytes(tempPath(name), files[name].left(10000));
            writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), QStringLiteral("30000"),
                QString::fromLatin1(c.etag));
        }
        start();
        EXPECT_EQ(folderContents(sideFolder()), "");
        if (c.before == EarlierPartial) {
            ASSERT_NE(manager->fileNamed(name), nullptr);
            EXPECT_EQ(manager->fileNamed(name)->fileReceivedSize, "10000");
        }
        if (c.before == AnotherWholeReply) {
            ASSERT_TRUE(tap(other));
        }
        ASSERT_TRUE(tap(name));
        EXPECT_TRUE(fileBytes(docPath(name)) == files[name]);
        if (c.before == EarlierPartial) {
            EXPECT_EQ(server->last(kStorageServlet).header("Range"), QByteArray("bytes=10000-"));
        }
        EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(tempPath(name)));
        EXPECT_EQ(folderContents(sideFolder()), "");
        manager.reset();
        QFile::remove(docPath(name));
        QFile::remove(docPath(other));
    }
}

// At a start, a download whose record was marked with its finished file just
// before the move, and whose file is in place, joins the finished list once
// (after the entries there) and its partial file and record go. Nothing else
// shows a file to be a download's: not its times (a clock set back, a copy, a
// partial file and record restored from a backup), not a size that merely
// agrees, and never a link in place of the file or of its folder. Such a
// download stays, partial file and record, and a mark that proves nothing is
// dropped.
TEST_F(DownloadStorageTest, AFileMovedIntoPlaceBeforeItsRecordWentIsListedOnlyWhenItsRecordMarkedIt)
{
    const QString name = QStringLiteral("moved.pdf");
    const QByteArray finished = sampleBytes(30000, 31);
    const QByteArray partial = sampleBytes(10000, 32);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    enum Mark { Unmarked, Marked, OtherSize, OtherPlace };
    enum Place { File, Link, LinkedFolder, Nothing };
    struct Case {
        const char* what;
        Mark mark;
        bool partialLeft;
        Place place;
        qint64 finishedAheadSeconds; // of the record and partial file
        qint64 recordAgeSeconds;
        const char* recordedSize;
        bool repaired;
    };
    const Case cases[] = {
        { "the partial file moved into place", Marked, false, File, 60, 0, "30000", true },
        { "a whole reply moved beside the old partial file", Marked, true, File, 60, 0, "40000", true },
        { "moved, the file dated before its record", Marked, true, File, -86400, 0, "40000", true },
        { "marked, ended before the move", Marked, true, Nothing, 0, 0, "30000", false },
        { "unmarked, the finished file dated a day ahead", Unmarked, true, File, 86400, 0, "40000", false },
        { "unmarked, partial file and record restored from a backup", Unmarked, true, File, 60, 365 * 86400, "40000",
            false },
        { "unmarked, a file of the size the record knows", Unmarked, false, File, 60, 0, "30000", false },
        { "unmarked, a finished file older than the download", Unmarked, true, File, -3600, 0, "30000", false },
        { "marked with another size", OtherSize, true, File, 60, 0, "40000", false },
        { "marked with another place", OtherPlace, false, File, 60, 0, "30000", false },
        { "marked, a link in place of the finished file", Marked, true, Link, 60, 0, "30000", false },
        { "marked, the finished files' folder a link", Marked, true, LinkedFolder, 60, 0, "30000", false },
    };
    const QString listPath = downloadRoot() + QStringLiteral("/finishPlist.plist");
    const QList<PropertyList::OrderedDict> earlier { { { QStringLiteral("filename"), QStringLiteral("earlier.pdf") },
        { QStringLiteral("time"), QStringLiteral("05-01 09:00:00") },
        { QStringLiteral("filesize"), QStringLiteral("9") },
        { QStringLiteral("filepath"), docPath(QStringLiteral("earlier.pdf")) } } };
    const auto finishedNames = [this] {
        QStringList names;
        for (const FileModelPtr& f : manager->finishedlist())
            names << f->fileName;
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        const QDateTime written = now.addSecs(-c.recordAgeSeconds);
        writeBytes(listPath, PropertyList::arrayToXml(earlier));
        writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), QString::fromLatin1(c.recordedSize),
            QStringLiteral("\"old\""));
        if (c.mark != Unmarked) {
            QVariantMap record = recordOnDisk(name);
            PropertyList::OrderedDict dict;
            for (auto it = record.cbegin(); it != record.cend(); ++it)
                dict.append({ it.key(), it.value() });
            dict.append(
                { QStringLiteral("placingpath"), c.mark == OtherPlace ? elsewhere.filePath(name) : docPath(name) });
            dict.append({ QStringLiteral("placingsize"),
                c.mark == OtherSize ? QStringLiteral("40000") : QStringLiteral("30000") });
            writeBytes(recordPath(name), PropertyList::dictToXml(dict));
        }
        setModified(recordPath(name), written);
        if (c.partialLeft) {
            writeBytes(tempPath(name), partial);
            setModified(tempPath(name), written);
        }
        if (c.place == File) {
            writeBytes(docPath(name), finished);
            setModified(docPath(name), now.addSecs(c.finishedAheadSeconds));
        }
        // What lies elsewhere, behind a link or not, is someone else's.
        if (c.mark == OtherPlace || c.place == Link || c.place == LinkedFolder)
            writeBytes(elsewhere.filePath(name), finished);
        if (c.place == Link || c.place == LinkedFolder) {
            const QString link = c.place == Link ? docPath(name) : QFileInfo(docPath(name)).path();
            QDir().mkpath(QFileInfo(link).path());
            ASSERT_TRUE(QFile::link(c.place == Link ? elsewhere.filePath(name) : elsewhere.path(), link));
        }
        const std::string theirs = folderContents(elsewhere.path());

        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            start();
            EXPECT_EQ(manager->fileNamed(name) == nullptr, c.repaired);
            EXPECT_EQ(finishedNames(),
                c.repaired ? QStringList({ "earlier.pdf", "moved.pdf" }) : QStringList({ "earlier.pdf" }));
            if (c.repaired) {
                EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(manager->finishedlist().constLast()->targetPath, docPath(name));
                EXPECT_EQ(manager->finishedlist().constLast()->fileSize, "30000");
            } else {
                EXPECT_TRUE(QFile::exists(recordPath(name)));
                EXPECT_FALSE(recordOnDisk(name).contains(QStringLiteral("placingpath")));
                EXPECT_EQ(QFileInfo::exists(tempPath(name)), c.partialLeft);
                if (c.partialLeft) {
                    EXPECT_TRUE(fileBytes(tempPath(name)) == partial);
                }
            }
            if (c.place == File) {
                EXPECT_TRUE(fileBytes(docPath(name)) == finished);
            }
            EXPECT_EQ(folderContents(elsewhere.path()), theirs);
        }
        if (c.place == File) {
            // A tap shows the file in place.
            ASSERT_TRUE(tap(name));
            EXPECT_EQ(announced.constLast(), docPath(name));
            EXPECT_TRUE(fileBytes(docPath(name)) == finished);
        }
        manager.reset();
        QFile::remove(docPath(name));
        QDir().rmdir(QFileInfo(docPath(name)).path());
        QFile::remove(QFileInfo(docPath(name)).path());
        QFile::remove(tempPath(name));
        QFile::remove(recordPath(name));
    }
}

// The partial files' folder replaced by a link to someone else's folder
// holding a file of the download's name: whatever the replies say, nothing
// there is deleted or written, and the download comes at the next tap once
// the link is gone.
TEST_F(DownloadStorageTest, ALinkInPlaceOfThePartialFilesFolderIsNeverWrittenOrDeletedThrough)
{
    const QString name = QStringLiteral("b.pdf");
    files[name] = sampleBytes(40000, 41);
    struct Case {
        const char* what;
        QString folder;
        QByteArray etag;
    };
    const Case cases[] = {
        // Their file is taken for a partial one, which the reply disproves.
        { "partial files, no version named", QFileInfo(tempPath(name)).path(), {} },
        { "partial files, a version named", QFileInfo(tempPath(name)).path(), "\"v1\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        etags.remove(name);
        if (!c.etag.isEmpty())
            etags[name] = c.etag;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        writeBytes(elsewhere.filePath(name), "theirs");
        writeBytes(elsewhere.filePath(QStringLiteral("notes.txt")), "and theirs");
        const std::string theirs = folderContents(elsewhere.path());
        QDir(c.folder).removeRecursively();
        QDir().mkpath(QFileInfo(c.folder).path());
        ASSERT_TRUE(QFile::link(elsewhere.path(), c.folder));
        start();

        EXPECT_FALSE(tap(name));
        EXPECT_EQ(folderContents(elsewhere.path()), theirs);
        ASSERT_TRUE(QFile::remove(c.folder));
        ASSERT_TRUE(tap(name)) << "the next tap once the link is gone";
        EXPECT_TRUE(fileBytes(docPath(name)) == files[name]);
        EXPECT_EQ(folderContents(elsewhere.path()), theirs);
        manager.reset();
        QFile::remove(docPath(name));
    }
}

// The partial files' folder or the finished files' folder replaced by a link
// to a folder of the user's holding a file of the study file's name (longer
// than it, the same, or its first part): whatever the server would answer,
// the transfer fails before its first request, with the reason, and nothing
// behind the link is read, written, moved or deleted, nor anything of ours
// in a real folder. Once the link is gone, the next tap finishes.
TEST_F(DownloadStorageTest, ALinkedPartialOrFinishedFilesFolderFailsBeforeAnyRequestAndTouchesNothing)
{
    const QString name = QStringLiteral("c.pdf");
    const QByteArray file = sampleBytes(40000, 51);
    const std::vector<Theirs> theirFiles = filesOfTheirs(file, 52);
    struct Answer {
        const char* what;
        Serving serving;
    };
    const Answer answers[] = {
        { "206", Serving::Ranges },
        { "416", Serving::Always416 },
        { "a smaller total", Serving::SmallerFile },
        { "a whole 200", Serving::Whole },
    };
    // Our own partial file, for a linked finished files' folder.
    const QByteArray ours = file.left(25000);
    files[name] = file;
    for (const Linked linked : { PartialFiles, FinishedFiles }) {
        for (const Theirs& t : theirFiles) {
            for (const Answer& a : answers) {
                SCOPED_TRACE(testing::Message() << (linked == PartialFiles ? "Temp" : "doc") << " linked, " << t.what
                                                << ", the server answering " << a.what);
                serving = a.serving;
                QTemporaryDir user;
                ASSERT_TRUE(user.isValid());
                writeBytes(user.filePath(name), t.bytes);
                writeBytes(user.filePath(QStringLiteral("notes.txt")), "theirs");
                ASSERT_TRUE(QDir().mkpath(user.filePath(QStringLiteral(".incoming"))));
                const std::string before = folderContents(user.path());
                if (linked == FinishedFiles) {
                    // Written before their file: no finished file of ours.
                    writeBytes(tempPath(name), ours);
                    writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), QStringLiteral("40000"));
                    const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-3600);
                    setModified(tempPath(name), earlier);
                    setModified(recordPath(name), earlier);
                }
                const QString link = QFileInfo(linked == PartialFiles ? tempPath(name) : docPath(name)).path();
                QDir(link).removeRecursively();
                QDir().mkpath(downloadRoot());
                ASSERT_TRUE(QFile::link(user.path(), link));
                start();
                const QByteArray record = fileBytes(recordPath(name));

                const int asked = server->count(kStorageServlet);
                EXPECT_FALSE(tap(name));
                EXPECT_EQ(server->count(kStorageServlet), asked) << "a request was sent";
                const FileModelPtr listed = manager->fileNamed(name);
                const DownloadRequest* failed = listed ? manager->requestFor(listed) : nullptr;
                const QString reason = failed ? failed->errorString() : QStringLiteral("no failed transfer");
                EXPECT_TRUE(reason.contains(QLatin1String(linked == PartialFiles ? "Temp is a link" : "doc is a link")))
                    << reason.toStdString();
                EXPECT_EQ(folderContents(user.path()), before);
                if (linked == FinishedFiles) {
                    EXPECT_TRUE(fileBytes(tempPath(name)) == ours);
                    EXPECT_TRUE(fileBytes(recordPath(name)) == record);
                }

                // The user takes the link away.
                ASSERT_TRUE(QFile::remove(link));
                EXPECT_TRUE(tap(name)) << "the next tap once the link is gone";
                EXPECT_TRUE(fileBytes(docPath(name)) == served(name));
                EXPECT_EQ(folderContents(user.path()), before);
                EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
                manager.reset();
                ASSERT_TRUE(QDir(downloadRoot()).removeRecursively());
            }
        }
    }
}

// A partial files' folder that is a link, holding what looks like a record
// of ours: a start does not even list the names behind it, so nothing there
// is opened or taken for a download.
TEST_F(DownloadStorageTest, AStartListsNothingBehindALinkedPartialFilesFolder)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { warnings << m; });
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    const QString name = QStringLiteral("e.pdf");
    QTemporaryDir user;
    ASSERT_TRUE(user.isValid());
    writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), QStringLiteral("40000"));
    ASSERT_TRUE(QFile::rename(recordPath(name), user.filePath(name + QStringLiteral(".plist"))));
    writeBytes(user.filePath(name), sampleBytes(20000, 71));
    const QString link = QFileInfo(tempPath(name)).path();
    ASSERT_TRUE(QDir(link).removeRecursively());
    ASSERT_TRUE(QFile::link(user.path(), link));
    start();
    EXPECT_TRUE(manager->filelist().isEmpty());
    EXPECT_TRUE(warnings.filter(QStringLiteral("not listed")).size() == 1) << warnings.join('|').toStdString();
    EXPECT_TRUE(warnings.filter(QStringLiteral("refusing to open")).isEmpty()) << warnings.join('|').toStdString();
    EXPECT_TRUE(warnings.filter(QStringLiteral("record")).isEmpty()) << warnings.join('|').toStdString();
}

// The same folders replaced by a link while a transfer waits for the
// server's answer: the transfer fails at the link, nothing behind it is
// written, moved or deleted, and once the link is gone the next tap finishes.
TEST_F(DownloadStorageTest, AFolderLinkedWhileTheTransferRunsIsNeverWrittenOrMovedThrough)
{
    const QString name = QStringLiteral("d.pdf");
    const QByteArray file = sampleBytes(40000, 61);
    files[name] = file;
    const std::vector<Theirs> theirFiles = filesOfTheirs(file, 62);
    for (const Linked linked : { PartialFiles, FinishedFiles }) {
        for (const Theirs& t : theirFiles) {
            SCOPED_TRACE(testing::Message() << (linked == PartialFiles ? "Temp" : "doc") << " linked, " << t.what);
            QTemporaryDir user;
            ASSERT_TRUE(user.isValid());
            writeBytes(user.filePath(name), t.bytes);
            writeBytes(user.filePath(QStringLiteral("notes.txt")), "theirs");
            const std::string before = folderContents(user.path());
            start();
            const qsizetype announcedBefore = announced.size();
            server->hold(kStorageServlet);
            ASSERT_TRUE(manager->downFileUrl(urlFor(name), name, QStringLiteral("doc")));
            ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
            const QString link = QFileInfo(linked == PartialFiles ? tempPath(name) : docPath(name)).path();
            ASSERT_TRUE(QDir(link).removeRecursively());
            ASSERT_TRUE(QFile::link(user.path(), link));
            server->releaseHeld();
            ASSERT_TRUE(waitUntil([&] {
                const FileModelPtr listed = manager->fileNamed(name);
                return announced.size() > announcedBefore || (listed && listed->state() == FileModel::State::Failed);
            }));
            EXPECT_EQ(announced.size(), announcedBefore);
            EXPECT_EQ(folderContents(user.path()), before);

            ASSERT_TRUE(QFile::remove(link));
            EXPECT_TRUE(tap(name)) << "the next tap once the link is gone";
            EXPECT_TRUE(fileBytes(docPath(name)) == file);
            EXPECT_EQ(folderContents(user.path()), before);
            EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
            manager.reset();
            ASSERT_TRUE(QDir(downloadRoot()).removeRecursively());
        }
    }
}
