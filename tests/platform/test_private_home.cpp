/*
 * Checks that the test executable keeps everything Qt writes inside a private home separate from
 * the user's real home, and that runs leave nothing behind. Several tests start this same
 * executable again as a child, with a changed environment and a gtest filter, and then inspect the
 * folders they pointed it at. QtWritesItsSettingsAndCaches and
 * ADeathTestsChildEndsWithoutCleaningUp exist to be run that way. The last test points TMPDIR at
 * an overlong folder and checks that SocketFolder still yields a socket path short enough to
 * listen on.
 */
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Compares cleaned paths so a trailing slash or ".." makes no difference, and requires a '/' after
// the folder so that /a/bc does not count as under /a/b.
bool isUnder(const QString& path, const QString& folder)
{
    const QString clean = QDir::cleanPath(path);
    const QString root = QDir::cleanPath(folder);
    return clean == root || clean.startsWith(root + QLatin1Char('/'));
}

// Lists every file below the folder, hidden and system files included, searching all subfolders;
// folders themselves are not listed, so a tree of empty folders counts as empty.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}
} // namespace

TEST(PrivateHomeTest, EveryPlaceQtWritesToLiesInThePrivateHome)
{
    const QString home = PrivateHome::path();
    ASSERT_FALSE(home.isEmpty());
    ASSERT_FALSE(PrivateHome::userHome().isEmpty());
    // The private home must not sit inside the user's home, or being under the private home would
    // prove nothing.
    ASSERT_FALSE(isUnder(home, PrivateHome::userHome()));
    using SP = QStandardPaths;
    const struct {
        const char* what;
        QString path;
    } places[] = {
        { "home", QDir::homePath() },
        { "user settings", QSettings().fileName() },
        { "Qt's own settings (the file dialog's state)",
            QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName() },
        { "config", SP::writableLocation(SP::GenericConfigLocation) },
        { "app config", SP::writableLocation(SP::AppConfigLocation) },
        { "cache", SP::writableLocation(SP::GenericCacheLocation) },
        { "app cache", SP::writableLocation(SP::CacheLocation) },
        { "data", SP::writableLocation(SP::GenericDataLocation) },
        { "app data", SP::writableLocation(SP::AppDataLocation) },
    };
    // Each place must lie under the private home and not under the user's home; a failure names
    // the place and its path.
    for (const auto& place : places) {
        EXPECT_TRUE(isUnder(place.path, home)) << place.what << ": " << place.path.toStdString();
        EXPECT_FALSE(isUnder(place.path, PrivateHome::userHome())) << place.what << ": " << place.path.toStdString();
    }
}

// What a screen test does to the user's settings: the file dialog saves its
// state, the app its user defaults, a cache file is kept.
TEST(PrivateHomeTest, QtWritesItsSettingsAndCaches)
{
    {
        // The dialog lives only in this block, so whatever it saves on closing is written before
        // the checks below.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDirectory(QDir::tempPath());
        dialog.show();
        dialog.reject();
    }
    QSettings settings;
    settings.setValue(QStringLiteral("probe"), 1);
    settings.sync();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    ASSERT_TRUE(QDir().mkpath(cache));
    QFile cached(cache + QStringLiteral("/probe"));
    // The file stays open until the test ends; opening it creates it in the cache location.
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    EXPECT_TRUE(QFile::exists(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName()));
    // ARunLeavesTheUsersHomeAsItWas parses this line to learn the private home and check that it
    // was removed.
    std::printf("private home: %s\n", qPrintable(PrivateHome::path()));
}

// A test executable started in a user's home, without the test command's
// folders: the home is as it was afterwards, and its private one is gone.
TEST(PrivateHomeTest, ARunLeavesTheUsersHomeAsItWas)
{
    QTemporaryDir userHome;
    ASSERT_TRUE(userHome.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without the XDG variables, Qt derives its config, cache and data locations from HOME, so all
    // of them would fall into the fake home unless redirected.
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), userHome.path());
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=PrivateHomeTest.QtWritesItsSettingsAndCaches") });
    // Waits up to 120000 ms, two minutes, for the child run.
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    ASSERT_EQ(run.exitCode(), 0) << out.toStdString() << run.readAllStandardError().toStdString();

    // The list is joined into one string so a failure shows every leftover file.
    EXPECT_EQ(filesUnder(userHome.path()).join(QLatin1Char('\n')).toStdString(), "");
    const QRegularExpressionMatch said = QRegularExpression(QStringLiteral("private home: (\\S+)")).match(out);
    ASSERT_TRUE(said.hasMatch()) << out.toStdString();
    EXPECT_FALSE(isUnder(said.captured(1), userHome.path()));
    // The private home the child reported no longer exists once the child has exited.
    EXPECT_FALSE(QFileInfo::exists(said.captured(1)));
}

// A death test's child is the executable started again; it ends in _Exit,
// past the removal of its home and of what its test made meanwhile.
TEST(PrivateHomeTest, ADeathTestsChildEndsWithoutCleaningUp)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style runs the child by starting the binary again; the previous style is
    // saved and put back after the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::_Exit ends the child without destructors or atexit handlers, so the child itself never
    // removes the QTemporaryDir or its file; exit code 0 means the file was written.
    EXPECT_EXIT(
        {
            QSettings settings;
            settings.setValue(QStringLiteral("probe"), 1);
            settings.sync();
            QTemporaryDir made;
            QFile left(made.filePath(QStringLiteral("left")));
            const bool written = left.open(QIODevice::WriteOnly) && left.write("x") == 1;
            left.close();
            std::_Exit(written ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// An executable run in a temporary folder of its own, with or without a
// runtime folder named, leaves that folder empty: death tests' children too.
TEST(PrivateHomeTest, ARunLeavesNothingInTheTemporaryFolder)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Runs once with XDG_RUNTIME_DIR naming a folder and once with it unset, each time into a
    // fresh TMPDIR of its own.
    for (const bool runtimeNamed : { true, false }) {
        SCOPED_TRACE(runtimeNamed ? "runtime folder named" : "no runtime folder");
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        if (runtimeNamed)
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        else
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=PrivateHomeTest.ADeathTestsChildEndsWithoutCleaningUp") });
        ASSERT_TRUE(run.waitForFinished(120000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString()
                                     << run.readAllStandardError().toStdString();
        // This includes whatever the death test's child left when it ended through _Exit, so an
        // empty folder means those leftovers were removed outside that child.
        EXPECT_EQ(entriesUnder(temp.path()).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// A local socket's path holds at most 107 bytes: under a temporary folder
// that leaves no room for one, the tests' socket folder is made elsewhere.
TEST(PrivateHomeTest, ASocketFolderLeavesRoomForASocketUnderATooLongTemporaryFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A 120-character folder name pushes the temporary path past the 107 bytes a socket path may
    // hold.
    const QString longTemp = root.filePath(QString(120, QLatin1Char('t')));
    ASSERT_TRUE(QDir().mkpath(longTemp));
    const QByteArray previous = qgetenv("TMPDIR");
    // Records whether TMPDIR was set at all, so the guard can unset it instead of setting it to an
    // empty value.
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv("TMPDIR", previous);
        else
            qunsetenv("TMPDIR");
    });
    qputenv("TMPDIR", QFile::encodeName(longTemp));
    // Confirms that Qt takes its temporary path from TMPDIR, so SocketFolder below faces the long
    // path.
    ASSERT_EQ(QDir::tempPath(), longTemp);
    SocketFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = folder.filePath(QStringLiteral("push"));
    // The encoded path of a socket named in the folder fits, and listening on it succeeds.
    EXPECT_LE(QFile::encodeName(name).size(), 107) << name.toStdString();
    QLocalServer server;
    EXPECT_TRUE(server.listen(name)) << server.errorString().toStdString();
}
