// Secrets never wait on the secret service and never reach a file; private
// folders and files are the owner's alone.
#include "platform/CredentialStore.h"
#include "platform/Storage.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A secret service under the test's control: it answers only when told.
class FakeBackend : public CredentialBackend
{
public:
    // One request the store made; done is kept so the test can answer it later, in any order, or
    // never.
    struct Call {
        QString key;
        std::optional<QString> value;
        bool isRead;
        Done done;
    };
    // The log belongs to the test; every read and write is appended to it and none is answered
    // here.
    std::vector<Call>* calls;
    explicit FakeBackend(std::vector<Call>* log)
        : calls(log)
    {
    }
    // The first argument is ignored, and only the key is logged.
    void read(const QString&, const QString& key, Done done) override
    {
        calls->push_back({ key, std::nullopt, true, std::move(done) });
    }
    void write(const QString&, const QString& key, const std::optional<QString>& value, Done done) override
    {
        calls->push_back({ key, value, false, std::move(done) });
    }
};

// The mode bits of `path` itself (a link is not followed); -1 when absent.
int modeOf(const QString& path)
{
    struct stat st {
    };
    // lstat reports on a link itself rather than on its target, so a link's own mode is returned.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask 07777 keeps the permission bits together with the setuid, setgid and sticky bits,
    // and drops the file-type bits.
    return int(st.st_mode & 07777);
}

QStringList g_warnings;
// Keeps only the texts of warnings; other message types are dropped.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

class CredentialStoreTest : public AppTest
{
protected:
    // Each test gets a fresh fake backend in the shared store and collects warnings into an
    // emptied list.
    void SetUp() override
    {
        AppTest::SetUp();
        CredentialStore::instance().setBackend(std::make_unique<FakeBackend>(&calls));
        g_warnings.clear();
        previousHandler = qInstallMessageHandler(captureWarnings);
    }
    void TearDown() override
    {
        // The previous handler goes back first, then the backend is detached before the calls
        // vector it appends to is destroyed with the fixture.
        qInstallMessageHandler(previousHandler);
        CredentialStore::instance().setBackend(nullptr);
        AppTest::TearDown();
    }
    bool warnedOfMemoryOnly() const
    {
        // True for exactly one warning that mentions keeping values in memory for this process
        // only.
        return g_warnings.size() == 1 && g_warnings.first().contains(QStringLiteral("in memory for this process only"));
    }

    // The process-wide instance, shared by every test here.
    CredentialStore& store = CredentialStore::instance();
    std::vector<FakeBackend::Call> calls;
    QtMessageHandler previousHandler = nullptr;
};
} // namespace

TEST_F(CredentialStoreTest, ReadsRunAheadAndWhoeverNeedsThemWaitsWithoutBlocking)
{
    // preload asks the backend once per key, so two reads are logged and none is answered yet.
    store.preload({ QStringLiteral("loginPwd"), QStringLiteral("payPwd") });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(store.isLoading());
    int woken = 0;
    QObject context;
    // whenReady runs its callback only once every preloaded read has been answered.
    store.whenReady(&context, [&] { ++woken; });
    EXPECT_FALSE(store.read(QStringLiteral("loginPwd")).has_value()) << "not answered yet, and nothing waits";
    EXPECT_EQ(calls.size(), 2u) << "a read under way is not asked twice";

    // Answering the first read alone does not wake the waiter.
    calls[0].done(CredentialBackend::Result::Found, QStringLiteral("digest"));
    EXPECT_EQ(woken, 0);
    // NotFound still counts as an answer: the waiter wakes and the key simply has no value.
    calls[1].done(CredentialBackend::Result::NotFound, QString());
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(store.read(QStringLiteral("loginPwd")), QStringLiteral("digest"));
    EXPECT_FALSE(store.read(QStringLiteral("payPwd")).has_value());
    // A Found and a NotFound answer leave the store persistent and raise no warning.
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(g_warnings.isEmpty());

    // Ready already: at once.
    store.whenReady(&context, [&] { ++woken; });
    EXPECT_EQ(woken, 2);
}

TEST_F(CredentialStoreTest, AWriteDuringTheReadKeepsTheNewerValue)
{
    // The write comes while the read of the same key is still pending; when the older value
    // answers afterwards, the written value wins.
    store.preload({ QStringLiteral("loginPwd") });
    store.write(QStringLiteral("loginPwd"), QStringLiteral("new"));
    calls[0].done(CredentialBackend::Result::Found, QStringLiteral("old"));
    EXPECT_EQ(store.read(QStringLiteral("loginPwd")), QStringLiteral("new"));
    // The only preloaded read has been answered, so loading is over.
    EXPECT_FALSE(store.isLoading());
}

TEST_F(CredentialStoreTest, ASilentOrFailingSecretServiceMeansMemoryOnlyWithOneWarning)
{
    struct Case {
        const char* name;
        bool answers; // false: never answers, the time-out decides
    };
    // The service lets the store down in two ways: it answers Failed, or it never answers and
    // kTimeoutMs passes.
    for (const Case& c : { Case { "fails", true }, Case { "hangs", false } }) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // A fresh backend and an empty warning list for each case, since the store and g_warnings
        // are shared.
        store.setBackend(std::make_unique<FakeBackend>(&calls));
        g_warnings.clear();

        int woken = 0;
        QObject context;
        store.preload({ QStringLiteral("loginPwd") });
        store.whenReady(&context, [&] { ++woken; });
        if (c.answers) {
            calls[0].done(CredentialBackend::Result::Failed, QStringLiteral("no such interface"));
        } else {
            // One millisecond short of the time-out the waiter still sleeps; the last millisecond
            // wakes it.
            advance(CredentialStore::kTimeoutMs - 1);
            EXPECT_EQ(woken, 0);
            advance(1);
        }
        EXPECT_EQ(woken, 1);
        EXPECT_FALSE(store.isPersistent());
        EXPECT_TRUE(warnedOfMemoryOnly()) << g_warnings.join(QLatin1Char('\n')).toStdString();

        // From now on the values live in this process only.
        const size_t asked = calls.size();
        // Once the store keeps values in memory only, a write reaches no backend, so the call
        // count stays where it was.
        store.write(QStringLiteral("payPwd"), QStringLiteral("secret"));
        EXPECT_EQ(calls.size(), asked);
        EXPECT_EQ(store.read(QStringLiteral("payPwd")), QStringLiteral("secret"));
        // The preloaded key never got a value, so it stays empty in memory.
        EXPECT_FALSE(store.read(QStringLiteral("loginPwd")).has_value());
        // A late answer of the hung service changes nothing.
        if (!c.answers)
            calls[0].done(CredentialBackend::Result::Found, QStringLiteral("late"));
        // In the hung case the late Found answer has just arrived; it must neither fill in the key
        // nor warn a second time.
        EXPECT_FALSE(store.read(QStringLiteral("loginPwd")).has_value());
        EXPECT_EQ(g_warnings.size(), 1);
    }
}

TEST_F(CredentialStoreTest, AWriteThatFailsOrHangsAlsoFallsBack)
{
    // With no preload, this write is the only call logged, and it is never answered.
    store.write(QStringLiteral("loginPwd"), QStringLiteral("d"));
    ASSERT_EQ(calls.size(), 1u);
    // The full time-out without an answer switches the store to memory only, keeping the value
    // just written.
    advance(CredentialStore::kTimeoutMs);
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(store.read(QStringLiteral("loginPwd")), QStringLiteral("d"));
    EXPECT_TRUE(warnedOfMemoryOnly());
}

TEST(PrivateStorage, TheRootAndEveryFolderAreTheOwnersAloneEvenWhenTheyExistedWider)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // A two-level root under a temporary base, created by hand first.
    const QString root = base.filePath(QStringLiteral("data/assessor"));
    // A root made earlier with the usual modes.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/tmp")));
    // In Qt's flags this gives the owner full access and group and others read and execute, so the
    // folders start wider than owner-only.
    QFile::setPermissions(root, QFileDevice::Permissions(0x7755));
    QFile::setPermissions(root + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7755));
    // setRoot is expected to tighten folders that already existed, not only the ones it creates.
    Storage::setRoot(root);

    // tmp/a does not exist yet; the write creates it, and it must be owner-only too.
    const QString file = Storage::temporaryDirectory() + QStringLiteral("/a/b.data");
    ASSERT_TRUE(Storage::writeFileAtomically(file, "x"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& folder :
        { root, root + QStringLiteral("/tmp"), root + QStringLiteral("/tmp/a"), Storage::documentsDirectory() }) {
        // The User flags describe the running user's own access and here only mirror the owner's,
        // so they are masked out before comparing with owner-only.
        const auto permissions = QFileInfo(folder).permissions()
            & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        EXPECT_EQ(permissions, ownerOnly) << folder.toStdString();
    }
    const auto filePermissions
        = QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // The file gets owner read and write only, with no execute.
    EXPECT_EQ(filePermissions, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // An empty root resets the global storage root for later tests.
    Storage::setRoot(QString());
}

TEST(PrivateStorage, WritesReplaceTheFileWholeAndNeverGoThroughALink)
{
    QTemporaryDir base;
    Storage::setRoot(base.filePath(QStringLiteral("root")));
    const QString file = Storage::temporaryDirectory() + QStringLiteral("/record.data");
    ASSERT_TRUE(Storage::writeFileAtomically(file, "old"));
    {
        // What a crash between writing and renaming leaves: a new copy never committed.
        QSaveFile interrupted(file);
        ASSERT_TRUE(interrupted.open(QIODevice::WriteOnly));
        interrupted.write("new, half written");
    }
    EXPECT_EQ(Storage::readFile(file), QByteArray("old"));

    // A write replaces the file whole rather than rewriting it in place: a
    // second name of the old file still reads the old bytes, and the new
    // file is the owner's alone even when the old one was wider.
    const QString alias = base.filePath(QStringLiteral("alias.data"));
    // A hard link gives the same file a second name; rewriting it in place would change what both
    // names read.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(alias).constData()), 0);
    // Owner and user read-write, group and others read-only: wider than a write should leave the
    // file.
    QFile::setPermissions(file, QFileDevice::Permissions(0x6644));
    ASSERT_TRUE(Storage::writeFileAtomically(file, "new"));
    EXPECT_EQ(Storage::readFile(file), QByteArray("new"));
    QFile old(alias);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The alias still holds the old bytes, so the write made a new file and renamed it into place.
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A symlink planted in the folder is neither written through nor read.
    const QString target = base.filePath(QStringLiteral("elsewhere.txt"));
    ASSERT_TRUE(Storage::writeFileAtomically(target, "theirs"));
    const QString planted = Storage::temporaryDirectory() + QStringLiteral("/planted.data");
    // A symbolic link inside the temporary folder that points at a file outside the root.
    ASSERT_TRUE(QFile::link(target, planted));
    // Writing and reading through the link are both refused; the outside file keeps its bytes and
    // the link itself is left in place, not replaced.
    EXPECT_FALSE(Storage::writeFileAtomically(planted, "ours"));
    EXPECT_FALSE(Storage::readFile(planted).has_value());
    EXPECT_EQ(Storage::readFile(target), QByteArray("theirs"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    // Nor a planted folder link, at the end of the path or above it.
    QTemporaryDir outside;
    const QString folderLink = Storage::temporaryDirectory() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(outside.path(), folderLink));
    // Refused whether the file would sit directly behind the folder link or in a subfolder that
    // would have to be made through it; outside staying empty shows no folder was created.
    EXPECT_FALSE(Storage::writeFileAtomically(folderLink + QStringLiteral("/x.data"), "ours"));
    EXPECT_FALSE(Storage::writeFileAtomically(folderLink + QStringLiteral("/deeper/x.data"), "ours"));
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    QFile theirs(outside.filePath(QStringLiteral("x.data")));
    ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    theirs.write("theirs");
    theirs.close();
    // Even with a real file behind the link, reading through it is refused.
    EXPECT_FALSE(Storage::readFile(folderLink + QStringLiteral("/x.data")).has_value());
    Storage::setRoot(QString());
}

TEST(PrivateStorage, TheDefaultsStoreIsTheOwnersAloneFromItsFirstWriteIntoAnEmptyDataFolder)
{
    // The usual desktop umask: new files readable by everyone unless made otherwise.
    const mode_t previousMask = ::umask(022);
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    // Each kind of first write into an empty data folder, a removal and a bare sync included, must
    // create the store owner-only.
    const Case cases[] = {
        { "a value set", [] { UserDefaults::setString(QStringLiteral("first"), QStringLiteral("1")); } },
        { "a value removed", [] { UserDefaults::remove(QStringLiteral("first")); } },
        { "a sync", [] { UserDefaults::synchronize(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString root = base.filePath(QStringLiteral("data"));
        // A fresh root that does not exist yet in each case, so every case is a first write.
        Storage::setRoot(root);
        c.write();
        const QString file = root + QStringLiteral("/Preferences/defaults.ini");
        EXPECT_EQ(modeOf(root), 0700);
        EXPECT_EQ(modeOf(root + QStringLiteral("/Preferences")), 0700);
        EXPECT_EQ(modeOf(file), 0600);
        // Nothing else is left in Preferences, hidden temporary or lock files included.
        EXPECT_EQ(QDir(root + QStringLiteral("/Preferences"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("defaults.ini") });
        // And it stays so as it is rewritten.
        UserDefaults::setString(QStringLiteral("second"), QStringLiteral("2"));
        EXPECT_EQ(UserDefaults::string(QStringLiteral("second")), QStringLiteral("2"));
        // Rewriting the file keeps it at 0600.
        EXPECT_EQ(modeOf(file), 0600);
    }
    Storage::setRoot(QString());
    ::umask(previousMask);
}

namespace
{
// Every entry under `folder` with its bytes, links and folders marked.
QStringList contentsOf(const QString& folder)
{
    QStringList contents;
    // Without FollowSymlinks, links are listed but not descended into, so a link's target never
    // appears under it.
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QFile file(entry.filePath());
        // Each entry becomes its path relative to the folder, then '=', then its bytes, or a
        // marker for a link, a folder or a file that fails to open.
        contents << entry.filePath().mid(folder.size()) + QLatin1Char('=')
                + (entry.isSymLink()    ? QStringLiteral("(link)")
                        : entry.isDir() ? QStringLiteral("(folder)")
                                        : (file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll())
                                                                          : QStringLiteral("(unreadable)")));
    }
    // Sorted so that snapshots compare equal regardless of iteration order.
    contents.sort();
    return contents;
}
} // namespace

// Reads, writes, moves and deletes of a file under the root refuse a link
// anywhere on the way from the root, the file itself included; a link in
// the file's own place is only ever removed or replaced itself. Whatever the
// link leads to stays as it was.
TEST(PrivateStorage, NoFileOperationGoesThroughALinkOnTheWayFromTheRoot)
{
    // Where a link stands on root/Documents/a/b/f.data: nowhere, at f.data, at b or at a.
    enum Place { Nowhere, TheFile, ItsFolder, AFolderAbove };
    enum Operation { Read, OpenToRead, OpenToWrite, Size, MoveFrom, MoveTo, Remove };
    struct Case {
        const char* what;
        Operation operation;
        // Done where the link stands in the file's own place: the link
        // itself goes or is replaced.
        bool doneOnTheFileItself;
    };
    const Case cases[] = {
        { "read whole", Read, false },
        { "opened to read", OpenToRead, false },
        { "opened to write", OpenToWrite, false },
        { "its size", Size, false },
        { "moved away", MoveFrom, false },
        { "another file moved into its place", MoveTo, true },
        { "deleted", Remove, true },
    };
    // Every place is crossed with every operation, each pair in fresh folders.
    for (const Place place : { Nowhere, TheFile, ItsFolder, AFolderAbove }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", link at " << int(place));
            QTemporaryDir base;
            QTemporaryDir theirs;
            ASSERT_TRUE(base.isValid() && theirs.isValid());
            Storage::setRoot(base.filePath(QStringLiteral("root")));
            // The path under test is Documents/a/b/f.data; ours.data is a second real file used as
            // a move source.
            const QString above = Storage::documentsDirectory() + QStringLiteral("/a");
            const QString folder = above + QStringLiteral("/b");
            const QString path = folder + QStringLiteral("/f.data");
            const QString ours = Storage::documentsDirectory() + QStringLiteral("/ours.data");
            ASSERT_TRUE(Storage::writeFileAtomically(ours, "ours"));
            // What a followed link would reach holds a file of that name.
            const QString theirFolder = place == AFolderAbove ? theirs.filePath(QStringLiteral("b")) : theirs.path();
            ASSERT_TRUE(QDir().mkpath(theirFolder));
            QFile planted(theirFolder + QStringLiteral("/f.data"));
            ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
            planted.write("theirs");
            planted.close();
            // A snapshot of the outside folder, compared after the operation to show nothing there
            // changed.
            const QStringList before = contentsOf(theirs.path());
            switch (place) {
            case Nowhere:
                // Without a link the file really exists and holds mine, so every operation has
                // something to act on.
                ASSERT_TRUE(Storage::writeFileAtomically(path, "mine"));
                break;
            case TheFile:
                // The folders up to b are made private first, so only the final link is on the
                // way.
                ASSERT_TRUE(Storage::ensurePrivateDir(folder));
                ASSERT_TRUE(QFile::link(theirFolder + QStringLiteral("/f.data"), path));
                break;
            case ItsFolder:
                ASSERT_TRUE(Storage::ensurePrivateDir(above));
                ASSERT_TRUE(QFile::link(theirFolder, folder));
                break;
            case AFolderAbove:
                // The folder a itself is the link, with no folders of ours beneath it.
                ASSERT_TRUE(QFile::link(theirs.path(), above));
                break;
            }
            // linkOnTheWay is true exactly when a link was planted anywhere from the root to the
            // file.
            EXPECT_EQ(Storage::linkOnTheWay(path), place != Nowhere);

            bool done = false;
            QFile file(path);
            switch (c.operation) {
            case Read:
                done = Storage::readFile(path).has_value();
                break;
            case OpenToRead:
                done = Storage::openFile(file, QIODevice::ReadOnly);
                break;
            case OpenToWrite:
                // Append opens without truncating, and more is written only if the open was
                // allowed.
                done = Storage::openFile(file, QIODevice::WriteOnly | QIODevice::Append);
                if (done)
                    file.write("more");
                file.close();
                break;
            case Size:
                // The size counts as done only when it is positive, as the 4 bytes of mine are.
                done = Storage::fileSize(path) > 0;
                break;
            case MoveFrom:
                done = Storage::moveFile(path, Storage::documentsDirectory() + QStringLiteral("/moved.data"));
                break;
            case MoveTo:
                done = Storage::moveFile(ours, path);
                break;
            case Remove:
                done = Storage::removeFile(path);
                break;
            }
            // Without a link every operation succeeds. With a link at the file, only the move onto
            // it and the removal succeed, since both act on the link itself. With a link at a
            // folder nothing succeeds; for example, a read with a link at b expects false.
            const bool expected = place == Nowhere || (place == TheFile && c.doneOnTheFileItself);
            EXPECT_EQ(done, expected);
            EXPECT_EQ(contentsOf(theirs.path()), before);
            // Moving onto the link replaces the link with a real file holding ours.
            if (place == TheFile && c.operation == MoveTo) {
                EXPECT_FALSE(QFileInfo(path).isSymLink());
                EXPECT_EQ(Storage::readFile(path), QByteArray("ours"));
            }
            // Removing deletes the link, while the outside file it led to stays, as the snapshot
            // check above shows.
            if (place == TheFile && c.operation == Remove) {
                EXPECT_FALSE(QFileInfo(path).isSymLink());
            }
            // The storage root is reset before this iteration's temporary folders are removed.
            Storage::setRoot(QString());
        }
    }
}

// The temporary folder and the folders in it are the app's alone: a link in
// place of one on the way is removed itself, its target untouched, and the
// folder can be made again; a link elsewhere under the root stays.
TEST(PrivateStorage, ALinkInPlaceOfATemporaryFolderIsRemovedItselfAndNoOtherIs)
{
    struct Case {
        const char* what;
        const char* link; // below the root
        // True only for links under tmp; the Documents link must survive.
        bool removed;
    };
    const Case cases[] = {
        { "the temporary folder", "tmp", true },
        { "a folder in it", "tmp/incoming", true },
        { "the folder itself", "tmp/incoming/key", true },
        { "a documents folder", "Documents/incoming", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        QTemporaryDir theirs;
        ASSERT_TRUE(base.isValid() && theirs.isValid());
        const QString root = base.filePath(QStringLiteral("root"));
        Storage::setRoot(root);
        // Both standard folders are created first, so the link takes the place of a real folder.
        Storage::temporaryDirectory();
        Storage::documentsDirectory();
        const QString link = root + QLatin1Char('/') + QLatin1String(c.link);
        // The folder asked for: tmp/incoming/key in the temporary cases, Documents/incoming/key
        // otherwise.
        const QString wanted = link.startsWith(root + QStringLiteral("/tmp"))
            ? root + QStringLiteral("/tmp/incoming/key")
            : root + QStringLiteral("/Documents/incoming/key");
        // Behind the link, the folders asked for with a file in them.
        const QString theirFolder = theirs.path() + wanted.mid(link.size());
        ASSERT_TRUE(QDir().mkpath(theirFolder));
        QFile planted(theirFolder + QStringLiteral("/left.data"));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("theirs");
        planted.close();
        const QStringList before = contentsOf(theirs.path());
        // Any real folder at the link's place is removed and its parent made, so the link can be
        // created there.
        QDir(link).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QFile::link(theirs.path(), link));

        // The call succeeds in every case, including the Documents case, where the only link is
        // left alone.
        EXPECT_TRUE(Storage::removeLinksInTemporaryFolder(wanted));
        EXPECT_EQ(QFileInfo(link).isSymLink(), !c.removed);
        // With the link gone the folder can be made afresh; behind the Documents link,
        // ensurePrivateDir refuses.
        EXPECT_EQ(Storage::ensurePrivateDir(wanted), c.removed);
        // The outside folder keeps its planted file in every case.
        EXPECT_EQ(contentsOf(theirs.path()), before);
        if (c.removed) {
            // The remade folder starts empty, with none of the outside contents in it.
            EXPECT_TRUE(QDir(wanted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        }
        Storage::setRoot(QString());
    }
}
