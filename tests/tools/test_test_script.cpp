// scripts/test.sh, run for real on a copy of the scripts in which the
// packages, the builds, ctest and the fuzzers are stand-ins that do what the
// case says; the bus and the keyring are real.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace test_script
{
// Processes whose environment names `folder` anywhere (those of the run's
// session name its runtime folder there).
QStringList processesNaming(const QString& folder)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (pid.toInt() > 0 && environ.open(QIODevice::ReadOnly) && environ.readAll().contains(folder.toUtf8()))
            found << pid;
    }
    return found;
}

// A process that has not ended (a zombie has).
bool running(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(") ") + 2).startsWith('Z');
}
} // namespace test_script

// The test runs have a home and a temporary folder of their own: writing
// into that home, or leaving something in that folder, fails the run; what
// else writes into the user's home meanwhile does not. The session's
// sockets stay short enough whatever TMPDIR is, and nothing outlives the run.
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
    };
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
        { "a test leaves a process that ignores SIGTERM",
            "sh -c 'trap \"\" TERM; exec sleep 600' >/dev/null 2>&1 & echo $! >\"$OUT/left\"", "", "", true, "" },
        { "a test leaves a process that cleared its environment",
            "env -i sleep 600 >/dev/null 2>&1 & echo $! >\"$OUT/left\"", "", "", true, "" },
        // As at a terminal: ^C reaches the foreground group, the session not.
        { "the run is interrupted",
            "echo $$ >\"$OUT/left\"; p=$$; while [ \"$p\" -gt 1 ] && ! ps -o args= -p $p | grep -q scripts/test.sh; "
            "do p=$(ps -o ppid= -p $p | tr -d ' '); done; [ \"$p\" -gt 1 ] && kill -INT -$p; exec sleep 600",
            "", "", false, "", 120 },
        // A per-user temporary folder, nested in this test's own.
        { "a TMPDIR of 120 characters", "", "", "", true, "", 120 },
        { "a TMPDIR of 200 characters", "", "", "", true, "", 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checkout in the user's home, as a developer's is.
        QTemporaryDir userHome;
        QTemporaryDir out;
        QTemporaryDir temp;
        ASSERT_TRUE(userHome.isValid() && out.isValid() && temp.isValid());
        const QString root = userHome.path() + QStringLiteral("/assessor");
        QDir().mkpath(root + QStringLiteral("/scripts"));
        for (const char* script : { "test.sh", "in-own-home.sh" })
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_SOURCE_DIR "/scripts/") + QLatin1String(script),
                root + QStringLiteral("/scripts/") + QLatin1String(script)));
        writeScript(root + QStringLiteral("/scripts/install-deps.sh"), "exit 0\n");
        writeScript(root + QStringLiteral("/scripts/build.sh"), "exit 0\n");
        writeScript(root + QStringLiteral("/bin/cmake"), "exit 0\n");
        writeScript(root + QStringLiteral("/bin/clang++"), "exit 0\n");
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
        env.insert(QStringLiteral("HOME"), userHome.path());
        for (const char* folder :
            { "CONFIG_HOME=/.config", "CACHE_HOME=/.cache", "DATA_HOME=/.local/share", "STATE_HOME=/.local/state" }) {
            const QStringList named = QString::fromLatin1(folder).split(QLatin1Char('='));
            env.insert(QStringLiteral("XDG_") + named[0], userHome.path() + named[1]);
        }
        env.insert(QStringLiteral("USER_HOME"), userHome.path());
        QString tmpdir = temp.path();
        if (c.tmpdirLength > 0) {
            tmpdir += QLatin1Char('/');
            tmpdir = tmpdir.leftJustified(c.tmpdirLength, QLatin1Char('t'));
            ASSERT_TRUE(QDir().mkpath(tmpdir));
        }
        env.insert(QStringLiteral("TMPDIR"), tmpdir);
        env.insert(QStringLiteral("TREE"), root);
        env.insert(QStringLiteral("OUT"), out.path());
        env.insert(QStringLiteral("PATH"), root + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("ZT_JOBS"), QStringLiteral("1"));
        env.insert(QStringLiteral("TESTS"), QString::fromUtf8(c.tests));
        env.insert(QStringLiteral("SANITIZER"), QString::fromUtf8(c.sanitizer));
        env.insert(QStringLiteral("FUZZING"), QString::fromUtf8(c.fuzzing));
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        // A group of its own, as a command started at a terminal has; no
        // input, as under CI.
        run.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::close(STDIN_FILENO);
        });
        run.start(root + QStringLiteral("/scripts/test.sh"), {});
        ASSERT_TRUE(run.waitForFinished(120000));
        const std::string output = run.readAll().toStdString();
        EXPECT_EQ(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, c.green) << output;
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
        if (c.green) {
            for (const char* step : { "tests", "sanitizer", "fuzzing" }) {
                QFile answered(out.path() + QLatin1Char('/') + QLatin1String(step));
                EXPECT_TRUE(answered.open(QIODevice::ReadOnly)) << step << " did not run";
                EXPECT_EQ(answered.readAll().trimmed().toStdString(), "1") << step << ": no keyring on the bus";
            }
        }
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
        entries.removeOne(tmpdir);
        EXPECT_EQ(entries.join(QLatin1Char('\n')).toStdString(), "");
        QStringList lingering = processesNaming(temp.path());
        QFile left(out.path() + QStringLiteral("/left"));
        if (left.open(QIODevice::ReadOnly)) {
            const QString pid = QString::fromLatin1(left.readAll().trimmed());
            if (running(pid) && !lingering.contains(pid))
                lingering << pid;
        }
        EXPECT_EQ(lingering.join(QLatin1Char(' ')).toStdString(), "");
        for (const QString& pid : lingering)
            ::kill(pid.toInt(), SIGKILL);
    }
}
