// scripts/run.sh, run for real on a copy of the scripts in which cmake, the
// bus, the keyring, the sandbox and the app are stand-ins that note what they
// were given.
#include "platform/PushSocket.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace
{
const QString kPort = QStringLiteral("18082");

void copyScript(const QString& name, const QString& tree)
{
    QDir().mkpath(tree + QStringLiteral("/scripts"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ZT_SOURCE_DIR "/scripts/") + name, tree + QStringLiteral("/scripts/") + name));
}

// run.sh and the scripts it calls, in a tree where the packages, cmake, the
// bus, the keyring and the app are stand-ins; the sandbox is the caller's.
void copyRunScripts(const QString& root)
{
    for (const char* script : { "run.sh", "sandbox.sh", "build.sh", "bus-daemon.sh" })
        copyScript(QLatin1String(script), root);
    writeScript(root + QStringLiteral("/scripts/install-deps.sh"), "exit 0\n");
    writeScript(root + QStringLiteral("/bin/cmake"), "echo \"$*\" >>\"$OUT/cmake\"\n");
    writeScript(
        root + QStringLiteral("/build/assessor"), "env >\"$OUT/app.env\"\necho 'assessor: a line of its own' >&2\n");
    writeScript(
        root + QStringLiteral("/bin/gnome-keyring-daemon"), "cat >/dev/null\necho GNOME_KEYRING_CONTROL=/nowhere\n");
    // The bus says what a real one says as root in a container, and one error.
    writeScript(root + QStringLiteral("/bin/dbus-daemon"),
        "p='dbus-daemon[7]: [session uid=0 pid=7]'\n"
        "echo \"$p org.freedesktop.DBus.Error.AccessDenied: Failed to set fd limit to 65536: Operation not "
        "permitted\" >&2\n"
        "echo \"$p Activating service name='org.freedesktop.secrets' requested by ':1.0'\" >&2\n"
        "echo \"$p Successfully activated service 'org.freedesktop.secrets'\" >&2\n"
        "echo \"$p Activated service 'org.example' failed: broken\" >&2\n");
    // Runs the bus it is given (until it ends, and all it writes with it),
    // then the program.
    writeScript(root + QStringLiteral("/bin/dbus-run-session"),
        "daemon=dbus-daemon\n"
        "while [ \"$1\" != -- ]; do case $1 in --dbus-daemon=*) daemon=${1#*=};; esac; shift; done\nshift\n"
        "\"$daemon\" --nofork --print-address 1 --session 2>&1 >/dev/null | cat >&2\n"
        "DBUS_SESSION_BUS_ADDRESS=unix:path=/own-bus exec \"$@\"\n");
}

QString pushSendProgram()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../tools/push-send/push-send"));
}

// Every setting whose compiled-in default names the sandbox, with the address
// it should have for `port`.
QMap<QString, QString> sandboxAddresses(const QString& port)
{
    QFile cmake(QStringLiteral(ZT_SOURCE_DIR "/CMakeLists.txt"));
    EXPECT_TRUE(cmake.open(QIODevice::ReadOnly));
    static const QRegularExpression cached(
        QStringLiteral(R"re(set\((ZT_\w+) "([^"]*\$\{ZT_SANDBOX_PORT\}[^"]*)" CACHE)re"));
    QMap<QString, QString> addresses;
    for (auto it = cached.globalMatch(QString::fromUtf8(cmake.readAll())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        addresses[m.captured(1)] = m.captured(2).replace(QStringLiteral("${ZT_SANDBOX_PORT}"), port);
    }
    return addresses;
}

QMap<QString, QString> readEnvironment(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "the app was not started";
    QMap<QString, QString> env;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            env[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
    }
    return env;
}
} // namespace

TEST(RunScript, BuildsWhatItRunsAndPointsTheAppAtTheChosenPortAndPushSend)
{
    ASSERT_TRUE(QFile::exists(pushSendProgram())) << pushSendProgram().toStdString();
    const QMap<QString, QString> expected = sandboxAddresses(kPort);
    ASSERT_GE(expected.size(), 5) << "addresses of the sandbox in CMakeLists.txt";

    struct Case {
        const char* name;
        bool sessionBus; // a desktop session's bus, or run.sh starts its own
        bool folderTaken; // Qt's fallback runtime folder is a link someone put there
        int tmpdirLength = 0; // TMPDIR padded to this many bytes
    };
    for (const Case& c : { Case { "desktop session", true, false }, Case { "no session", false, false },
             Case { "fallback folder taken", true, true }, Case { "a TMPDIR of 120 bytes", false, false, 120 } }) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tree;
        ASSERT_TRUE(tree.isValid());
        const QString root = tree.path();
        copyRunScripts(root);
        writeScript(root + QStringLiteral("/build/tools/sandbox/sandbox"),
            "echo 'GET /webservice/nonsec_rest/ztAppService/queryOrder.json'\n"
            "echo \"sandbox listening on http://127.0.0.1:$2\"\nexec tail -f /dev/null\n");
        QDir().mkpath(root + QStringLiteral("/out"));
        QString tmpdir = root + QStringLiteral("/tmp");
        if (c.tmpdirLength > 0)
            tmpdir = (tmpdir + QLatin1Char('/')).leftJustified(c.tmpdirLength, QLatin1Char('t'));
        QDir().mkpath(tmpdir);
        const passwd* user = ::getpwuid(::geteuid());
        ASSERT_NE(user, nullptr);
        const QString fallback = tmpdir + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name);
        if (c.folderTaken) {
            QDir().mkpath(root + QStringLiteral("/elsewhere"));
            ASSERT_TRUE(QFile::link(root + QStringLiteral("/elsewhere"), fallback));
        }

        // A terminal as a user's: no runtime folder (run as root, over ssh).
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys()) {
            if (name.startsWith(QLatin1String("ZT_")) || name.startsWith(QLatin1String("XDG_"))
                || name == QLatin1String("DBUS_SESSION_BUS_ADDRESS"))
                env.remove(name);
        }
        env.insert(QStringLiteral("TMPDIR"), tmpdir);
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        const QProcessEnvironment terminal = env;
        env.insert(QStringLiteral("ZT_SANDBOX_PORT"), kPort);
        env.insert(QStringLiteral("OUT"), root + QStringLiteral("/out"));
        env.insert(QStringLiteral("PATH"), root + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
        if (c.sessionBus)
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/desktop-bus"));
        // The log of an earlier run on the port is kept, moved aside.
        const QString sandboxLog = root + QStringLiteral("/build/sandbox-") + kPort + QStringLiteral(".log");
        {
            QFile earlier(sandboxLog);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("GET /an/earlier/run\n");
        }
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(root + QStringLiteral("/scripts/run.sh"), {});
        ASSERT_TRUE(run.waitForFinished(30000));
        const QString console = QString::fromUtf8(run.readAllStandardError());
        const QString output = QString::fromUtf8(run.readAllStandardOutput());
        ASSERT_EQ(run.exitCode(), 0) << console.toStdString();

        // The sandbox's request lines go to the log it names once, not to the console.
        EXPECT_EQ(output.count(sandboxLog), 1) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("sandbox listening on http://127.0.0.1:") + kPort))
            << output.toStdString();
        EXPECT_FALSE(output.contains(QLatin1String("GET /"))) << output.toStdString();
        EXPECT_FALSE(console.contains(QLatin1String("GET /"))) << console.toStdString();
        QFile requests(sandboxLog);
        ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
        const QByteArray logged = requests.readAll();
        EXPECT_TRUE(logged.contains("GET /webservice/nonsec_rest/ztAppService/queryOrder.json"));
        EXPECT_FALSE(logged.contains("/an/earlier/run"));
        QFile earlier(sandboxLog + QStringLiteral(".1"));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll().toStdString(), "GET /an/earlier/run\n");

        // Only the three programs it runs are built; Qt does not look for
        // XKB, which it would report missing at every start.
        QFile cmakeCalls(root + QStringLiteral("/out/cmake"));
        ASSERT_TRUE(cmakeCalls.open(QIODevice::ReadOnly));
        const QString calls = QString::fromUtf8(cmakeCalls.readAll());
        EXPECT_TRUE(calls.split(QLatin1Char('\n'))
                        .filter(QStringLiteral("-S ."))
                        .value(0)
                        .contains(QLatin1String("-DCMAKE_DISABLE_FIND_PACKAGE_XKB=ON")))
            << calls.toStdString();
        const QString build = calls.split(QLatin1Char('\n')).filter(QStringLiteral("--build")).value(0);
        QStringList targets;
        static const QRegularExpression target(QStringLiteral(R"(--target (\S+))"));
        for (auto it = target.globalMatch(build); it.hasNext();)
            targets << it.next().captured(1);
        targets.sort();
        EXPECT_EQ(targets.join(QLatin1Char(' ')).toStdString(), "assessor push-send sandbox") << calls.toStdString();

        const QMap<QString, QString> app = readEnvironment(root + QStringLiteral("/out/app.env"));
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(app.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
        EXPECT_EQ(app.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).toStdString(),
            c.sessionBus ? "unix:path=/desktop-bus" : "unix:path=/own-bus");

        // The bus's notices stay off the console; its errors and the app's lines do not.
        EXPECT_FALSE(console.contains(QLatin1String("fd limit"))) << console.toStdString();
        EXPECT_FALSE(console.contains(QLatin1String("Activating service"))) << console.toStdString();
        EXPECT_FALSE(console.contains(QLatin1String("Successfully activated"))) << console.toStdString();
        EXPECT_EQ(console.contains(QLatin1String("Activated service 'org.example' failed: broken")), !c.sessionBus)
            << console.toStdString();
        EXPECT_TRUE(console.contains(QLatin1String("assessor: a line of its own"))) << console.toStdString();

        if (c.folderTaken) {
            // The socket stays in the app's private folder, and run.sh says how to reach it.
            const QString name = app.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/assessor-push");
            EXPECT_EQ(app.value(QStringLiteral("ZT_PUSH_SOCKET")).toStdString(), name.toStdString());
            EXPECT_TRUE(output.contains(QStringLiteral("build/tools/push-send/push-send --socket ") + name));
            EXPECT_TRUE(QDir(root + QStringLiteral("/elsewhere")).isEmpty());
            continue;
        }
        // push-send, as the README gives it or as run.sh printed it when
        // TMPDIR leaves no room for the socket there, from another terminal
        // of the same user reaches the app where it listens.
        ScopedManualClock clock;
        PushSocket socket;
        const QString name = app.contains(QStringLiteral("ZT_PUSH_SOCKET"))
            ? app.value(QStringLiteral("ZT_PUSH_SOCKET"))
            : app.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/assessor-push");
        const bool roomInTmpdir = QFile::encodeName(fallback + QStringLiteral("/assessor-push")).size() <= 107;
        EXPECT_EQ(output.contains(QStringLiteral("push-send --socket ") + name), !roomInTmpdir) << output.toStdString();
        // The app's folder as while run.sh runs: its end removed a private one.
        const QString folder = QFileInfo(name).path();
        const bool remade = !QFileInfo::exists(folder) && QDir().mkpath(folder);
        const auto removeRemade = qScopeGuard([&] {
            socket.close();
            if (remade)
                QDir(folder).removeRecursively();
        });
        ASSERT_TRUE(socket.listen(name)) << name.toStdString();
        int received = 0;
        QObject::connect(&socket, &PushSocket::notificationReceived, &socket, [&] { ++received; });
        QProcess pushSend;
        pushSend.setProcessEnvironment(terminal);
        pushSend.start(
            pushSendProgram(), roomInTmpdir ? QStringList() : QStringList { QStringLiteral("--socket"), name });
        ASSERT_TRUE(waitUntil([&] { return pushSend.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(pushSend.readAllStandardOutput().toStdString(), "push delivered\n");
        EXPECT_EQ(pushSend.readAllStandardError().toStdString(), "");
        EXPECT_EQ(received, 1);
        if (!roomInTmpdir) {
            // As the README gives it, without --socket: told what to give instead.
            QProcess bare;
            bare.setProcessEnvironment(terminal);
            bare.start(pushSendProgram(), {});
            ASSERT_TRUE(waitUntil([&] { return bare.state() == QProcess::NotRunning; }, 10000));
            const std::string said = bare.readAllStandardError().toStdString();
            EXPECT_EQ(bare.exitCode(), 1) << said;
            EXPECT_NE(said.find("--socket"), std::string::npos) << said;
            EXPECT_NE(said.find("scripts/run.sh printed the command"), std::string::npos) << said;
        }
    }
}

// A run that cannot start its sandbox leaves the logs of the runs before as
// they were: the other run's sandbox may still be writing its own.
TEST(RunScript, ASandboxThatDoesNotStartLeavesTheLogsAsTheyWere)
{
    struct Case {
        const char* name;
        const char* sandbox;
        const char* said; // on the console
        bool attemptKept; // its output, named on the console
    };
    const Case cases[] = {
        { "the port taken", "echo \"sandbox: cannot listen on 127.0.0.1:$2\"\nexit 1\n", "holds the port", false },
        { "the sandbox fails otherwise", "echo 'sandbox: no fixtures'\nexit 3\n", "did not start", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tree;
        ASSERT_TRUE(tree.isValid());
        const QString root = tree.path();
        copyRunScripts(root);
        writeScript(root + QStringLiteral("/build/tools/sandbox/sandbox"), c.sandbox);
        QDir().mkpath(root + QStringLiteral("/out"));
        const QString log = root + QStringLiteral("/build/sandbox-") + kPort + QStringLiteral(".log");
        {
            QFile before(log + QStringLiteral(".1"));
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("GET /the/run/before\n");
        }
        // The live run's sandbox, still logging.
        QFile live(log);
        ASSERT_TRUE(live.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        live.write("GET /the/live/run\n");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZT_SANDBOX_PORT"), kPort);
        env.insert(QStringLiteral("OUT"), root + QStringLiteral("/out"));
        env.insert(QStringLiteral("PATH"), root + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(root + QStringLiteral("/scripts/run.sh"), {});
        ASSERT_TRUE(run.waitForFinished(30000));
        const std::string console = run.readAllStandardError().toStdString();
        EXPECT_EQ(run.exitCode(), 1) << console;
        EXPECT_NE(console.find(c.said), std::string::npos) << console;
        EXPECT_FALSE(QFile::exists(root + QStringLiteral("/out/app.env"))) << "the app was opened";

        live.write("GET /later\n");
        live.close();
        QFile logged(log);
        ASSERT_TRUE(logged.open(QIODevice::ReadOnly));
        EXPECT_EQ(logged.readAll().toStdString(), "GET /the/live/run\nGET /later\n");
        QFile before(log + QStringLiteral(".1"));
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        EXPECT_EQ(before.readAll().toStdString(), "GET /the/run/before\n");
        // The failed start's own output: kept where the console says, or gone.
        const QStringList others = QDir(root + QStringLiteral("/build"))
                                       .entryList({ QStringLiteral("sandbox-*") }, QDir::Files)
                                       .filter(QRegularExpression(QStringLiteral(R"(\.new-)")));
        ASSERT_EQ(others.size(), c.attemptKept ? 1 : 0) << others.join(QLatin1Char(' ')).toStdString();
        if (c.attemptKept) {
            EXPECT_NE(console.find(others.value(0).toStdString()), std::string::npos) << console;
        }
    }
}
