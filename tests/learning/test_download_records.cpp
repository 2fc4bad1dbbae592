/*
 * Tests the download manager's text helpers, the XML plist record kept for each download, the
 * finished list, and recovery when the process ends while a download is being finished. Most tests
 * first write record or list files with the support helpers, then build a manager through the
 * fixture's manager(), and check its lists and what is left on disk. The last two tests use a fake
 * server whose servlet is held or given a handler. One test also uses a manager subclass that
 * snapshots the files on disk around each finishing step, then restores each snapshot and starts
 * new managers on it.
 */
#include "learning/downloads/CommonHelper.h"
#include "platform/NotificationCenter.h"
#include "tests/learning/download_support.h"

#include <QImage>
#include <QScopeGuard>
#include <QXmlStreamReader>

namespace
{
// The keys of a plist dictionary in file order, read as plain XML.
QStringList xmlKeys(const QByteArray& xml)
{
    // Reads the bytes as plain XML rather than through PropertyList, so the keys come back in the
    // order the file holds them and a key repeated across array entries is listed each time.
    QStringList keys;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("key"))
            keys << reader.readElementText();
    }
    // A parse error fails the calling test, but the keys read up to that point are still returned
    // and compared.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return keys;
}
} // namespace

class DownloadRecordsTest : public AppTest
{
protected:
    // Each call gives a new manager with base path "DownLoad" and no extra names; tests compare
    // basepath() against that same text.
    std::unique_ptr<FilesDownManage> manager()
    {
        return std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    }
};

TEST(CommonHelperTest, SizeTextsAndProgress)
{
    // Each step of 1024 moves to the next unit and the value is printed with two decimals. For
    // example, 5767168 / 1048576 = 5.5 gives "5.50M", while 1048575 is one byte short of a
    // megabyte and prints as "1024.00K". Empty and non-numeric text count as zero.
    const QList<std::pair<QString, QString>> sizes {
        { QStringLiteral("0"), QStringLiteral("0.00B") },
        { QStringLiteral("1023"), QStringLiteral("1023.00B") },
        { QStringLiteral("1024"), QStringLiteral("1.00K") },
        { QStringLiteral("1048575"), QStringLiteral("1024.00K") },
        { QStringLiteral("1048576"), QStringLiteral("1.00M") },
        { QStringLiteral("5767168"), QStringLiteral("5.50M") },
        { QString(), QStringLiteral("0.00B") },
        { QStringLiteral("abc"), QStringLiteral("0.00B") },
    };
    for (const auto& [text, expected] : sizes)
        EXPECT_EQ(CommonHelper::getFileSizeString(text), expected) << text.toStdString();
    // The reverse direction: 1.5 × 1024 = 1536.
    EXPECT_EQ(CommonHelper::getFileSizeNumber(QStringLiteral("1.50K")), 1536);

    // The first argument is the total and the second the received count: 50 of 200 gives 0.25.
    EXPECT_FLOAT_EQ(CommonHelper::getProgress(200, 50), 0.25f);
    // A zero, negative or NaN total must give exactly 0 rather than a division's infinity or NaN,
    // so the check is EXPECT_EQ and not a float comparison.
    for (float total : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() }) {
        const float p = CommonHelper::getProgress(total, 10);
        EXPECT_EQ(p, 0.0f);
    }
}

TEST(CommonHelperTest, DatesWithoutAYearReadInAFixedLeapYear)
{
    // The text carries no year, so a 02-29 that parses and prints back unchanged shows that the
    // year used is a leap year.
    const auto leapDay = CommonHelper::makeDate(QStringLiteral("02-29 08:30:00"));
    ASSERT_TRUE(leapDay.has_value());
    // An offset of zero means the date is read as UTC, so the result does not depend on the
    // machine's zone.
    EXPECT_EQ(leapDay->offsetFromUtc(), 0);
    EXPECT_EQ(CommonHelper::dateToString(*leapDay), QStringLiteral("02-29 08:30:00"));
    // Rejected: empty text, month 13, a date without its time, words, and hour 25.
    for (const char* bad : { "", "13-01 00:00:00", "12-31", "yesterday", "12-31 25:00:00" })
        EXPECT_FALSE(CommonHelper::makeDate(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(CommonHelperTest, RefusesNamesThatLeaveTheFolder)
{
    // Refused: empty text, the two dot names, either kind of separator, an embedded NUL, and an
    // absolute path.
    for (const QString& name : { QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
             QStringLiteral("a\\b"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("/etc") })
        EXPECT_FALSE(CommonHelper::isSafeFileName(name)) << name.toStdString();
    // Dots inside a name, a leading dot and an odd extension are all accepted; only names that
    // could leave the folder are refused.
    for (const char* name : { "Guide.pdf", "Guide.(null)", "a..b.doc", ".hidden" })
        EXPECT_TRUE(CommonHelper::isSafeFileName(QString::fromLatin1(name))) << name;
}

TEST_F(DownloadRecordsTest, RecordRoundTripsAsAnXmlPlistInTheWrittenKeyOrder)
{
    auto m = manager();
    auto file = std::make_shared<FileModel>();
    file->fileName = QStringLiteral("手册.pdf");
    file->fileURL = QStringLiteral("http://127.0.0.1:1/servlet/DownFileServet?fileName=a&fileUrl=b.pdf");
    file->time = QStringLiteral("06-19 18:00:05");
    file->fileSize = QStringLiteral("4096");
    file->fileReceivedSize = QStringLiteral("100");
    file->fileimage = QImage(4, 4, QImage::Format_ARGB32);
    file->fileimage.fill(Qt::red);
    // Stored with its quotes, as an ETag is sent, and compared unchanged after the read.
    file->validator = QStringLiteral("\"5f3a-1c\"");
    file->tempPath = tempPath(file->fileName);
    // The sub path decides the target folder; the read-back targetPath must be docPath of the
    // name.
    m->setTargetSubPath(QStringLiteral("doc"));
    // The partial file holds 800 bytes while the model says 100, so the read can be seen
    // preferring the file's length.
    writeBytes(file->tempPath, QByteArray(800, 'x'));
    m->saveDownloadFile(file);

    const QByteArray xml = fileBytes(recordPath(file->fileName));
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(40).constData();
    EXPECT_TRUE(xml.contains("<!DOCTYPE plist"));
    EXPECT_EQ(xmlKeys(xml),
        QStringList({ "filename", "fileurl", "time", "basepath", "tarpath", "filesize", "filerecievesize", "fileimage",
            "validator" }));

    // Reads one record file straight from its path, without building a whole list.
    const FileModelPtr read = m->getTempfile(recordPath(file->fileName));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fileName, file->fileName);
    // Derived from the name's extension, since no type key is written.
    EXPECT_EQ(read->fileType, QStringLiteral("pdf"));
    EXPECT_EQ(read->fileURL, file->fileURL);
    EXPECT_EQ(read->time, file->time);
    EXPECT_EQ(read->fileSize, "4096");
    // The partial file's length, not the stale count of the record.
    EXPECT_EQ(read->fileReceivedSize, "800");
    EXPECT_EQ(read->fileimage.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(read->validator, file->validator);
    // A record read back is paused and is never resumed by the read alone.
    EXPECT_EQ(read->state(), FileModel::State::Paused);
    EXPECT_EQ(read->tempPath, tempPath(file->fileName));
    EXPECT_EQ(read->targetPath, docPath(file->fileName));
}

TEST_F(DownloadRecordsTest, ARecordWrittenBeforeTheFirstResponseHasFiveKeys)
{
    auto m = manager();
    // The servlet gives no response, so the record on disk is the one written when the download
    // starts.
    server->hold(QStringLiteral("DownFileServet"));
    m->downFileUrl(server->servletRoot() + QStringLiteral("DownFileServet?fileName=a"), QStringLiteral("a.pdf"),
        QStringLiteral("doc"));
    EXPECT_EQ(xmlKeys(fileBytes(recordPath(QStringLiteral("a.pdf")))),
        QStringList({ "filename", "fileurl", "time", "basepath", "tarpath" }));
    // The stopped download is then dropped with its manager, leaving only the five-key record.
    m->stopRequest(m->downinglist().value(0));
    m.reset();

    auto again = manager();
    ASSERT_EQ(again->filelist().size(), 1);
    // With no size key the size stays absent rather than reading as "0", while the received count
    // does read "0".
    EXPECT_TRUE(again->filelist().at(0)->fileSize.isAbsent());
    EXPECT_EQ(again->filelist().at(0)->fileReceivedSize, "0");
    EXPECT_EQ(again->filelist().at(0)->state(), FileModel::State::Paused);
}

TEST_F(DownloadRecordsTest, DamagedRecordsAreSkippedAndLeftOnDisk)
{
    const QByteArray good = PropertyList::dictToXml({ { QStringLiteral("filename"), QStringLiteral("good.pdf") },
        { QStringLiteral("fileurl"), QStringLiteral("http://h/f") },
        { QStringLiteral("time"), QStringLiteral("01-01 00:00:00") } });
    // The first argument is ignored; an invalid nameValue leaves out the filename key altogether.
    const auto dict = [](const QString& name, const QVariant& nameValue, bool withUrl) {
        PropertyList::OrderedDict d;
        if (nameValue.isValid())
            d.append({ QStringLiteral("filename"), nameValue });
        if (withUrl)
            d.append({ QStringLiteral("fileurl"), QStringLiteral("http://h/f") });
        Q_UNUSED(name);
        return PropertyList::dictToXml(d);
    };
    // Each entry breaks one rule: half a file, no bytes, binary junk, an array at the root, a name
    // stored as data, no URL, no name, a name differing from the record's own file name, and a
    // name that climbs out of the folder.
    const QList<std::pair<QString, QByteArray>> damaged {
        { QStringLiteral("truncated.pdf"), good.left(good.size() / 2) },
        { QStringLiteral("empty.pdf"), QByteArray() },
        { QStringLiteral("junk.pdf"), QByteArray("\x00\x01garbage\xff", 11) },
        { QStringLiteral("array.pdf"), PropertyList::arrayToXml({ {} }) },
        { QStringLiteral("dataname.pdf"), dict({}, QByteArray("dataname.pdf"), true) },
        { QStringLiteral("nourl.pdf"), dict({}, QStringLiteral("nourl.pdf"), false) },
        { QStringLiteral("noname.pdf"), dict({}, QVariant(), true) },
        { QStringLiteral("foreign.pdf"), dict({}, QStringLiteral("other.pdf"), true) },
        { QStringLiteral("climb.pdf"), dict({}, QStringLiteral("../climb.pdf"), true) },
    };
    for (const auto& [name, bytes] : damaged)
        writeBytes(recordPath(name), bytes);
    writeBytes(recordPath(QStringLiteral("good.pdf")), good);
    // A size of the wrong type is only left out.
    writeBytes(recordPath(QStringLiteral("oddsize.pdf")),
        PropertyList::dictToXml({ { QStringLiteral("filename"), QStringLiteral("oddsize.pdf") },
            { QStringLiteral("fileurl"), QStringLiteral("http://h/g") },
            { QStringLiteral("time"), QStringLiteral("01-02 00:00:00") },
            { QStringLiteral("filesize"), QByteArray("12") } }));

    // Records are read when the manager is built; only the intact record and the one whose sole
    // fault is its size are listed.
    auto m = manager();
    QStringList names;
    for (const FileModelPtr& f : m->filelist())
        names << f->fileName;
    EXPECT_EQ(names, QStringList({ "good.pdf", "oddsize.pdf" }));
    // The second entry is oddsize.pdf, because its time 01-02 sorts after good.pdf's 01-01.
    EXPECT_TRUE(m->filelist().at(1)->fileSize.isAbsent());
    // A skipped record is left where it is rather than deleted.
    for (const auto& [name, bytes] : damaged)
        EXPECT_TRUE(QFile::exists(recordPath(name))) << name.toStdString();
    EXPECT_EQ(m->basepath(), QStringLiteral("DownLoad"));
    // Reading records back sends no request to the server.
    EXPECT_EQ(server->count(QStringLiteral("DownFileServet")), 0) << "records read back start nothing";
}

TEST_F(DownloadRecordsTest, AMissingOrUnsafeBasepathKeepsTheManagersOwn)
{
    // No basepath or tarpath keys at all.
    writeBytes(recordPath(QStringLiteral("a.pdf")),
        PropertyList::dictToXml({ { QStringLiteral("filename"), QStringLiteral("a.pdf") },
            { QStringLiteral("fileurl"), QStringLiteral("http://h/a") } }));
    // A climbing basepath, a ".." tarpath and an empty time; the record is still listed, with its
    // paths kept inside the manager's own folders.
    writeBytes(recordPath(QStringLiteral("b.pdf")),
        PropertyList::dictToXml({ { QStringLiteral("filename"), QStringLiteral("b.pdf") },
            { QStringLiteral("fileurl"), QStringLiteral("http://h/b") }, { QStringLiteral("time"), QStringLiteral("") },
            { QStringLiteral("basepath"), QStringLiteral("../../etc") },
            { QStringLiteral("tarpath"), QStringLiteral("..") } }));
    auto m = manager();
    EXPECT_EQ(m->basepath(), QStringLiteral("DownLoad"));
    ASSERT_EQ(m->filelist().size(), 2);
    for (const FileModelPtr& f : m->filelist())
        EXPECT_TRUE(f->tempPath.startsWith(downloadRoot() + QStringLiteral("/Temp/"))) << f->tempPath.toStdString();
}

// Sorted by time ascending, with the year-less dates compared as month and day: 01-02 comes before
// 03-01, and 03-01 before 12-31.
TEST_F(DownloadRecordsTest, ReadBackSortedByTimeStablyWithUnreadableTimesLast)
{
    writeRecord(QStringLiteral("dec.pdf"), QStringLiteral("http://h/1"), QStringLiteral("12-31 23:00:00"));
    writeRecord(QStringLiteral("jan.pdf"), QStringLiteral("http://h/2"), QStringLiteral("01-02 08:00:00"));
    writeRecord(QStringLiteral("bad.pdf"), QStringLiteral("http://h/3"), QStringLiteral("soon"));
    writeRecord(QStringLiteral("a-same.pdf"), QStringLiteral("http://h/4"), QStringLiteral("03-01 00:00:00"));
    writeRecord(QStringLiteral("b-same.pdf"), QStringLiteral("http://h/5"), QStringLiteral("03-01 00:00:00"));
    auto m = manager();
    QStringList names;
    for (const FileModelPtr& f : m->filelist())
        names << f->fileName;
    // The two records with the same time keep a-same before b-same, and "soon", which cannot be
    // read as a date, goes last.
    EXPECT_EQ(names, QStringList({ "jan.pdf", "a-same.pdf", "b-same.pdf", "dec.pdf", "bad.pdf" }));
}

TEST_F(DownloadRecordsTest, FinishedListRoundTripsAndKeepsEntriesWhoseFilesAreGone)
{
    {
        auto m = manager();
        // With no list file the finished list starts empty.
        EXPECT_TRUE(m->finishedlist().isEmpty());
    }
    // The fourth entry has no filename and is dropped; three.xls has only a name and is still
    // kept.
    const QList<PropertyList::OrderedDict> entries {
        { { QStringLiteral("filename"), QStringLiteral("one.pdf") },
            { QStringLiteral("time"), QStringLiteral("01-01 00:00:01") },
            { QStringLiteral("filesize"), QStringLiteral("10") },
            { QStringLiteral("filepath"), docPath(QStringLiteral("one.pdf")) } },
        { { QStringLiteral("filename"), QStringLiteral("two.doc") },
            { QStringLiteral("time"), QStringLiteral("01-01 00:00:02") } },
        { { QStringLiteral("filename"), QStringLiteral("three.xls") } },
        { { QStringLiteral("time"), QStringLiteral("no name") } },
    };
    // The finished list is a plist array of dictionaries, one per finished file.
    writeBytes(downloadRoot() + QStringLiteral("/finishPlist.plist"), PropertyList::arrayToXml(entries));
    auto m = manager();
    ASSERT_EQ(m->finishedlist().size(), 3);
    EXPECT_EQ(m->finishedlist().at(0)->fileName, QStringLiteral("one.pdf"));
    // The target path comes from the entry's filepath key.
    EXPECT_EQ(m->finishedlist().at(0)->targetPath, docPath(QStringLiteral("one.pdf")));
    EXPECT_EQ(m->finishedlist().at(1)->fileType, QStringLiteral("doc"));
    EXPECT_EQ(m->finishedlist().at(2)->fileName, QStringLiteral("three.xls"));

    // Removing two.doc and saving leaves two entries to write.
    m->deleteFinishFile(m->finishedlist().at(1));
    m->saveFinishedFile();
    const QByteArray xml = fileBytes(downloadRoot() + QStringLiteral("/finishPlist.plist"));
    // three.xls is written back with a time key it did not have when read, and without size or
    // path keys.
    EXPECT_EQ(xmlKeys(xml), QStringList({ "filename", "time", "filesize", "filepath", "filename", "time" }));
    auto again = manager();
    ASSERT_EQ(again->finishedlist().size(), 2);
    EXPECT_EQ(again->finishedlist().at(1)->fileName, QStringLiteral("three.xls"));
}

// Integer values are turned into their decimal text, so "50000" compares like a size written as a
// string.
TEST_F(DownloadRecordsTest, SizesAnotherProgramWroteAsIntegersReadAsTheirText)
{
    // A record as plistlib writes one from a dictionary of numbers, and
    // without the validator key of our own: it still loads whole.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
                            "\"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n";
    // The partial file holds 700 bytes, matching the record's count, so either source gives "700".
    writeBytes(tempPath(QStringLiteral("n.pdf")), QByteArray(700, 'n'));
    writeBytes(recordPath(QStringLiteral("n.pdf")),
        head
            + "<dict><key>filename</key><string>n.pdf</string><key>fileurl</key><string>http://h/n</string>"
              "<key>time</key><string>06-01 10:00:00</string><key>basepath</key><string>DownLoad</string>"
              "<key>tarpath</key><string>doc</string><key>filesize</key><integer>50000</integer>"
              "<key>filerecievesize</key><integer>700</integer></dict></plist>\n");
    writeBytes(downloadRoot() + QStringLiteral("/finishPlist.plist"),
        head
            + "<array><dict><key>filename</key><string>f.pdf</string><key>time</key><string>06-01 09:00:00</string>"
              "<key>filesize</key><integer>3072</integer></dict></array></plist>\n");
    auto m = manager();
    ASSERT_EQ(m->filelist().size(), 1);
    EXPECT_EQ(m->filelist().at(0)->fileSize, "50000");
    EXPECT_EQ(m->filelist().at(0)->fileReceivedSize, "700");
    // A missing validator key reads as empty instead of failing the record.
    EXPECT_TRUE(m->filelist().at(0)->validator.isEmpty());
    ASSERT_EQ(m->finishedlist().size(), 1);
    EXPECT_EQ(m->finishedlist().at(0)->fileSize, "3072");
}

namespace
{
// The files under the data root's documents and temporary folders, by path
// below the root.
using FilesOnDisk = QMap<QString, QByteArray>;

// Takes a snapshot of both folders, hidden files included, keyed by path relative to the data
// root.
FilesOnDisk filesOnDisk()
{
    FilesOnDisk files;
    const QString root = Storage::root() + QLatin1Char('/');
    for (const QString& folder : { Storage::documentsDirectory(), Storage::temporaryDirectory() }) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // mid drops the root and its slash, so keys such as "tmp/..." can be joined to the
            // root again when written back.
            files.insert(path.mid(root.size()), fileBytes(path));
        }
    }
    return files;
}

// Restores a snapshot exactly: both folders are wiped first, so files that are not in the map
// disappear, and an empty map clears them.
void putOnDisk(const FilesOnDisk& files)
{
    QDir(Storage::documentsDirectory()).removeRecursively();
    QDir(Storage::temporaryDirectory()).removeRecursively();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeBytes(Storage::root() + QLatin1Char('/') + it.key(), it.value());
}

// A manager that notes the files on disk on both sides of each step of
// finishing a download: where the process may end.
class StepNotingManager : public FilesDownManage
{
public:
    using FilesDownManage::FilesDownManage;
    // Step names with the files on disk at that moment, in the order the overrides were called.
    QList<std::pair<QString, FilesOnDisk>> steps;

    // Snapshots on both sides of writing the finished list, the last place where a crash can split
    // the list from the records.
    bool saveFinishedFile() override
    {
        note("before the list's write");
        const bool saved = FilesDownManage::saveFinishedFile();
        note("the list written");
        return saved;
    }

protected:
    // The mark is the record update made before the file is placed; the test checks it later as
    // the placingsize key.
    void willPlaceFile(DownloadRequest* request, qint64 size) override
    {
        note("before the mark");
        FilesDownManage::willPlaceFile(request, size);
        note("marked, before the move");
    }
    // By the time this runs the file has already been moved, so the first snapshot is named
    // "moved".
    void requestFinished(DownloadRequest* request) override
    {
        note("moved");
        FilesDownManage::requestFinished(request);
        note("done");
    }

private:
    // Each call walks both folders and reads every file, so the snapshot holds bytes as well as
    // names.
    void note(const char* step) { steps.append({ QString::fromLatin1(step), filesOnDisk() }); }
};
} // namespace

// The process ended at each step of finishing a download (the files on disk
// as that step left them): at each of two starts, whichever of the finished
// list and the records is read first, a file in place is listed once, after
// the entries that were there, and nothing of it is left in Temp; a file not
// yet in place stays a download with its partial file's bytes; and a tap
// then finishes it, listed once.
TEST_F(DownloadRecordsTest, AFinishEndedAtAnyStepIsListedOnceAndLosesNothing)
{
    const QString name = QStringLiteral("moved.pdf");
    const QByteArray served = sampleBytes(30000, 51);
    const QByteArray etag = "\"v2\"";
    // Sends ETag v2 on every reply; a request whose If-Range names another version gets the whole
    // body, built as though no range had been asked.
    server->setHandler(QStringLiteral("DownFileServet"), [&](const RecordedRequest& request) {
        // A range only under the version it names, as a web server does.
        const QByteArray ifRange = request.header("If-Range");
        CannedReply reply
            = FakeServer::fileReply(served, ifRange.isEmpty() || ifRange == etag ? request : RecordedRequest());
        reply.extraHeaders << qMakePair(QByteArray("ETag"), etag);
        return reply;
    });
    const QString url = server->servletRoot() + QStringLiteral("DownFileServet?fileName=moved");
    const QString listPath = downloadRoot() + QStringLiteral("/finishPlist.plist");
    const QList<PropertyList::OrderedDict> earlier { { { QStringLiteral("filename"), QStringLiteral("earlier.pdf") },
        { QStringLiteral("time"), QStringLiteral("05-01 09:00:00") },
        { QStringLiteral("filepath"), docPath(QStringLiteral("earlier.pdf")) } } };
    // The partial file's key in a snapshot, relative to the root like filesOnDisk's keys.
    const QString partialKey = tempPath(name).mid(Storage::root().size() + 1);

    struct Step {
        const char* step;
        bool inPlace;
    };
    // "moved, the partial file left" is never noted by the manager; it is built below from two
    // snapshots that were.
    const Step steps[] = {
        { "before the mark", false },
        { "marked, before the move", false },
        { "moved, the partial file left", true },
        { "moved", true },
        { "before the list's write", true },
        { "the list written", true },
        { "done", true },
    };
    // Fresh starts with no partial file. Beside starts from a 10000-byte partial recorded under
    // "v1", so If-Range fails against "v2" and a whole reply is saved beside the old partial.
    enum Kind { Fresh, Beside };
    for (const Kind kind : { Fresh, Beside }) {
        SCOPED_TRACE(kind == Fresh ? "the partial file moved into place" : "a whole reply moved beside the old one");
        // Clears both folders, so leftovers from the previous kind cannot affect this one.
        putOnDisk({});
        writeBytes(listPath, PropertyList::arrayToXml(earlier));
        if (kind == Beside) {
            writeBytes(tempPath(name), sampleBytes(10000, 52));
            writeRecord(name, url, QStringLiteral("06-01 10:00:00"), QStringLiteral("40000"), QStringLiteral("\"v1\""));
        }
        QMap<QString, FilesOnDisk> left;
        {
            // The manager is destroyed before any snapshot is replayed, so only files on disk
            // carry state over.
            StepNotingManager m(QStringLiteral("DownLoad"), QStringList());
            ASSERT_TRUE(m.downFileUrl(url, name, QStringLiteral("doc")));
            ASSERT_TRUE(waitUntil([&] { return !m.steps.isEmpty() && m.steps.constLast().first == "done"; }));
            QStringList noted;
            for (const auto& [step, files] : m.steps) {
                noted << step;
                left.insert(step, files);
            }
            EXPECT_EQ(noted,
                QStringList({ "before the mark", "marked, before the move", "moved", "before the list's write",
                    "the list written", "done" }));
        }
        ASSERT_TRUE(fileBytes(docPath(name)) == served);
        // Only in the Beside case does a whole reply wait under tmp/incoming at the mark.
        const QStringList marked = left["marked, before the move"].keys();
        EXPECT_EQ(std::any_of(marked.begin(), marked.end(),
                      [](const QString& path) { return path.startsWith(QLatin1String("tmp/incoming/")); }),
            kind == Beside);
        // Between the move and the old partial file's removal; or a copy
        // in place of a move, its source not yet removed.
        left["moved, the partial file left"] = left["moved"];
        if (left["marked, before the move"].contains(partialKey))
            left["moved, the partial file left"][partialKey] = left["marked, before the move"][partialKey];

        for (const Step& s : steps) {
            SCOPED_TRACE(s.step);
            const FilesOnDisk& files = left[QString::fromLatin1(s.step)];
            // A step that was never noted would give an empty map here and pass the checks without
            // testing anything.
            ASSERT_FALSE(files.isEmpty());
            // Whether the placed file exists decides which outcome the starts below must reach.
            EXPECT_EQ(files.contains(docPath(name).mid(Storage::root().size() + 1)), s.inPlace);
            for (const bool finishedListFirst : { true, false }) {
                SCOPED_TRACE(finishedListFirst ? "the finished list read first" : "the records read first");
                // Each order starts again from the same snapshot, not from what the previous order
                // repaired.
                putOnDisk(files);
                // The second start shows the repair made by the first is stable: nothing is listed
                // twice and nothing reappears in Temp.
                for (int run = 0; run < 2; ++run) {
                    SCOPED_TRACE(run);
                    // Releases the shared manager after each run so the next run builds it again
                    // from disk.
                    const auto releaseShared = qScopeGuard([] { FilesDownManage::releaseShared(); });
                    FilesDownManage* m = nullptr;
                    std::unique_ptr<FilesDownManage> own;
                    if (finishedListFirst) {
                        own = manager();
                        m = own.get();
                    } else {
                        // The shared manager moved to this base path reads the records first.
                        FilesDownManage::sharedFilesDownManageWithBasepath(QStringLiteral("Elsewhere"), {});
                        m = &FilesDownManage::sharedFilesDownManageWithBasepath(QStringLiteral("DownLoad"), {});
                    }
                    QStringList listed;
                    for (const FileModelPtr& f : m->finishedlist())
                        listed << f->fileName;
                    EXPECT_EQ(listed,
                        s.inPlace ? QStringList({ "earlier.pdf", "moved.pdf" }) : QStringList({ "earlier.pdf" }));
                    // A file already in place is finished, never also still a download.
                    EXPECT_EQ(m->fileNamed(name) == nullptr, s.inPlace);
                    if (s.inPlace) {
                        EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
                        EXPECT_TRUE(fileBytes(docPath(name)) == served);
                    } else {
                        // A file not yet in place keeps exactly the partial bytes the snapshot
                        // held, so a resume loses nothing.
                        EXPECT_TRUE(fileBytes(tempPath(name)) == files.value(partialKey));
                        EXPECT_TRUE(QFile::exists(recordPath(name)));
                    }
                }
            }
            // A tap finishes what is not in place, and shows what is.
            auto m = manager();
            QStringList announced;
            QObject observer;
            // The download-finish notification is the signal that the tapped download has
            // completed.
            NotificationCenter::defaultCenter().addObserver(&observer, FilesDownManage::kDownLoadFinish,
                [&](const QVariant& payload) { announced << payload.toString(); });
            // The tap is the same call used to start a download, made again on whatever the two
            // starts left behind.
            ASSERT_TRUE(m->downFileUrl(url, name, QStringLiteral("doc")));
            ASSERT_TRUE(waitUntil([&] { return !announced.isEmpty(); }));
            EXPECT_TRUE(fileBytes(docPath(name)) == served);
            // Counted by name, so a duplicate entry from the replay would show here.
            EXPECT_EQ(std::count_if(m->finishedlist().begin(), m->finishedlist().end(),
                          [&](const FileModelPtr& f) { return f->fileName == name; }),
                1);
            EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
        }
    }
}

// A finished list that cannot be read or written (here a folder in its
// place): a finishing download keeps its marked record, and so does every
// start while the list stays so, each listing the file once; the first start
// with a list again saves it there once and removes the record.
TEST_F(DownloadRecordsTest, AFinishedListThatCannotBeWrittenKeepsTheMarkedRecordUntilItCan)
{
    const QString name = QStringLiteral("kept.pdf");
    const QByteArray served = sampleBytes(20000, 61);
    server->setHandler(QStringLiteral("DownFileServet"),
        [&](const RecordedRequest& request) { return FakeServer::fileReply(served, request); });
    const QString listPath = downloadRoot() + QStringLiteral("/finishPlist.plist");
    // A folder at the list's path makes the list impossible to read or write as a file.
    ASSERT_TRUE(QDir().mkpath(listPath));
    {
        auto m = manager();
        QStringList announced;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, FilesDownManage::kDownLoadFinish,
            [&](const QVariant& payload) { announced << payload.toString(); });
        ASSERT_TRUE(m->downFileUrl(
            server->servletRoot() + QStringLiteral("DownFileServet?fileName=kept"), name, QStringLiteral("doc")));
        ASSERT_TRUE(waitUntil([&] { return !announced.isEmpty(); }));
    }
    EXPECT_TRUE(fileBytes(docPath(name)) == served);
    // The placed file's size is kept in the record as the placingsize mark, 20000 bytes here.
    EXPECT_EQ(recordOnDisk(name).value(QStringLiteral("placingsize")), QStringLiteral("20000"));
    // While the folder remains, each start lists the file once from the marked record and keeps
    // that record.
    for (int run = 0; run < 2; ++run) {
        auto m = manager();
        EXPECT_EQ(m->fileNamed(name), nullptr);
        ASSERT_EQ(m->finishedlist().size(), 1);
        EXPECT_EQ(recordOnDisk(name).value(QStringLiteral("placingsize")), QStringLiteral("20000"));
    }
    // With the folder gone, the next start can write the list.
    ASSERT_TRUE(QDir(listPath).removeRecursively());
    for (int run = 0; run < 2; ++run) {
        auto m = manager();
        EXPECT_EQ(m->fileNamed(name), nullptr);
        ASSERT_EQ(m->finishedlist().size(), 1);
        EXPECT_EQ(m->finishedlist().at(0)->targetPath, docPath(name));
        // A list that fails to parse gives an empty variant, whose list size is 0 and fails this
        // check.
        EXPECT_EQ(PropertyList::parse(fileBytes(listPath)).value_or(QVariant()).toList().size(), 1);
        // After the list is written the record is removed, so nothing of the download is left in
        // Temp.
        EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(fileBytes(docPath(name)) == served);
}
