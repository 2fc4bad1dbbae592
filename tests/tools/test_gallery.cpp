#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
QString galleryProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../tools/gallery/gallery"));
}

QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
} // namespace

// Every page rendered once, with the check of its texts, for the tests that
// look at them all: a rendering is most of what they cost.
struct EveryPage {
    QTemporaryDir out;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString errors;
};
const EveryPage& everyPage()
{
    static EveryPage rendered = [] {
        EveryPage r;
        QProcess gallery;
        gallery.setProcessEnvironment(offscreen());
        gallery.start(galleryProgram(), { QStringLiteral("--check"), r.out.path() });
        if (gallery.waitForFinished(240000)) {
            r.status = gallery.exitStatus();
            r.exitCode = gallery.exitCode();
        }
        r.errors = QString::fromUtf8(gallery.readAllStandardError());
        return r;
    }();
    return rendered;
}

TEST(Gallery, WritesAPictureOfEveryPopupAndPicker)
{
    ASSERT_TRUE(QFile::exists(galleryProgram())) << galleryProgram().toStdString();
    const EveryPage& rendered = everyPage();
    ASSERT_TRUE(rendered.out.isValid());
    EXPECT_EQ(rendered.status, QProcess::NormalExit);
    EXPECT_EQ(rendered.exitCode, 0) << rendered.errors.toStdString();
    const QDir out(rendered.out.path());

    for (const char* page : { "TLAlertView", "TLxiugaiOld", "TLxiuGaiNew", "TLShenSuView", "TLTianXianView",
             "myTextFiledView", "XLPickerView", "XLDatePickerView" }) {
        SCOPED_TRACE(page);
        const QImage image(out.filePath(QLatin1String(page) + QStringLiteral(".png")));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(320, 568));
        EXPECT_NE(image.pixel(160, 20), image.pixel(160, 400)) << "a blank picture";
    }

    // An unknown page is an error, not an empty success.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QProcess unknown;
    unknown.setProcessEnvironment(offscreen());
    unknown.start(galleryProgram(), { elsewhere.path(), QStringLiteral("NoSuchPage") });
    ASSERT_TRUE(unknown.waitForFinished(60000));
    EXPECT_NE(unknown.exitCode(), 0);
}

TEST(Gallery, EveryTextOfEveryPageFitsOrEndsInAnEllipsis)
{
    const EveryPage& rendered = everyPage();
    ASSERT_TRUE(rendered.out.isValid());
    QStringList cut;
    for (const QString& line : rendered.errors.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("cut text")))
            cut << line;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rendered.exitCode, 0) << rendered.errors.toStdString();
}

// `--help` prints the usage; any other option is refused instead of being
// taken for the output folder (which once filled a folder named "--help").
TEST(Gallery, HelpPrintsTheUsageAndUnknownOptionsAreRefused)
{
    QTemporaryDir cwd;
    ASSERT_TRUE(cwd.isValid());
    struct Case {
        const char* option;
        int exitCode;
    };
    for (const Case& c : { Case { "--help", 0 }, Case { "-h", 0 }, Case { "--bogus", 2 }, Case { "-x", 2 } }) {
        SCOPED_TRACE(c.option);
        QProcess gallery;
        gallery.setProcessEnvironment(offscreen());
        gallery.setWorkingDirectory(cwd.path());
        gallery.start(galleryProgram(), { QLatin1String(c.option) });
        ASSERT_TRUE(gallery.waitForFinished(60000));
        EXPECT_EQ(gallery.exitCode(), c.exitCode);
        const QString said = QString::fromUtf8(gallery.readAllStandardOutput() + gallery.readAllStandardError());
        EXPECT_TRUE(said.contains(QStringLiteral("usage: gallery"))) << said.toStdString();
        EXPECT_TRUE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// A person may run the sandbox (or point the settings at a real server) while
// rendering: the gallery's screens must not send it a single request.
TEST(Gallery, SendsNothingToTheConfiguredServer)
{
    // Connections are counted, not requests: the gallery may be gone before a
    // request it began has been read.
    QTcpServer configured;
    ASSERT_TRUE(configured.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&configured, &QTcpServer::newConnection, [&configured, &connections] {
        while (QTcpSocket* socket = configured.nextPendingConnection()) {
            ++connections;
            socket->deleteLater();
        }
    });
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(configured.serverPort());
    QProcessEnvironment env = offscreen();
    env.insert(QStringLiteral("ZT_SERVICE_ROOT"), root + QStringLiteral("webservice/"));
    env.insert(QStringLiteral("ZT_SERVLET_ROOT"), root + QStringLiteral("servlet/"));
    QProcess gallery;
    gallery.setProcessEnvironment(env);
    gallery.start(galleryProgram(),
        { out.path(), QStringLiteral("AccoutCenterTableViewController"), QStringLiteral("joinViewController"),
            QStringLiteral("ExamOneViewController"), QStringLiteral("UserCenterViewController") });
    // The event loop runs meanwhile, so the server takes what reaches it.
    ASSERT_TRUE(waitUntil([&gallery] { return gallery.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
    // Connections still waiting in the backlog count too.
    while (configured.waitForNewConnection(0)) { }
    EXPECT_EQ(connections, 0);
}

namespace
{
// Runs start_sandbox of scripts/sandbox.sh on `port`, stopping the sandbox
// again once it listens; the shell's exit code and what it said.
std::pair<int, QString> startSandbox(quint16 port)
{
    QTemporaryDir work;
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZT_SANDBOX_PROGRAM"),
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../tools/sandbox/sandbox")));
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(QStringLiteral(ZT_SOURCE_DIR));
    shell.start(QStringLiteral("bash"),
        { QStringLiteral("-c"),
            QStringLiteral(
                "source scripts/sandbox.sh; start_sandbox \"$1\" \"$2\" quiet || exit 1; kill \"$sandbox_pid\""),
            QStringLiteral("run.sh"), QString::number(port), work.filePath(QStringLiteral("sandbox.log")) });
    if (!shell.waitForFinished(30000))
        return { -1, QStringLiteral("timed out") };
    return { shell.exitCode(), QString::fromUtf8(shell.readAllStandardError()) };
}
} // namespace

// run.sh opens the app only against its own sandbox: a port held by another
// program stops it with a message that names the port and the way out.
TEST(Scripts, TheSandboxStartStopsWhenThePortIsTaken)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    const auto [code, said] = startSandbox(holder.serverPort());
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(said.contains(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(holder.serverPort())))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("ZT_SANDBOX_PORT="))) << said.toStdString();

    quint16 freePort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        freePort = probe.serverPort();
    }
    const auto [started, output] = startSandbox(freePort);
    EXPECT_EQ(started, 0) << output.toStdString();
}
