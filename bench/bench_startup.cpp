// Cold start of the app to its first screen drawn (the home page of a stored
// user, offscreen), and its resident memory at the home page, each against a
// bare Qt Widgets window started the same way: every run is a new process,
// timed from its start to the end of its first paint. Prints both ratios.
//   bench_startup [rounds]           (default 7; medians are compared)
//   bench_startup --child app|bare   (one run; used by the parent)
#include "app/AppMain.h"
#include "foundation/model/UsersTool.h"
#include "platform/CredentialStore.h"
#include "platform/Storage.h"
#include "tests/support/FakeServer.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace
{
constexpr int kSettleMs = 1000; // after the first paint, before memory is read
constexpr int kChildTimeoutMs = 60000;
const char* const kStorageVariable = "ZT_BENCH_STORAGE";

qint64 monotonicNs()
{
    // The steady clock is the system's monotonic clock: comparable across processes.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Waits for the first paint of the widget named `target`, lets that paint
// pass finish, then reports when it ended and, a little later, the memory.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QString& target)
        : m_target(target)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->objectName() == m_target) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] {
                const qint64 painted = monotonicNs();
                QTimer::singleShot(kSettleMs, this, [painted] {
                    QTextStream(stdout) << "paint=" << painted << " rss=" << residentKb() << Qt::endl;
                    QCoreApplication::exit(0);
                });
            });
        }
        return false;
    }

private:
    QString m_target;
    bool m_seen = false;
};

int runBare(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint watch(QStringLiteral("bareLabel"));
    app.installEventFilter(&watch);
    QWidget window;
    window.resize(320, 568);
    auto* label = new QLabel(QStringLiteral("抢单 我的任务 我的消息"), &window);
    label->setObjectName(QStringLiteral("bareLabel"));
    label->setGeometry(0, 0, 320, 44);
    window.show();
    return app.exec();
}

// What the app's main does, with the storage root of the parent's stored user.
int runApp(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint watch(QStringLiteral("tab100")); // the first title of the home page's tab strip
    app.installEventFilter(&watch);
    Storage::setRoot(qEnvironmentVariable(kStorageVariable));
    return AppMain::run(app);
}

struct Run {
    double startMs;
    qint64 rssKb;
};

std::optional<Run> runChild(const QString& kind, const QProcessEnvironment& env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kChildTimeoutMs, &loop, &QEventLoop::quit);
    const qint64 started = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--child"), kind });
    // The parent keeps serving the app's requests while it waits.
    loop.exec();
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("paint="))
            continue;
        const QList<QByteArray> parts = line.split(' ');
        const qint64 painted = parts.value(0).mid(6).toLongLong();
        const qint64 rss = parts.value(1).mid(4).toLongLong();
        return Run { (painted - started) / 1e6, rss };
    }
    return std::nullopt;
}

template <class T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int runParent(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = std::max(1, QCoreApplication::arguments().value(1, QStringLiteral("7")).toInt());
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The app's requests at load: a refused silent sign-in, the same version.
    FakeServer server;
    if (!server.listenLocal()) {
        err << "bench_startup: cannot listen on loopback\n";
        return 1;
    }
    server.setJson(QStringLiteral("login.json"), R"({"code":"fail","message":""})");
    server.setJson(QStringLiteral("getVersionInfo.json"),
        R"({"code":"success","message":"","versionInfo":{"versionCode":"1.6"}})");

    // A stored user, so the first screen is the home page.
    QTemporaryDir storage;
    Storage::setRoot(storage.path());
    ZTUser user;
    user.userId = "1000001";
    user.loginName = "13800138000";
    user.mobile = "13800138000";
    user.auditStat = "0";
    user.idBusy = "0";
    UsersTool::sharedUsersTool().addUser(user);
    CredentialStore::instance().waitForPendingWrites();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZT_SERVICE_ROOT"), server.serviceRoot());
    env.insert(QStringLiteral("ZT_SERVLET_ROOT"), server.servletRoot());
    env.insert(QString::fromLatin1(kStorageVariable), storage.path());

    // Alternate the two, so neither pays alone for a warm cache or a noisy moment.
    std::vector<double> appMs, bareMs;
    std::vector<qint64> appKb, bareKb;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& kind : round % 2 ? QStringList { QStringLiteral("app"), QStringLiteral("bare") }
                                             : QStringList { QStringLiteral("bare"), QStringLiteral("app") }) {
            const auto run = runChild(kind, env);
            if (!run) {
                err << "bench_startup: the " << kind << " run did not reach its first paint\n";
                return 1;
            }
            (kind == QLatin1String("app") ? appMs : bareMs).push_back(run->startMs);
            (kind == QLatin1String("app") ? appKb : bareKb).push_back(run->rssKb);
        }
    }

    const double app0 = median(appMs), bare0 = median(bareMs);
    const double appMb = median(appKb) / 1024.0, bareMb = median(bareKb) / 1024.0;
    out << "runs: " << rounds << " of each, medians\n";
    out << "cold start to first paint: app " << QString::number(app0, 'f', 1) << " ms, bare window "
        << QString::number(bare0, 'f', 1) << " ms\n";
    out << "resident memory at the home page: app " << QString::number(appMb, 'f', 1) << " MB, bare window "
        << QString::number(bareMb, 'f', 1) << " MB\n";
    out << "ratio start-up app/bare: " << QString::number(app0 / bare0, 'f', 2) << " (goal: at most 1.3)\n";
    out << "ratio memory app/bare:   " << QString::number(appMb / bareMb, 'f', 2) << " (goal: at most 2)\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return qstrcmp(argv[2], "app") == 0 ? runApp(argc, argv) : runBare(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runParent(argc, argv);
}
