#include "tests/support/TestSupport.h"

#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "platform/AppSettings.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/Storage.h"
#include "platform/ToastCenter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace
{
QString g_privateHome;
QString g_userHome;
// Inherited by the processes the tests start; a death test's child finds
// its parent's home by them.
constexpr char kPrivateHomeVariable[] = "ZT_TEST_PRIVATE_HOME";
constexpr char kUserHomeVariable[] = "ZT_TEST_USER_HOME";

bool isDeathTestChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test"))
            return true;
    }
    return false;
}
} // namespace

PrivateHome::PrivateHome(int argc, char** argv)
{
    const QString parents = qEnvironmentVariable(kPrivateHomeVariable);
    if (isDeathTestChild(argc, argv) && !parents.isEmpty() && parents == qEnvironmentVariable("HOME")
        && QFileInfo(parents).isDir()) {
        g_userHome = qEnvironmentVariable(kUserHomeVariable);
        // The child's temporary folders too: its end skips their removal.
        const QString temp = parents + QStringLiteral("/tmp");
        QDir().mkpath(temp);
        qputenv("TMPDIR", QFile::encodeName(temp));
        g_privateHome = parents;
        return;
    }
    m_dir.emplace(QDir::tempPath() + QStringLiteral("/assessor-test-home-XXXXXX"));
    g_userHome = qEnvironmentVariable("HOME");
    if (g_userHome.isEmpty()) {
        if (const passwd* user = ::getpwuid(::geteuid()))
            g_userHome = QFile::decodeName(user->pw_dir);
    }
    // Without a private home the run would write into the user's: stop.
    if (!m_dir->isValid())
        qFatal("no private home for the tests: %s", qPrintable(m_dir->errorString()));
    const QString root = m_dir->path();
    const std::pair<const char*, QString> folders[] = {
        { "HOME", root },
        { "XDG_CONFIG_HOME", root + QStringLiteral("/.config") },
        { "XDG_CACHE_HOME", root + QStringLiteral("/.cache") },
        { "XDG_DATA_HOME", root + QStringLiteral("/.local/share") },
        { "XDG_STATE_HOME", root + QStringLiteral("/.local/state") },
    };
    for (const auto& [name, folder] : folders) {
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
    // With no runtime folder named, Qt makes one under the temporary folder
    // and leaves it there. One named by the session (the bus, the sound
    // server) is kept.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = root + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    qputenv(kPrivateHomeVariable, QFile::encodeName(root));
    qputenv(kUserHomeVariable, QFile::encodeName(g_userHome));
    g_privateHome = root;
}

SocketFolder::SocketFolder()
{
    // Room for the folder's own name and a socket's.
    constexpr qsizetype kSocketPathBytes = 107 - 32;
    for (const QString& base : { QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp") }) {
        if (base.isEmpty() || QFile::encodeName(base).size() > kSocketPathBytes)
            continue;
        m_dir.emplace(base + QStringLiteral("/zt-socket-XXXXXX"));
        if (m_dir->isValid())
            return;
    }
}

// The variables keep naming the removed folder: whatever writes at exit
// recreates it under the temporary folder, not in the user's home.
PrivateHome::~PrivateHome()
{
    g_privateHome.clear();
}

QString PrivateHome::path()
{
    return g_privateHome;
}

QString PrivateHome::userHome()
{
    return g_userHome;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Sleeps until an event comes, then handles what is there (up to 20 ms)
    // before the next look. processEvents with a time limit alone never
    // sleeps: it drops WaitForMoreEvents and spins, taking the processor from
    // the server and network threads it waits for. The timer wakes the sleep
    // now and then for a condition another thread changes and for the limit.
    QTimer recheck;
    recheck.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QStringList entriesUnder(const QString& folder)
{
    QStringList entries;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

void writeScript(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + text);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString fixturesDir()
{
    return QStringLiteral(ZT_FIXTURES_DIR);
}

QByteArray fixture(const QString& name)
{
    QFile file(fixturesDir() + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

QByteArray pngBytes(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QColor inkColour(QWidget* widget)
{
    QWidget* opaque = widget;
    while (!opaque->isWindow() && !opaque->autoFillBackground())
        opaque = opaque->parentWidget();
    const QImage shot = opaque->grab(QRect(widget->mapTo(opaque, QPoint(0, 0)), widget->size()))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    auto distance = [&](QRgb c) {
        return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background))
            + std::abs(qBlue(c) - qBlue(background));
    };
    QRgb ink = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (distance(it.key()) > distance(ink))
            ink = it.key();
    return QColor(ink);
}

bool nearColour(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

void turnWheelAt(QWidget* widget, const QPoint& at, const QPoint& angleDelta, Qt::KeyboardModifiers modifiers,
    const QPoint& pixelDelta)
{
    QWidget* under = widget->childAt(at);
    const QPointF global = widget->mapToGlobal(QPointF(at));
    for (QWidget* w = under ? under : widget; w; w = w->parentWidget()) {
        QWheelEvent turn(w->mapFromGlobal(global), global, pixelDelta, angleDelta, Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        const bool handled = QCoreApplication::sendEvent(w, &turn);
        if ((handled && turn.isAccepted()) || w->isWindow())
            break;
    }
}

void AppTest::SetUp()
{
    static int counter = 0;
    m_root = QDir::tempPath() + QStringLiteral("/zt-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    QDir(m_root).removeRecursively();
    QDir().mkpath(m_root);
    Storage::setRoot(m_root);

    m_clockGuard = std::make_unique<ScopedManualClock>();
    clock = m_clockGuard.get();

    AppSettings::instance() = AppSettings::compiledDefaults();
    server = std::make_unique<FakeServer>();
    ASSERT_TRUE(server->listenLocal());
    server->setFixtureDir(fixturesDir());
    server->installAsServiceRoot();

    ToastCenter::instance().clearHistory();
    ProgressOverlay::instance().hide();
    UsersTool::sharedUsersTool().setCurrentUserModel(std::nullopt);
    UsersTool::sharedUsersTool().deleteUser();
    CredentialStore::instance().waitForPendingWrites();
}

void AppTest::TearDown()
{
    // Let every pending removal run so the next test starts with empty tables;
    // a reply still arriving schedules its removal on the manual clock.
    advance(1000);
    waitUntil(
        [this] {
            if (QFHttpManager::sharedManager().pendingCount() == 0)
                advance(QFHttpManager::kRemoveAfterReplyMs);
            return QFHttpManager::sharedManager().taskCount() == 0;
        },
        60000);
    server.reset();
    useOwnOfflineServer();
    m_clockGuard.reset();
    clock = nullptr;
    CredentialStore::instance().waitForPendingWrites();
    Storage::setRoot({});
    QDir(m_root).removeRecursively();
}

bool AppTest::settleRequests()
{
    return waitUntil([this] {
        if (QFHttpManager::sharedManager().pendingCount() == 0)
            advance(QFHttpManager::kRemoveAfterReplyMs);
        return QFHttpManager::sharedManager().taskCount() == 0;
    });
}

void AppTest::advance(int ms)
{
    clock->clock.advance(ms);
    QCoreApplication::processEvents();
}
