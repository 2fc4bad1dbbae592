// scripts/test.sh, run for real on a copy of the scripts in which the
// packages, the builds, ctest and the fuzzers are stand-ins that do what the
// case says; the bus and the keyring are real.
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace test_script
{
// Processes that name one of `folders` in their environment (those of the
// run's session name its runtime folder there) or on their command line (as
// the cases mark what they leave behind); zombies have ended.
QStringList processesNaming(const QStringList& folders)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0)
            continue;
        QByteArray named;
        for (const char* part : { "environ", "cmdline" }) {
            QFile file(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(part)));
            if (file.open(QIODevice::ReadOnly))
                named += file.readAll();
        }
        for (const QString& folder : folders) {
            if (named.contains(folder.toUtf8())) {
                found << pid;
                break;
            }
        }
    }
    return found;
}

// Whether this machine lets scripts/in-own-home.sh give the session a PID
// namespace (as root, or with user namespaces).
bool pidNamespaces()
{
    for (const QStringList& tried : { QStringList(), QStringList { QStringLiteral("--map-current-user") } }) {
        QProcess unshare;
        unshare.start(QStringLiteral("unshare"),
            tried
                + QStringList { QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                    QStringLiteral("--kill-child"), QStringLiteral("--"), QStringLiteral("true") });
        if (unshare.waitForFinished(30000) && unshare.exitStatus() == QProcess::NormalExit && unshare.exitCode() == 0)
            return true;
    }
    return false;
}
} // namespace test_script

// The test runs have a home and a temporary folder of their own: writing
// into that home, or leaving something in that folder, fails the run; what
// else writes into the user's home meanwhile does not. The session's
// sockets stay short enough whatever TMPDIR is, nothing outlives the run,
// and an interrupt, or a second one, ends it as cleanly; the bus's notices
// stay off the console.
TEST(TestScript, TheTestRunsHaveAHomeOfTheirOwnThatMustStayEmpty)
{
    using namespace test_script;
    struct Case {
        const char* name;
        const char* tests; // what each run does besides, in the shell
        const char* sanitizer;
        const char* fuzzing;
        bool green;
        const char* named; // in the output of a red run
        int tmpdirLength = 0; // TMPDIR padded to this many characters
        // Sent to the run's group, as a terminal does at ^C, once the tests
        // have made "$OUT/ready"; then `again` once a process of the session
        // has noted its SIGTERM in "$OUT/grace".
        int interrupt = 0;
        int again = 0;
        bool noNamespaces = false; // unshare refuses, as in a container that forbids it
        bool needsNamespaces = false; // left out where the machine has none
    };
    // Noted at the session's SIGTERM, then kept running.
    const char* termNoted = "sh -c 'trap \"touch \\\"$0/grace\\\"\" TERM; touch \"$0/ready\"; "
                            "while :; do sleep 1; done' \"$OUT\" >/dev/null 2>&1 & exec sleep 600";
    const Case cases[] = {
        { "nothing written", "", "", "", true, "" },
        { "the desktop writes into the user's home meanwhile",
            "echo ls >>\"$USER_HOME/.bash_history\"; mkdir -p \"$USER_HOME/.cache/browser\"; "
            "touch \"$USER_HOME/.cache/browser/page\" \"$TREE/scripts/build.sh\"",
            "touch \"$USER_HOME/.bash_history\"", "", true, "" },
        { "a test writes into its home", "echo ls >>\"$HOME/.bash_history\"", "", "", false, ".bash_history" },
        { "the sanitizer run writes its settings", "",
            "mkdir -p \"${XDG_CONFIG_HOME:?}/probe\" && touch \"${XDG_CONFIG_HOME:?}/probe/rc\"", "", false,
            "probe/rc" },
        { "the fuzzing writes a cache", "", "", "mkdir -p \"${XDG_CACHE_HOME:?}/fuzz-probe\"", false, "fuzz-probe" },
        { "a test writes data and state",
            "mkdir -p \"${XDG_DATA_HOME:?}/data-probe\" \"${XDG_STATE_HOME:?}/state-probe\"", "", "", false,
            "data-probe" },
        { "a test leaves a temporary folder", "mktemp -d >/dev/null", "", "", false, "tmp." },
        { "a test fails", "exit 8", "", "", false, "" },
        // Ended with the session, as the keyring is when it misses the end.
        { "a test leaves a process running", "sleep 600 >/dev/null 2>&1 &", "", "", true, "" },
        { "a test leaves a process that ignores SIGTERM", "sh -c 'trap \"\" TERM; exec sleep 600' >/dev/null 2>&1 &",
            "", "", true, "" },
        { "a test leaves a process that cleared its environment",
            "env -i bash -c 'exec -a \"$0/cleared\" sleep 600' \"$OUT\" >/dev/null 2>&1 &", "", "", true, "" },
        { .name = "a test leaves a process that left the session and cleared its environment",
            .tests = "setsid -f env -i bash -c 'exec -a \"$0/escaped\" sleep 600' \"$OUT\" >/dev/null 2>&1",
            .sanitizer = "",
            .fuzzing = "",
            .green = true,
            .named = "",
            .needsNamespaces = true },
        { .name = "without PID namespaces, a test leaves processes that ignore SIGTERM or cleared their environment",
            .tests = "sh -c 'trap \"\" TERM; exec sleep 600' >/dev/null 2>&1 & "
                     "env -i bash -c 'exec -a \"$0/cleared\" sleep 600' \"$OUT\" >/dev/null 2>&1 &",
            .sanitizer = "",
            .fuzzing = "",
            .green = true,
            .named = "",
            .noNamespaces = true },
        { .name = "the run is interrupted",
            .tests = "touch \"$OUT/ready\"; exec sleep 600",
            .sanitizer = "",
            .fuzzing = "",
            .green = false,
            .named = "interrupted (SIGINT); ended the test session's",
            .tmpdirLength = 120,
            .interrupt = SIGINT },
        // A second ^C, a CI runner's TERM after its INT, a terminal closed
        // while the session ends: the process that ignored its SIGTERM still
        // gets SIGKILL and every folder still goes.
        { .name = "the run is interrupted, and again during the grace",
            .tests = termNoted,
            .sanitizer = "",
            .fuzzing = "",
            .green = false,
            .named = "interrupted (SIGINT)",
            .interrupt = SIGINT,
            .again = SIGINT },
        { .name = "the run is interrupted, then terminated during the grace",
            .tests = termNoted,
            .sanitizer = "",
            .fuzzing = "",
            .green = false,
            .named = "interrupted (SIGINT)",
            .interrupt = SIGINT,
            .again = SIGTERM },
        { .name = "the run is interrupted, then hung up on during the grace",
            .tests = termNoted,
            .sanitizer = "",
            .fuzzing = "",
            .green = false,
            .named = "interrupted (SIGINT)",
            .interrupt = SIGINT,
            .again = SIGHUP },
        // A per-user temporary folder, nested in this test's own.
        { "a TMPDIR of 120 characters", "", "", "", true, "", 120 },
        { "a TMPDIR of 200 characters", "", "", "", true, "", 200 },
    };
    const bool namespaces = pidNamespaces();
    // The runs go side by side: each waits mostly on its processes (the bus,
    // the keyring, a grace of 10 s), not on the processor.
    struct Run {
        explicit Run(const Case& c)
            : c(c)
        {
        }
        const Case& c;
        QTemporaryDir userHome; // the checkout in the user's home, as a developer's is
        QTemporaryDir out;
        QTemporaryDir temp;
        QString tmpdir;
        QProcess process;
        bool interrupted = false;
        bool again = false;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNamespaces && !namespaces) {
            std::cout << "left out, this machine has no PID namespaces for the test session: " << c.name << "\n";
            continue;
        }
        Run& run = *runs.emplace_back(std::make_unique<Run>(c));
        const QTemporaryDir& out = run.out;
        const QTemporaryDir& temp = run.temp;
        ASSERT_TRUE(run.userHome.isValid() && out.isValid() && temp.isValid());
        const QString root = run.userHome.path() + QStringLiteral("/assessor");
        QDir().mkpath(root + QStringLiteral("/scripts"));
        for (const char* script : { "test.sh", "in-own-home.sh", "bus-daemon.sh" })
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_SOURCE_DIR "/scripts/") + QLatin1String(script),
                root + QStringLiteral("/scripts/") + QLatin1String(script)));
        writeScript(root + QStringLiteral("/scripts/install-deps.sh"), "exit 0\n");
        writeScript(root + QStringLiteral("/scripts/build.sh"), "exit 0\n");
        writeScript(root + QStringLiteral("/bin/cmake"), "echo \"$*\" >>\"$OUT/cmake\"\n");
        writeScript(root + QStringLiteral("/bin/clang++"), "exit 0\n");
        if (c.noNamespaces)
            writeScript(root + QStringLiteral("/bin/unshare"), "echo 'unshare: Operation not permitted' >&2\nexit 1\n");
        // The real bus, saying first what it says as root in a container,
        // and an error.
        writeScript(root + QStringLiteral("/bin/dbus-daemon"),
            "p=\"dbus-daemon[$$]: [session uid=0 pid=$$]\"\n"
            "echo \"$p org.freedesktop.DBus.Error.AccessDenied: Failed to set fd limit to 65536: Operation not "
            "permitted\" >&2\n"
            "echo \"$p Activating service name='org.freedesktop.secrets' requested by ':1.0'\" >&2\n"
            "echo \"$p Successfully activated service 'org.freedesktop.secrets'\" >&2\n"
            "echo \"$p Activated service 'org.example' failed: broken\" >&2\n"
            "PATH=${PATH#*:} exec dbus-daemon \"$@\"\n");
        // Each run notes where its session's sockets are, does what the case
        // says, and notes whether the keyring answers on its bus.
        const QByteArray where = "echo \"$XDG_RUNTIME_DIR\" >\"$OUT/$run.runtime\"\n"
                                 "echo \"$DBUS_SESSION_BUS_ADDRESS\" >\"$OUT/$run.bus\"\n";
        const QByteArray keyring
            = "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
              "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | "
              "grep -c 'boolean true' >\"$OUT/$run\"\n";
        writeScript(root + QStringLiteral("/bin/ctest"),
            "set -e\ncase \"$*\" in *build-sanitize*) run=sanitizer; step=$SANITIZER;; *) run=tests; step=$TESTS;; "
            "esac\n"
                + where + "eval \"$step\"\n" + keyring);
        writeScript(root + QStringLiteral("/build-fuzz/tools/fuzz/fuzz_seed"), "exit 0\n");
        writeScript(root + QStringLiteral("/build-fuzz/tools/fuzz/fuzz_parsers"),
            "set -e\nrun=fuzzing\n" + where + "eval \"$FUZZING\"\n" + keyring);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys()) {
            if (name.startsWith(QLatin1String("ZT_")) || name.startsWith(QLatin1String("XDG_")))
                env.remove(name);
        }
        // A desktop's session names the user's folders.
        env.insert(QStringLiteral("HOME"), run.userHome.path());
        for (const char* folder :
            { "CONFIG_HOME=/.config", "CACHE_HOME=/.cache", "DATA_HOME=/.local/share", "STATE_HOME=/.local/state" }) {
            const QStringList named = QString::fromLatin1(folder).split(QLatin1Char('='));
            env.insert(QStringLiteral("XDG_") + named[0], run.userHome.path() + named[1]);
        }
        env.insert(QStringLiteral("USER_HOME"), run.userHome.path());
        run.tmpdir = temp.path();
        if (c.tmpdirLength > 0) {
            run.tmpdir += QLatin1Char('/');
            run.tmpdir = run.tmpdir.leftJustified(c.tmpdirLength, QLatin1Char('t'));
            ASSERT_TRUE(QDir().mkpath(run.tmpdir));
        }
        env.insert(QStringLiteral("TMPDIR"), run.tmpdir);
        env.insert(QStringLiteral("TREE"), root);
        env.insert(QStringLiteral("OUT"), out.path());
        env.insert(QStringLiteral("PATH"), root + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("ZT_JOBS"), QStringLiteral("1"));
        env.insert(QStringLiteral("TESTS"), QString::fromUtf8(c.tests));
        env.insert(QStringLiteral("SANITIZER"), QString::fromUtf8(c.sanitizer));
        env.insert(QStringLiteral("FUZZING"), QString::fromUtf8(c.fuzzing));
        run.process.setProcessEnvironment(env);
        run.process.setProcessChannelMode(QProcess::MergedChannels);
        // A group of its own, as a command started at a terminal has; no
        // input, as under CI.
        run.process.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::close(STDIN_FILENO);
        });
        run.process.start(root + QStringLiteral("/scripts/test.sh"), {});
    }
    // The interrupts, each once what it waits for is noted.
    const auto noted = [](const Run& run, const char* name) {
        return QFile::exists(run.out.path() + QLatin1Char('/') + QLatin1String(name));
    };
    const bool finished = waitUntil(
        [&] {
            bool all = true;
            for (const auto& run : runs) {
                if (run->process.state() == QProcess::NotRunning)
                    continue;
                all = false;
                const pid_t group = pid_t(run->process.processId());
                if (run->c.interrupt && !run->interrupted && noted(*run, "ready")) {
                    ::kill(-group, run->c.interrupt);
                    run->interrupted = true;
                } else if (run->c.again && run->interrupted && !run->again && noted(*run, "grace")) {
                    ::kill(-group, run->c.again);
                    run->again = true;
                }
            }
            return all;
        },
        240000);
    EXPECT_TRUE(finished) << "runs still going";

    for (const auto& entry : runs) {
        Run& run = *entry;
        const Case& c = run.c;
        const QTemporaryDir& out = run.out;
        const QTemporaryDir& temp = run.temp;
        SCOPED_TRACE(c.name);
        if (run.process.state() != QProcess::NotRunning) {
            ::kill(-pid_t(run.process.processId()), SIGKILL);
            run.process.waitForFinished();
        }
        EXPECT_EQ(run.interrupted, c.interrupt != 0);
        EXPECT_EQ(run.again, c.again != 0);
        const std::string output = run.process.readAll().toStdString();
        EXPECT_EQ(run.process.exitStatus() == QProcess::NormalExit && run.process.exitCode() == 0, c.green) << output;
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
        if (c.green) {
            for (const char* step : { "tests", "sanitizer", "fuzzing" }) {
                QFile answered(out.path() + QLatin1Char('/') + QLatin1String(step));
                EXPECT_TRUE(answered.open(QIODevice::ReadOnly)) << step << " did not run";
                EXPECT_EQ(answered.readAll().trimmed().toStdString(), "1") << step << ": no keyring on the bus";
            }
            // Every tree is configured without looking for XKB, which Qt
            // would report missing each time.
            QFile cmake(out.path() + QStringLiteral("/cmake"));
            ASSERT_TRUE(cmake.open(QIODevice::ReadOnly));
            const QStringList configures
                = QString::fromUtf8(cmake.readAll()).split(QLatin1Char('\n')).filter(QStringLiteral("-S ."));
            EXPECT_EQ(configures.size(), 2);
            for (const QString& configure : configures)
                EXPECT_TRUE(configure.contains(QLatin1String("-DCMAKE_DISABLE_FIND_PACKAGE_XKB=ON")))
                    << configure.toStdString();
        }
        // The bus's notices stay off the console; its errors do not.
        for (const char* notice : { "fd limit", "Activating service", "Successfully activated" })
            EXPECT_EQ(output.find(notice), std::string::npos) << output;
        EXPECT_NE(output.find("Activated service 'org.example' failed: broken"), std::string::npos) << output;
        // The bus listens in the session's runtime folder, whose sockets' paths
        // fit in the 107 bytes a socket's path has; the folder is gone.
        QFile runtime(out.path() + QStringLiteral("/tests.runtime"));
        QFile bus(out.path() + QStringLiteral("/tests.bus"));
        ASSERT_TRUE(runtime.open(QIODevice::ReadOnly) && bus.open(QIODevice::ReadOnly)) << output;
        const QByteArray folder = runtime.readAll().trimmed();
        const QByteArray address = bus.readAll().trimmed();
        EXPECT_TRUE(address.startsWith("unix:path=" + folder + "/dbus-")) << address.toStdString();
        EXPECT_LE(folder.size() + QByteArray("/keyring/control").size(), 107) << folder.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(folder))) << folder.toStdString();
        // The run's folders are gone, and so is every process of its session.
        QStringList entries = entriesUnder(temp.path());
        entries.removeOne(run.tmpdir);
        EXPECT_EQ(entries.join(QLatin1Char('\n')).toStdString(), "");
        const QStringList lingering = processesNaming({ temp.path(), out.path() });
        EXPECT_EQ(lingering.join(QLatin1Char(' ')).toStdString(), "");
        for (const QString& pid : lingering)
            ::kill(pid.toInt(), SIGKILL);
    }
}

// Each target's automatic moc step is one job of the build, as a compile is:
// the job count the scripts give (ZT_JOBS) bounds the moc processes too,
// where CMake would run as many in each step as there are cores.
TEST(TestScript, TheJobCountBoundsTheAutomaticMocToo)
{
    const QString tree = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(".."));
    QStringList steps;
    QDirIterator it(tree, { QStringLiteral("AutogenInfo.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        steps << it.next();
    ASSERT_FALSE(steps.isEmpty()) << tree.toStdString();
    for (const QString& step : steps) {
        QFile info(step);
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        EXPECT_EQ(QJsonDocument::fromJson(info.readAll()).object().value(QLatin1String("PARALLEL")).toInt(), 1)
            << step.toStdString();
    }
}
