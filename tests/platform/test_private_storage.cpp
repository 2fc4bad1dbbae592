// Secrets never wait on the secret service and never reach a file; private
// folders and files are the owner's alone.
#include "platform/CredentialStore.h"
#include "platform/Storage.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QDir>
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
    struct Call {
        QString key;
        std::optional<QString> value;
        bool isRead;
        Done done;
    };
    std::vector<Call>* calls;
    explicit FakeBackend(std::vector<Call>* log)
        : calls(log)
    {
    }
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
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QStringList g_warnings;
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

class CredentialStoreTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        CredentialStore::instance().setBackend(std::make_unique<FakeBackend>(&calls));
        g_warnings.clear();
        previousHandler = qInstallMessageHandler(captureWarnings);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        CredentialStore::instance().setBackend(nullptr);
        AppTest::TearDown();
    }
    bool warnedOfMemoryOnly() const
    {
        return g_warnings.size() == 1 && g_warnings.first().contains(QStringLiteral("in memory for this process only"));
    }

    CredentialStore& store = CredentialStore::instance();
    std::vector<FakeBackend::Call> calls;
    QtMessageHandler previousHandler = nullptr;
};
} // namespace

TEST_F(CredentialStoreTest, ReadsRunAheadAndWhoeverNeedsThemWaitsWithoutBlocking)
{
    store.preload({ QStringLiteral("loginPwd"), QStringLiteral("payPwd") });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(store.isLoading());
    int woken = 0;
    QObject context;
    store.whenReady(&context, [&] { ++woken; });
    EXPECT_FALSE(store.read(QStringLiteral("loginPwd")).has_value()) << "not answered yet, and nothing waits";
    EXPECT_EQ(calls.size(), 2u) << "a read under way is not asked twice";

    calls[0].done(CredentialBackend::Result::Found, QStringLiteral("digest"));
    EXPECT_EQ(woken, 0);
    calls[1].done(CredentialBackend::Result::NotFound, QString());
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(store.read(QStringLiteral("loginPwd")), QStringLiteral("digest"));
    EXPECT_FALSE(store.read(QStringLiteral("payPwd")).has_value());
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(g_warnings.isEmpty());

    // Ready already: at once.
    store.whenReady(&context, [&] { ++woken; });
    EXPECT_EQ(woken, 2);
}

TEST_F(CredentialStoreTest, AWriteDuringTheReadKeepsTheNewerValue)
{
    store.preload({ QStringLiteral("loginPwd") });
    store.write(QStringLiteral("loginPwd"), QStringLiteral("new"));
    calls[0].done(CredentialBackend::Result::Found, QStringLiteral("old"));
    EXPECT_EQ(store.read(QStringLiteral("loginPwd")), QStringLiteral("new"));
    EXPECT_FALSE(store.isLoading());
}

TEST_F(CredentialStoreTest, ASilentOrFailingSecretServiceMeansMemoryOnlyWithOneWarning)
{
    struct Case {
        const char* name;
        bool answers; // false: never answers, the time-out decides
    };
    for (const Case& c : { Case { "fails", true }, Case { "hangs", false } }) {
        SCOPED_TRACE(c.name);
        calls.clear();
        store.setBackend(std::make_unique<FakeBackend>(&calls));
        g_warnings.clear();

        int woken = 0;
        QObject context;
        store.preload({ QStringLiteral("loginPwd") });
        store.whenReady(&context, [&] { ++woken; });
        if (c.answers) {
            calls[0].done(CredentialBackend::Result::Failed, QStringLiteral("no such interface"));
        } else {
            advance(CredentialStore::kTimeoutMs - 1);
            EXPECT_EQ(woken, 0);
            advance(1);
        }
        EXPECT_EQ(woken, 1);
        EXPECT_FALSE(store.isPersistent());
        EXPECT_TRUE(warnedOfMemoryOnly()) << g_warnings.join(QLatin1Char('\n')).toStdString();

        // From now on the values live in this process only.
        const size_t asked = calls.size();
        store.write(QStringLiteral("payPwd"), QStringLiteral("secret"));
        EXPECT_EQ(calls.size(), asked);
        EXPECT_EQ(store.read(QStringLiteral("payPwd")), QStringLiteral("secret"));
        EXPECT_FALSE(store.read(QStringLiteral("loginPwd")).has_value());
        // A late answer of the hung service changes nothing.
        if (!c.answers)
            calls[0].done(CredentialBackend::Result::Found, QStringLiteral("late"));
        EXPECT_FALSE(store.read(QStringLiteral("loginPwd")).has_value());
        EXPECT_EQ(g_warnings.size(), 1);
    }
}

TEST_F(CredentialStoreTest, AWriteThatFailsOrHangsAlsoFallsBack)
{
    store.write(QStringLiteral("loginPwd"), QStringLiteral("d"));
    ASSERT_EQ(calls.size(), 1u);
    advance(CredentialStore::kTimeoutMs);
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(store.read(QStringLiteral("loginPwd")), QStringLiteral("d"));
    EXPECT_TRUE(warnedOfMemoryOnly());
}

TEST(PrivateStorage, TheRootAndEveryFolderAreTheOwnersAloneEvenWhenTheyExistedWider)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString root = base.filePath(QStringLiteral("data/assessor"));
    // A root made earlier with the usual modes.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/tmp")));
    QFile::setPermissions(root, QFileDevice::Permissions(0x7755));
    QFile::setPermissions(root + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7755));
    Storage::setRoot(root);

    const QString file = Storage::temporaryDirectory() + QStringLiteral("/a/b.data");
    ASSERT_TRUE(Storage::writeFileAtomically(file, "x"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& folder :
        { root, root + QStringLiteral("/tmp"), root + QStringLiteral("/tmp/a"), Storage::documentsDirectory() }) {
        const auto permissions = QFileInfo(folder).permissions()
            & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        EXPECT_EQ(permissions, ownerOnly) << folder.toStdString();
    }
    const auto filePermissions
        = QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(filePermissions, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(alias).constData()), 0);
    QFile::setPermissions(file, QFileDevice::Permissions(0x6644));
    ASSERT_TRUE(Storage::writeFileAtomically(file, "new"));
    EXPECT_EQ(Storage::readFile(file), QByteArray("new"));
    QFile old(alias);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A symlink planted in the folder is neither written through nor read.
    const QString target = base.filePath(QStringLiteral("elsewhere.txt"));
    ASSERT_TRUE(Storage::writeFileAtomically(target, "theirs"));
    const QString planted = Storage::temporaryDirectory() + QStringLiteral("/planted.data");
    ASSERT_TRUE(QFile::link(target, planted));
    EXPECT_FALSE(Storage::writeFileAtomically(planted, "ours"));
    EXPECT_FALSE(Storage::readFile(planted).has_value());
    EXPECT_EQ(Storage::readFile(target), QByteArray("theirs"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    // Nor a planted folder link, at the end of the path or above it.
    QTemporaryDir outside;
    const QString folderLink = Storage::temporaryDirectory() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(outside.path(), folderLink));
    EXPECT_FALSE(Storage::writeFileAtomically(folderLink + QStringLiteral("/x.data"), "ours"));
    EXPECT_FALSE(Storage::writeFileAtomically(folderLink + QStringLiteral("/deeper/x.data"), "ours"));
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    QFile theirs(outside.filePath(QStringLiteral("x.data")));
    ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    theirs.write("theirs");
    theirs.close();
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
        Storage::setRoot(root);
        c.write();
        const QString file = root + QStringLiteral("/Preferences/defaults.ini");
        EXPECT_EQ(modeOf(root), 0700);
        EXPECT_EQ(modeOf(root + QStringLiteral("/Preferences")), 0700);
        EXPECT_EQ(modeOf(file), 0600);
        EXPECT_EQ(QDir(root + QStringLiteral("/Preferences"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("defaults.ini") });
        // And it stays so as it is rewritten.
        UserDefaults::setString(QStringLiteral("second"), QStringLiteral("2"));
        EXPECT_EQ(UserDefaults::string(QStringLiteral("second")), QStringLiteral("2"));
        EXPECT_EQ(modeOf(file), 0600);
    }
    Storage::setRoot(QString());
    ::umask(previousMask);
}
