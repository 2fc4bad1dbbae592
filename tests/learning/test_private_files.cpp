/*
 * Checks that everything in the app's data folder stays owner-only after a remembered sign-in and
 * two downloads, one cut off and one finished. Each test runs under the usual 022 umask, so
 * nothing comes out private by accident. Each test prepares the folder, with leftover wider
 * entries or no folder at all, and then runs the shared scenario. That scenario drives the login
 * screen against the fake server, downloads through a FilesDownManage, and scans every entry with
 * widerThanPrivate twice: after the partial download, and again after the finished one together
 * with a file listing.
 */
#include "app/AppDelegate.h"
#include "frame/account_access/LoginViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PushClient.h"
#include "platform/UserDefaults.h"
#include "tests/learning/download_support.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <sys/stat.h>

namespace
{
// Canned login.json reply with a success code and a user record, served so the sign-in completes
// before the downloads start.
const QByteArray kSignedIn = R"({"code":"success","message":"登录成功","ztUser":{"id":"42","loginName":"13800138000",
"loginPwd":"server-digest","mobile":"13800138000","auditStat":"0","idBusy":"0","payPwd":"pay-digest"}})";

// Every entry under `root` (and the root) whose mode is not the private one:
// 0700 for folders, 0600 for files, links refused outright.
QStringList widerThanPrivate(const QString& root)
{
    QStringList wide;
    // A path that lstat cannot read is reported by its full path; any other failing entry is
    // reported by its part after root.
    const auto check = [&](const QString& path) {
        struct stat st {
        };
        // lstat rather than stat, so a symbolic link is judged as itself: it is neither a folder
        // nor a regular file, so it fails the check below.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            wide << path + QStringLiteral(" (unreadable)");
            return;
        }
        // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so a
        // folder made 0755 yields 0755 here.
        const mode_t mode = st.st_mode & 07777;
        // Only an exact 0700 folder or 0600 regular file passes, so narrower modes such as 0400
        // are reported too.
        const bool ok = S_ISDIR(st.st_mode) ? mode == 0700 : S_ISREG(st.st_mode) && mode == 0600;
        // Each report is the path after root plus the mode as four octal digits, such as '/doc
        // 0755'; for root itself the path part is empty.
        if (!ok)
            wide << QStringLiteral("%1 %2").arg(path.mid(root.size())).arg(mode, 4, 8, QLatin1Char('0'));
    };
    // The iterator lists only what lies inside root, so root is checked on its own first.
    check(root);
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    return wide;
}

// Lists regular files, hidden ones included, each as its path after root, such as
// '/Documents/DownLoad/finishPlist.plist'.
QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size());
    return files;
}
} // namespace

// Under umask 022, anything the app creates without narrowing its mode comes out 0644 or 0755,
// which the scans report.
class PrivateFilesTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the mask changes, so the mask covers only what is created
        // afterwards.
        AppTest::SetUp();
        // The usual desktop umask: what is not made private is readable by all.
        previousMask = ::umask(022);
    }
    // The mask is restored before the base tear-down, so the tear-down runs under the mask that
    // set-up found.
    void TearDown() override
    {
        ::umask(previousMask);
        AppTest::TearDown();
    }
    void signInAndDownloadOneCutAndOneWhole();

    mode_t previousMask = 0;
};

TEST_F(PrivateFilesTest, EverythingInTheDataFolderIsPrivateAfterASignInAndDownloads)
{
    // What an older build left wider than it should have.
    QDir().mkpath(downloadRoot() + QStringLiteral("/doc"));
    // Qt's flags 0x7755 give the folder Unix mode 0755, which the app must narrow to 0700.
    QFile::setPermissions(downloadRoot() + QStringLiteral("/doc"), QFileDevice::Permissions(0x7755));
    writeBytes(Storage::root() + QStringLiteral("/Preferences/defaults.ini"), "[General]\n");
    // The flags 0x6644 give mode 0644, which must end as 0600.
    QFile::setPermissions(
        Storage::root() + QStringLiteral("/Preferences/defaults.ini"), QFileDevice::Permissions(0x6644));
    signInAndDownloadOneCutAndOneWhole();
}

TEST_F(PrivateFilesTest, EverythingIsPrivateFromAnEmptyDataFolder)
{
    // A first launch: not even the data folder is there yet.
    ASSERT_TRUE(QDir(Storage::root()).removeRecursively());
    // The app must now create the data folder itself, at mode 0700.
    signInAndDownloadOneCutAndOneWhole();
}

void PrivateFilesTest::signInAndDownloadOneCutAndOneWhole()
{
    // Sign in, remembered.
    auto journal = std::make_shared<QStringList>();
    AppDelegate delegate(new FakePushClient(journal), new FakePushChannelClient(journal));
    // Whatever the sign-in shows next is built as a plain label, so no real main screen is needed.
    AppDelegate::setRootFactory(QStringLiteral("Main"), [] { return new QLabel(QStringLiteral("Main")); });
    server->setJson(QStringLiteral("login.json"), kSignedIn);
    std::unique_ptr<QWidget> login(LoginViewController::makeLoginStoryboard());
    login->show();
    // The storyboard's root is a navigation controller; the fields live on its top screen.
    QWidget* screen = static_cast<NavigationController*>(login.get())->topViewController();
    findWidget<QLineEdit>(screen, QStringLiteral("phoneNumText"))->setText(QStringLiteral("13800138000"));
    findWidget<QLineEdit>(screen, QStringLiteral("passWordText"))->setText(QStringLiteral("abc123"));
    findWidget<QPushButton>(screen, QStringLiteral("loginBtn"))->click();
    // Exactly one login request must reach the server, and the remaining requests must settle
    // before the downloads begin.
    ASSERT_TRUE(waitUntil([&] { return server->count(QStringLiteral("login.json")) == 1; }));
    ASSERT_TRUE(settleRequests());

    // One download is cut off halfway and stays partial; then one finishes.
    const QByteArray whole = sampleBytes(40000, 70);
    // Every DownFileServet request gets the same 40000 bytes; for cut.pdf the reply stops after
    // 20000 bytes, half the file.
    server->setHandler(QStringLiteral("DownFileServet"), [&](const RecordedRequest& request) {
        CannedReply reply = FakeServer::fileReply(whole, request);
        // Named by a version, the bytes that came are kept for a resume.
        reply.extraHeaders << qMakePair(QByteArray("ETag"), QByteArray("\"p1\""));
        if (request.queryValue(QStringLiteral("fileName")) == QStringLiteral("cut.pdf"))
            reply.dropAfterBytes = 20000;
        return reply;
    });
    FilesDownManage manager(QStringLiteral("DownLoad"), QStringList());
    int finished = 0;
    QObject observer;
    // Counts kDownLoadFinish posts, so the test can wait for whole.pdf below.
    NotificationCenter::defaultCenter().addObserver(
        &observer, FilesDownManage::kDownLoadFinish, [&](const QVariant&) { ++finished; });
    const auto download = [&](const QString& name) {
        manager.downFileUrl(
            server->servletRoot() + QStringLiteral("DownFileServet?fileName=") + name, name, QStringLiteral("doc"));
    };
    download(QStringLiteral("cut.pdf"));
    // A cut-off download ends Failed and keeps its partial bytes, so the modes are first checked
    // at this point.
    ASSERT_TRUE(
        waitUntil([&] { return manager.fileNamed(QStringLiteral("cut.pdf"))->state() == FileModel::State::Failed; }));
    QStringList wide = widerThanPrivate(Storage::root());
    EXPECT_TRUE(wide.isEmpty()) << "partial: " << wide.join(QStringLiteral(", ")).toStdString();

    download(QStringLiteral("whole.pdf"));
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    // Runs before the listing and the second scan, so whatever it writes is checked too.
    manager.saveFinishedFile();

    const QStringList files = filesUnder(Storage::root());
    // The partial download stays in Temp beside its .plist record, the finished one lands in doc,
    // and the preferences file remains.
    for (const char* expected :
        { "/Preferences/defaults.ini", "/Documents/DownLoad/doc/whole.pdf", "/Documents/DownLoad/Temp/cut.pdf",
            "/Documents/DownLoad/Temp/cut.pdf.plist", "/Documents/DownLoad/finishPlist.plist" })
        EXPECT_TRUE(files.contains(QLatin1String(expected))) << expected << " in " << files.join(' ').toStdString();
    wide = widerThanPrivate(Storage::root());
    EXPECT_TRUE(wide.isEmpty()) << "finished: " << wide.join(QStringLiteral(", ")).toStdString();
    // Clears the factory set at the start so it does not carry into other tests.
    AppDelegate::setRootFactory(QStringLiteral("Main"), nullptr);
}
