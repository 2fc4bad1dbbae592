// Start-up of the app against a bare Qt Widgets program: each is started as
// a process of its own and ends right after its first paint: the app's when
// the home page of a stored, signed-in user shows the grab list filled from
// the fake server this program serves (the rows' avatar in the picture
// cache, as after a first visit); the bare program's when its window
// (one label) is drawn. Prints, as medians of paired rounds, the wall time
// (spawn to first paint), the process CPU time (user + system, from wait4),
// the peak resident memory (VmHWM) and the threads running at the first
// paint of each, and their ratios: offscreen, then once more on a real X
// server when Xvfb is installed, with a passive client watching its windows
// as a window manager would (bench_xwatch), since a desktop always has one.
// A second app program (an earlier build of bench_startup_app) is measured
// in the same rounds, each round running the three in turn, so that a change
// is weighed before and after under the same load.
//   bench_startup [rounds] [earlier-app]   (rounds: default and least 15)
#include "bench/BenchClock.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/util/MyMD5.h"
#include "platform/CredentialStore.h"
#include "platform/ImageLoader.h"
#include "platform/Storage.h"
#include "tests/support/FakeServer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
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
constexpr int kXStartTimeoutMs = 10000;
const QString kBuyer = QStringLiteral("3000012");

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
    int threads = 0;
};

qint64 monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The first line a started child writes on `fd` (with its newline), or what
// came before it closed the pipe or the X start-up time ran out. Closes `fd`.
QByteArray firstLine(int fd)
{
    QByteArray line;
    pollfd wait { fd, POLLIN, 0 };
    const qint64 deadline = monotonicNanoseconds() + qint64(kXStartTimeoutMs) * 1000000;
    while (!line.endsWith('\n') && monotonicNanoseconds() < deadline) {
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        char c = 0;
        if (read(fd, &c, 1) != 1)
            break;
        line.append(c);
    }
    close(fd);
    return line;
}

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
            { "buyerUserId", kBuyer },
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
// its requests. Its CPU time comes from wait4; its peak memory and the time
// of its end from what it prints, since wait4's memory figure would count
// the parent's memory at the fork and the polling would add to the time.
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
    // The app's log goes nowhere, unless the threads are to be named.
    if (!qEnvironmentVariableIsSet("BENCH_THREADS"))
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const qint64 started = monotonicNanoseconds();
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
    qint64 endNs = 0;
    int threads = 0;
    for (const QByteArray& line : printed.split('\n')) {
        if (line.startsWith("peak_kb="))
            peakKb = line.mid(8).toLongLong();
        else if (line.startsWith("end_ns="))
            endNs = line.mid(7).toLongLong();
        else if (line.startsWith("threads="))
            threads = line.mid(8).toInt();
    }
    if (peakKb <= 0 || endNs <= started)
        return std::nullopt;
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return Run { (endNs - started) / 1e6, cpuMs, peakKb / 1024.0, threads };
}

// A child process of this run's, stopped when this goes.
class Child
{
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

protected:
    // After posix_spawn gave `spawned` for a child that tells it is ready on
    // the pipe `ready`: its first line, or empty when it did not start.
    QByteArray readyLine(int spawned, const int ready[2])
    {
        close(ready[1]);
        if (spawned != 0) {
            m_pid = 0;
            close(ready[0]);
            return {};
        }
        return firstLine(ready[0]);
    }

    pid_t m_pid = 0;
};

// A virtual X server of this run's own, on the display number it picks
// itself (-displayfd), so that it never meets another one on the machine.
class XServer : public Child
{
public:
    // The display (":N"), or empty when no Xvfb could be started.
    QString start(const QString& xvfb)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return {};
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        const QByteArray program = xvfb.toLocal8Bit();
        const QByteArray fd = QByteArray::number(ready[1]);
        const char* args[] = { program.constData(), "-displayfd", fd.constData(), "-nolisten", "tcp", "-screen", "0",
            "1024x768x24", nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned
            = posix_spawn(&m_pid, program.constData(), &actions, nullptr, const_cast<char**>(args), environ);
        posix_spawn_file_actions_destroy(&actions);
        // Xvfb writes the display number once it accepts clients.
        const QByteArray number = readyLine(spawned, ready);
        if (!number.endsWith('\n'))
            return {};
        return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
};

// bench_xwatch on the display in `environment`, for as long as this lives.
class XWatch : public Child
{
public:
    // Whether the watcher has its selection on the root window.
    bool start(const QString& program, const std::vector<QByteArray>& environment)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return false;
        const QByteArray path = program.toLocal8Bit();
        char* argv[] = { const_cast<char*>(path.constData()), nullptr };
        std::vector<char*> envp;
        for (const QByteArray& entry : environment)
            envp.push_back(const_cast<char*>(entry.constData()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
        const int spawned = posix_spawn(&m_pid, path.constData(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return readyLine(spawned, ready) == "ready\n";
    }
};

struct Figures {
    int rounds = 0;
    Run app; // medians
    Run bare;
    double wallRatio = 0;
    double cpuRatio = 0;
    double memoryRatio = 0;
};

// Rounds of the bare program and each app program, in turn, in an order
// that moves on each round; each app's ratios are taken against the bare
// run of its own round. Nothing when a run did not reach its first paint.
std::optional<std::vector<Figures>> measure(
    const QString& bareProgram, const QStringList& appPrograms, const std::vector<QByteArray>& environment, int rounds)
{
    QStringList programs { bareProgram };
    programs += appPrograms;
    // Once each untimed, so that all find the libraries and fonts cached.
    for (const QString& program : std::as_const(programs))
        if (!runChild(program, environment))
            return std::nullopt;
    const size_t count = size_t(programs.size());
    std::vector<std::vector<Run>> runs(count);
    std::vector<std::vector<double>> wallRatios(count), cpuRatios(count), memoryRatios(count);
    for (int round = 0; round < rounds; ++round) {
        // So that no program pays alone for a busy moment.
        std::vector<Run> thisRound(count);
        for (size_t i = 0; i < count; ++i) {
            const size_t which = (i + size_t(round)) % count;
            std::optional<Run> run = runChild(programs[qsizetype(which)], environment);
            if (!run)
                return std::nullopt;
            thisRound[which] = *run;
        }
        for (size_t which = 0; which < count; ++which) {
            const Run& run = thisRound[which];
            const Run& bare = thisRound[0];
            runs[which].push_back(run);
            wallRatios[which].push_back(run.wallMs / bare.wallMs);
            cpuRatios[which].push_back(run.cpuMs / bare.cpuMs);
            memoryRatios[which].push_back(run.peakMb / bare.peakMb);
        }
    }
    const auto medianOf = [](const std::vector<Run>& all) {
        std::vector<double> wall, cpu, peak, threads;
        for (const Run& r : all) {
            wall.push_back(r.wallMs);
            cpu.push_back(r.cpuMs);
            peak.push_back(r.peakMb);
            threads.push_back(r.threads);
        }
        return Run { median(wall), median(cpu), median(peak), int(median(threads)) };
    };
    std::vector<Figures> figures;
    for (size_t which = 1; which < count; ++which)
        figures.push_back(Figures { rounds, medianOf(runs[which]), medianOf(runs[0]), median(wallRatios[which]),
            median(cpuRatios[which]), median(memoryRatios[which]) });
    if (count == 3) {
        // The app against the earlier app, round by round.
        std::vector<double> wall, cpu, memory;
        for (int round = 0; round < rounds; ++round) {
            const Run& now = runs[1][size_t(round)];
            const Run& before = runs[2][size_t(round)];
            wall.push_back(now.wallMs / before.wallMs);
            cpu.push_back(now.cpuMs / before.cpuMs);
            memory.push_back(now.peakMb / before.peakMb);
        }
        figures.push_back(
            Figures { rounds, medianOf(runs[1]), medianOf(runs[2]), median(wall), median(cpu), median(memory) });
    }
    return figures;
}

void print(QTextStream& out, const QString& where, const Figures& f, const QString& baseline = QStringLiteral("bare"))
{
    const auto ms = [](double v) { return QString::number(v, 'f', 1); };
    // The goals hold against the bare program only.
    const bool goals = baseline == QLatin1String("bare");
    const auto verdict = [goals](double ratio, double goal) {
        return goals ? QStringLiteral(" (goal: at most %1)%2").arg(goal).arg(ratio <= goal ? "" : " MISSED")
                     : QString();
    };
    out << where << ", medians of " << f.rounds << " paired rounds:\n";
    out << "  wall time to first paint: app " << ms(f.app.wallMs) << " ms, " << baseline << " " << ms(f.bare.wallMs)
        << " ms, ratio " << QString::number(f.wallRatio, 'f', 3) << verdict(f.wallRatio, kGoalStart) << "\n";
    out << "  process CPU time:         app " << ms(f.app.cpuMs) << " ms, " << baseline << " " << ms(f.bare.cpuMs)
        << " ms, ratio " << QString::number(f.cpuRatio, 'f', 3) << verdict(f.cpuRatio, kGoalStart) << "\n";
    out << "  peak resident memory:     app " << ms(f.app.peakMb) << " MB, " << baseline << " " << ms(f.bare.peakMb)
        << " MB, ratio " << QString::number(f.memoryRatio, 'f', 3) << verdict(f.memoryRatio, kGoalMemory) << "\n";
    out << "  threads at first paint:   app " << f.app.threads << ", " << baseline << " " << f.bare.threads << "\n";
    out.flush();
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

    // The buyers' avatar, served and already in the picture cache, as after
    // a first visit: the rows on screen read it from there at start.
    QImage avatar(120, 120, QImage::Format_ARGB32_Premultiplied);
    avatar.fill(QColor::fromHsv(200, 110, 210));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    avatar.save(&buffer, "PNG");
    CannedReply picture;
    picture.body = png;
    picture.contentType = "image/png";
    server.setReply(QStringLiteral("DownPicServet"), picture);
    server.installAsServiceRoot();
    Storage::ensurePrivateDir(ImageLoader::diskCacheDirectory());
    Storage::writeFileAtomically(ImageLoader::diskCachePath(PictureAddress::url(kBuyer, PictureAddress::kIcon)), png);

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
    const QString bareProgram = dir + QStringLiteral("/bench_startup_bare");
    QStringList appPrograms { dir + QStringLiteral("/bench_startup_app") };
    QStringList appNames { QStringLiteral("app") };
    if (const QString earlier = QCoreApplication::arguments().value(2); !earlier.isEmpty()) {
        appPrograms << QFileInfo(earlier).absoluteFilePath();
        appNames << QStringLiteral("earlier app (") + earlier + QLatin1Char(')');
    }
    const auto printAll = [&](const QString& where, const std::vector<Figures>& figures) {
        for (size_t i = 0; i < size_t(appNames.size()); ++i)
            print(out, where + QStringLiteral(", ") + appNames[qsizetype(i)], figures[i]);
        if (figures.size() > size_t(appNames.size()))
            print(out, where + QStringLiteral(", app against the earlier app"), figures.back(),
                QStringLiteral("earlier"));
    };

    out << "start to first paint, each side a process of its own; app: the home page with the grab list filled\n";
    server.clearLog();
    const auto offscreen = measure(bareProgram, appPrograms, environment, rounds);
    if (!offscreen) {
        err << "bench_startup: a run did not reach its first paint (offscreen)\n";
        return 1;
    }
    // One untimed start of each app before the rounds.
    out << "(" << QString::number(double(server.requests().size()) / ((rounds + 1) * appPrograms.size()), 'f', 1)
        << " requests to the fake server per app start)\n";
    printAll(QStringLiteral("offscreen"), *offscreen);

    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        out << "X server: no Xvfb installed, not measured\n";
        return 0;
    }
    XServer x;
    const QString display = x.start(xvfb);
    if (display.isEmpty()) {
        err << "bench_startup: Xvfb did not start\n";
        return 1;
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.clear();
    for (const QString& entry : env.toStringList())
        environment.push_back(entry.toLocal8Bit());
    XWatch watch;
    if (!watch.start(dir + QStringLiteral("/bench_xwatch"), environment)) {
        err << "bench_startup: no client watches the X server's windows (bench_xwatch)\n";
        return 1;
    }
    const auto onX = measure(bareProgram, appPrograms, environment, rounds);
    if (!onX) {
        err << "bench_startup: a run did not reach its first paint (X server)\n";
        return 1;
    }
    printAll(QStringLiteral("X server (Xvfb ") + display + QStringLiteral(", windows watched)"), *onX);
    return 0;
}
