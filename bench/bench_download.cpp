// A 200 MB file from a local nginx (started here on a free loopback port
// with a throw-away configuration, stopped at the end), fetched by the
// download manager and by `curl -o` in paired rounds (the order alternating
// within a round); prints the medians of the wall times and of the rounds'
// ratios, and the peak resident memory the manager added for a 20 MB and
// for the 200 MB file, beside curl's own peak resident size. The 200 MB file
// is fetched three times more with nginx and every thread of this process on
// one CPU: the growth must stay bounded there too. Every file fetched must
// have the source's SHA-256.
//   bench_download [rounds]   (default and least 15)
#include "bench/BenchClock.h"
#include "learning/downloads/FilesDownManage.h"
#include "platform/NotificationCenter.h"
#include "platform/Storage.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <limits>
#include <sched.h>
#include <sys/resource.h>

namespace
{
constexpr qint64 kMiB = 1024 * 1024;
constexpr int kLeastRounds = 15;
constexpr int kOneCpuRounds = 3;
// Peak resident growth allowed for the 200 MB file, whatever its size.
constexpr qint64 kGrowthGoalKb = 32 * 1024;

qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Resets the peak resident size so the next reading covers one download.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

bool writeSample(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(int(kMiB), Qt::Uninitialized);
    QRandomGenerator gen(42);
    for (qint64 written = 0; written < size; written += block.size()) {
        gen.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }
    return true;
}

QByteArray sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// Largest resident size of the children waited for so far (curl runs), kB.
qint64 childrenPeakKb()
{
    rusage usage {};
    return getrusage(RUSAGE_CHILDREN, &usage) == 0 ? usage.ru_maxrss : 0;
}

// Puts every thread of this process and the server's processes on the CPU
// this thread runs on now, or lets them all go again.
void pinToOneCpu(bool pin, qint64 serverPid)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (pin) {
        CPU_SET(sched_getcpu(), &set);
    } else {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            CPU_SET(cpu, &set);
    }
    QList<int> ids;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids << task.toInt();
    ids << int(serverPid);
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(serverPid));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (child.trimmed().toInt() > 0)
                ids << child.trimmed().toInt();
        }
    }
    for (int id : std::as_const(ids))
        sched_setaffinity(id, sizeof(set), &set);
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool waitForPort(quint16 port)
{
    for (int i = 0; i < 200; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(50))
            return true;
        QThread::msleep(20);
    }
    return false;
}

qint64 timeCurl(const QString& url, const QString& out)
{
    QFile::remove(out);
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), { QStringLiteral("-s"), QStringLiteral("-o"), out, url });
    curl.waitForFinished(-1);
    const qint64 ns = timer.nsecsElapsed();
    return curl.exitCode() == 0 ? ns : -1;
}

// Time of one download by the manager, and the peak resident growth (kB).
std::pair<qint64, qint64> timeManager(const QString& url, const QString& name)
{
    auto& manager = FilesDownManage::sharedFilesDownManageWithBasepath(QStringLiteral("DownLoad"), { name });
    QFile::remove(Storage::documentsDirectory() + QStringLiteral("/DownLoad/doc/") + name);
    QObject observer;
    QEventLoop loop;
    bool done = false;
    NotificationCenter::defaultCenter().setObserver(&observer, FilesDownManage::kDownLoadFinish, [&](const QVariant&) {
        done = true;
        loop.quit();
    });
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    manager.downFileUrl(url, name, QStringLiteral("doc"));
    if (!done)
        loop.exec();
    const qint64 ns = timer.nsecsElapsed();
    const qint64 peak = statusKb("VmHWM:");
    NotificationCenter::defaultCenter().removeObserver(&observer);
    return { ns, std::max<qint64>(0, peak - before) };
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(kLeastRounds, QCoreApplication::arguments().value(1).toInt());
    QTextStream out(stdout);
    QTextStream err(stderr);

    QTemporaryDir dir;
    const QString www = dir.filePath(QStringLiteral("www"));
    QDir().mkpath(www);
    QDir().mkpath(dir.filePath(QStringLiteral("logs")));
    // nginx's worker runs as another user: it must be able to read the files.
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(dir.path(), readable);
    QFile::setPermissions(www, readable);
    for (const char* name : { "big.bin", "small.bin" }) {
        QFile touch(www + QLatin1Char('/') + QLatin1String(name));
        touch.open(QIODevice::WriteOnly);
        touch.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    if (!writeSample(www + QStringLiteral("/big.bin"), 200 * kMiB)
        || !writeSample(www + QStringLiteral("/small.bin"), 20 * kMiB)) {
        err << "bench_download: cannot write the sample files\n";
        return 1;
    }
    const quint16 port = freePort();
    const QString conf = dir.filePath(QStringLiteral("nginx.conf"));
    {
        QFile file(conf);
        file.open(QIODevice::WriteOnly);
        QTextStream c(&file);
        c << "daemon off;\nworker_processes 1;\npid " << dir.filePath(QStringLiteral("nginx.pid")) << ";\n"
          << "error_log " << dir.filePath(QStringLiteral("logs/error.log")) << ";\n"
          << "events { worker_connections 64; }\n"
          << "http {\n  access_log off;\n  sendfile on;\n"
          << "  client_body_temp_path " << dir.filePath(QStringLiteral("body")) << ";\n"
          << "  proxy_temp_path " << dir.filePath(QStringLiteral("proxy")) << ";\n"
          << "  fastcgi_temp_path " << dir.filePath(QStringLiteral("fastcgi")) << ";\n"
          << "  uwsgi_temp_path " << dir.filePath(QStringLiteral("uwsgi")) << ";\n"
          << "  scgi_temp_path " << dir.filePath(QStringLiteral("scgi")) << ";\n"
          << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << www << ";\n  }\n}\n";
    }
    QProcess nginx;
    nginx.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    nginx.start(QStringLiteral("nginx"), { QStringLiteral("-p"), dir.path(), QStringLiteral("-c"), conf });
    if (!nginx.waitForStarted() || !waitForPort(port)) {
        err << "bench_download: nginx did not start\n";
        return 1;
    }

    Storage::setRoot(dir.filePath(QStringLiteral("app")));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    const QString curlOut = dir.filePath(QStringLiteral("curl.bin"));

    const QString bigPath = Storage::documentsDirectory() + QStringLiteral("/DownLoad/doc/big.bin");
    const QByteArray bigHash = sha256(www + QStringLiteral("/big.bin"));
    // Every fetched file is compared, out of the timed part.
    int mismatches = 0;
    const auto check = [&mismatches](const QString& path, const QByteArray& expected) {
        if (sha256(path) != expected)
            ++mismatches;
    };

    // Warm the page cache and the connection paths once.
    timeCurl(base + QStringLiteral("big.bin"), curlOut);
    const auto small = timeManager(base + QStringLiteral("small.bin"), QStringLiteral("small.bin"));
    check(Storage::documentsDirectory() + QStringLiteral("/DownLoad/doc/small.bin"),
        sha256(www + QStringLiteral("/small.bin")));

    std::vector<double> curlMs, oursMs, ratios, growthKb;
    for (int round = 0; round < rounds; ++round) {
        qint64 c = -1;
        std::pair<qint64, qint64> ours;
        if (round % 2) {
            ours = timeManager(base + QStringLiteral("big.bin"), QStringLiteral("big.bin"));
            c = timeCurl(base + QStringLiteral("big.bin"), curlOut);
        } else {
            c = timeCurl(base + QStringLiteral("big.bin"), curlOut);
            ours = timeManager(base + QStringLiteral("big.bin"), QStringLiteral("big.bin"));
        }
        if (c < 0) {
            err << "bench_download: curl failed\n";
            return 1;
        }
        check(bigPath, bigHash);
        check(curlOut, bigHash);
        curlMs.push_back(c / 1e6);
        oursMs.push_back(ours.first / 1e6);
        ratios.push_back(double(ours.first) / double(c));
        growthKb.push_back(double(ours.second));
    }
    const qint64 curlPeak = childrenPeakKb();
    const qint64 peakBig = qint64(*std::max_element(growthKb.begin(), growthKb.end()));

    // The same file with the server, the network thread and this one sharing
    // a CPU, where the network thread can run far ahead of the file writes.
    qint64 peakOneCpu = 0;
    pinToOneCpu(true, nginx.processId());
    for (int round = 0; round < kOneCpuRounds; ++round) {
        peakOneCpu
            = std::max(peakOneCpu, timeManager(base + QStringLiteral("big.bin"), QStringLiteral("big.bin")).second);
        check(bigPath, bigHash);
    }
    pinToOneCpu(false, nginx.processId());

    FilesDownManage::releaseShared();
    nginx.terminate();
    if (!nginx.waitForFinished(3000))
        nginx.kill();
    Storage::setRoot({});

    out << "download of 200 MB from nginx, medians of " << rounds << " paired rounds:\n";
    out << "  curl -o:          " << QString::number(median(curlMs), 'f', 1) << " ms\n";
    out << "  download manager: " << QString::number(median(oursMs), 'f', 1) << " ms\n";
    out << "  ratio (manager / curl): " << QString::number(median(ratios), 'f', 3) << " (goal <= 1.05)\n";
    out << "  peak resident growth: " << small.second << " kB for 20 MB, " << qint64(median(growthKb))
        << " kB median and " << peakBig << " kB largest for 200 MB, " << peakOneCpu
        << " kB for 200 MB on one CPU (goal < " << kGrowthGoalKb << " kB for any size)\n";
    out << "  curl's peak resident size: " << curlPeak << " kB\n";
    if (std::max(peakBig, peakOneCpu) >= kGrowthGoalKb)
        out << "  resident growth goal not met\n";
    out << "  SHA-256 of every file fetched against the source: "
        << (mismatches == 0 ? QStringLiteral("equal") : QStringLiteral("%1 DIFFERENT").arg(mismatches)) << "\n";
    return mismatches == 0 ? 0 : 1;
}
