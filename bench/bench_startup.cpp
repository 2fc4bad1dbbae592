// Start-up of the app against a bare Qt Widgets program: each is started as
// a process of its own, offscreen, and ends right after its first paint: the
// app's when the home page of a stored, signed-in user shows the grab list
// filled from the fake server this program serves; the bare program's when
// its window (one label) is drawn. Prints, as medians of paired rounds, the
// process CPU time (user + system, from wait4) and the peak resident memory
// (VmHWM) of each, and their ratios.
//   bench_startup [rounds]   (default and least 15)
#include "bench/BenchClock.h"
#include "foundation/model/UsersTool.h"
#include "foundation/util/MyMD5.h"
#include "platform/CredentialStore.h"
#include "platform/Storage.h"
#include "tests/support/FakeServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kLeastRounds = 15;
constexpr int kChildTimeoutMs = 60000;
constexpr double kGoalStart = 1.3;
constexpr double kGoalMemory = 1.5;

struct Run {
    double cpuMs = 0;
    double peakMb = 0;
};

// The first page of the grab list: twenty orders open for grabbing.
QByteArray grabPage()
{
    QJsonArray rows;
    for (int i = 0; i < 20; ++i) {
        rows.append(QJsonObject {
            { "dealStat", "00" },
            { "linkMan", "王建国" },
            { "linkTel", QStringLiteral("139%1").arg(11110000 + i) },
            { "sendTime", QStringLiteral("2015-06-20 09:%1:32").arg(i, 2, 10, QLatin1Char('0')) },
            { "subjectName", QStringLiteral("京A%1 追尾事故查勘").arg(12300 + i) },
            { "id", 100000 + i },
            { "orderNo", QStringLiteral("GD2015062000%1").arg(i, 2, 10, QLatin1Char('0')) },
            { "workAddress", "北京市朝阳区建国路88号" },
            { "fmHandoutId", QString::number(55000 + i) },
            { "mileage", "12.5" },
            { "baseMoney", "150.00" },
            { "buyerUserId", "3000012" },
            { "travelMoney", "25.00" },
            { "carNo", QStringLiteral("京A%1").arg(12300 + i) },
            { "caseNo", QStringLiteral("RDAA2015110100001234%1").arg(i, 2, 10, QLatin1Char('0')) },
            { "serviceMoney", "175.00" },
            { "reapMoney", "160.00" },
            { "buyerMobile", "01065001234" },
            { "isAlow", "1" },
            { "sellerUserame", "13800138000" },
            { "orderType", "0" },
            { "orGName", "中国人民财产保险北京分公司" },
        });
    }
    const QJsonObject reply { { "code", "success" }, { "message", "查询成功" }, { "pageCount", 3 }, { "list", rows } };
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Starts `program` and waits for its end while the event loop keeps serving
// its requests. Its CPU time comes from wait4; its peak memory from what it
// prints, since wait4's figure would count the parent's memory at the fork.
std::optional<Run> runChild(const QString& program, const std::vector<QByteArray>& environment)
{
    const QByteArray path = program.toLocal8Bit();
    char* argv[] = { const_cast<char*>(path.constData()), nullptr };
    std::vector<char*> envp;
    for (const QByteArray& entry : environment)
        envp.push_back(const_cast<char*>(entry.constData()));
    envp.push_back(nullptr);

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return std::nullopt;
    }

    int status = 0;
    rusage usage {};
    bool ended = false;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            ended = true;
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(kChildTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!ended) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
    }
    QByteArray printed;
    char buffer[4096];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, n);
    close(output[0]);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    qint64 peakKb = 0;
    for (const QByteArray& line : printed.split('\n'))
        if (line.startsWith("peak_kb="))
            peakKb = line.mid(8).toLongLong();
    if (peakKb <= 0)
        return std::nullopt;
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return Run { cpuMs, peakKb / 1024.0 };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(kLeastRounds, QCoreApplication::arguments().value(1).toInt());
    QTextStream out(stdout);
    QTextStream err(stderr);

    // Everything the app reads at start, from fixtures, and a full first
    // page of the grab list.
    FakeServer server;
    if (!server.listenLocal()) {
        err << "bench_startup: cannot listen on loopback\n";
        return 1;
    }
    server.setFixtureDir(QStringLiteral(ZT_FIXTURES_DIR));
    server.setJson(QStringLiteral("queryOrder.json"), grabPage());

    // A signed-in user who may take orders, kept as the app keeps one, so
    // that the first screen is the home page.
    QTemporaryDir home;
    const QString storage = home.filePath(QStringLiteral("storage"));
    Storage::setRoot(storage);
    ZTUser user;
    user.userId = "1000001";
    user.loginName = "13800138000";
    user.mobile = "13800138000";
    user.auditStat = "0";
    user.idBusy = "0";
    user.loginPwd = MyMD5::signInDigest(QStringLiteral("abc123"));
    UsersTool::sharedUsersTool().addUser(user);
    CredentialStore::instance().waitForPendingWrites();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZT_SERVICE_ROOT"), server.serviceRoot());
    env.insert(QStringLiteral("ZT_SERVLET_ROOT"), server.servletRoot());
    env.insert(QStringLiteral("ZT_BENCH_STORAGE"), storage);
    env.insert(QStringLiteral("ZT_PUSH_SOCKET"), home.filePath(QStringLiteral("push")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    std::vector<QByteArray> environment;
    for (const QString& entry : env.toStringList())
        environment.push_back(entry.toLocal8Bit());

    const QString dir = QCoreApplication::applicationDirPath();
    const QString appProgram = dir + QStringLiteral("/bench_startup_app");
    const QString bareProgram = dir + QStringLiteral("/bench_startup_bare");

    // Once each untimed, so that both find the libraries and fonts cached.
    server.clearLog();
    if (!runChild(bareProgram, environment) || !runChild(appProgram, environment)) {
        err << "bench_startup: a first run did not reach its first paint\n";
        return 1;
    }
    const qsizetype requestsPerStart = server.requests().size();

    // Alternate the order, so that neither pays alone for a busy moment.
    std::vector<double> appMs, bareMs, appMb, bareMb, startRatios, memoryRatios;
    for (int round = 0; round < rounds; ++round) {
        std::optional<Run> app, bare;
        if (round % 2) {
            app = runChild(appProgram, environment);
            bare = runChild(bareProgram, environment);
        } else {
            bare = runChild(bareProgram, environment);
            app = runChild(appProgram, environment);
        }
        if (!app || !bare) {
            err << "bench_startup: the " << (app ? "bare" : "app") << " run did not reach its first paint\n";
            return 1;
        }
        appMs.push_back(app->cpuMs);
        bareMs.push_back(bare->cpuMs);
        appMb.push_back(app->peakMb);
        bareMb.push_back(bare->peakMb);
        startRatios.push_back(app->cpuMs / bare->cpuMs);
        memoryRatios.push_back(app->peakMb / bare->peakMb);
    }

    const double start = median(startRatios);
    const double memory = median(memoryRatios);
    out << "start to first paint, offscreen, each a process of its own; medians of " << rounds << " paired rounds\n";
    out << "app: home page with the grab list filled (" << requestsPerStart << " requests to the fake server)\n";
    out << "process CPU time: app " << QString::number(median(appMs), 'f', 1) << " ms, bare Qt Widgets window "
        << QString::number(median(bareMs), 'f', 1) << " ms\n";
    out << "peak resident memory: app " << QString::number(median(appMb), 'f', 1) << " MB, bare Qt Widgets window "
        << QString::number(median(bareMb), 'f', 1) << " MB\n";
    out << "ratio start-up app/bare: " << QString::number(start, 'f', 3) << " (goal: at most " << kGoalStart << ")"
        << (start <= kGoalStart ? "" : " MISSED") << "\n";
    out << "ratio memory app/bare:   " << QString::number(memory, 'f', 3) << " (goal: at most " << kGoalMemory << ")"
        << (memory <= kGoalMemory ? "" : " MISSED") << "\n";
    return 0;
}
