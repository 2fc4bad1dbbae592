#include "learning/downloads/DownloadRequest.h"
#include "platform/NotificationCenter.h"
#include "tests/learning/download_support.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace
{
const QString kStorageServlet = QStringLiteral("DownFileServet");

// Every entry of a folder with the start of its bytes, links and folders
// marked as such.
std::string folderContents(const QString& folder)
{
    QStringList contents;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        contents << entry.fileName() + QLatin1Char('=')
                + (entry.isSymLink()    ? QStringLiteral("(link)")
                        : entry.isDir() ? QStringLiteral("(folder)")
                                        : QString::fromLatin1(fileBytes(entry.filePath()).toHex().left(16)));
    }
    return contents.join(QLatin1Char(' ')).toStdString();
}

void setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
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
            CannedReply reply = FakeServer::fileReply(files.value(name), request);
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
    QString sideFolder() const
    {
        return DownloadRequest::besideFolder(QFileInfo(tempPath(QStringLiteral("x"))).path());
    }

    QHash<QString, QByteArray> files;
    QHash<QString, QByteArray> etags;
    std::unique_ptr<FilesDownManage> manager;
    QObject observer;
    QStringList announced;
};

// The folder of whole replies, or one above it, or the one earlier versions
// kept among the partial files, replaced by a link to someone else's folder,
// before a start or while the app runs: nothing there is deleted or written,
// and a download either comes or fails and comes at the next tap once the
// link is gone.
TEST_F(DownloadStorageTest, ALinkInPlaceOfTheFolderOfWholeRepliesIsNeverFollowed)
{
    enum Place { Itself, Above, Earlier };
    struct Case {
        const char* what;
        Place place;
        bool whileRunning;
    };
    const Case cases[] = {
        { "the folder itself", Itself, false },
        { "a folder above it", Above, false },
        { "the earlier folder among the partial files", Earlier, false },
        { "the folder itself, while the app runs", Itself, true },
        { "a folder above it, while the app runs", Above, true },
    };
    const QString name = QStringLiteral("a.pdf");
    files[name] = sampleBytes(40000, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString side = sideFolder();
        const QString link = c.place == Itself ? side
            : c.place == Above                 ? QFileInfo(side).path()
                                               : tempPath(QStringLiteral(".incoming"));
        // Their files lie where ours would be, behind the link.
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        const QString theirFolder
            = c.place == Above ? elsewhere.filePath(QFileInfo(side).fileName()) : elsewhere.path();
        writeBytes(theirFolder + QLatin1Char('/') + name, "theirs");
        writeBytes(theirFolder + QLatin1Char('/') + name + QStringLiteral(".plist"), "theirs too");
        writeBytes(theirFolder + QStringLiteral("/notes.txt"), "and theirs");
        const std::string theirs = folderContents(theirFolder);
        ASSERT_EQ(QDir(theirFolder).entryList(QDir::Files).size(), 3);

        if (c.whileRunning)
            start();
        QDir(link).removeRecursively();
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_TRUE(QFile::link(elsewhere.path(), link));
        if (!c.whileRunning)
            start();
        EXPECT_EQ(folderContents(theirFolder), theirs);

        // Served without a version, the reply goes to the folder of whole replies.
        if (!tap(name)) {
            EXPECT_EQ(folderContents(theirFolder), theirs);
            EXPECT_FALSE(QFile::exists(docPath(name)));
            ASSERT_TRUE(QFile::remove(link));
            ASSERT_TRUE(tap(name)) << "the next tap once the link is gone";
        }
        EXPECT_TRUE(fileBytes(docPath(name)) == files[name]);
        EXPECT_EQ(folderContents(theirFolder), theirs);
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

// A process ended after it moved a finished file into place but before it
// removed the partial file and record: at the next starts no paused download
// of that file comes back, and the file is untouched. A finished file older
// than a download's record and partial file, or than its record and of
// another size, is being fetched anew: that download stays.
TEST_F(DownloadStorageTest, AFileMovedIntoPlaceBeforeItsRecordWentIsNotListedAgain)
{
    const QString name = QStringLiteral("moved.pdf");
    const QByteArray finished = sampleBytes(30000, 31);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        const char* what;
        bool partialLeft;
        qint64 finishedAgeSeconds; // before the record and partial file
        const char* recordedSize;
        bool listed;
    };
    const Case cases[] = {
        { "the partial file moved into place", false, -60, "40000", false },
        { "a whole reply moved into place beside the old partial file", true, -60, "40000", false },
        { "written within the same moment", true, 0, "40000", false },
        { "a partial file already whole moved into place", false, 3600, "30000", false },
        { "a finished file older than the download", true, 3600, "30000", true },
        { "a finished file older than a download with no bytes yet", false, 3600, "40000", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QDateTime written = now.addSecs(-3600);
        writeRecord(name, urlFor(name), QStringLiteral("06-01 10:00:00"), QString::fromLatin1(c.recordedSize),
            QStringLiteral("\"old\""));
        setModified(recordPath(name), written);
        if (c.partialLeft) {
            writeBytes(tempPath(name), sampleBytes(10000, 32));
            setModified(tempPath(name), written);
        }
        writeBytes(docPath(name), finished);
        setModified(docPath(name), written.addSecs(-c.finishedAgeSeconds));
        QStringList leftInTemp = filesInTemp();
        leftInTemp.sort();

        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            start();
            EXPECT_EQ(manager->fileNamed(name) != nullptr, c.listed);
            QStringList inTemp = filesInTemp();
            inTemp.sort();
            EXPECT_EQ(inTemp.join(QLatin1Char(' ')).toStdString(),
                c.listed ? leftInTemp.join(QLatin1Char(' ')).toStdString() : std::string());
            EXPECT_TRUE(fileBytes(docPath(name)) == finished);
        }
        // A tap shows the file in place.
        ASSERT_TRUE(tap(name));
        EXPECT_EQ(announced.constLast(), docPath(name));
        EXPECT_TRUE(fileBytes(docPath(name)) == finished);
        manager.reset();
        QFile::remove(docPath(name));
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
