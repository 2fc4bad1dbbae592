// Requests in a row to the local fake server with the app window shown: through
// Request::get (request manager, progress overlay, URL notification) and
// through a bare QNetworkAccessManager GET. Each round runs both, one after
// the other in alternating order, and the ratio of their process CPU times is
// taken; the median of the rounds' ratios is printed with its spread. One
// round's ratio swings by a third with the machine's load, so the median
// takes some hundreds of rounds to settle: the interval that holds the true
// median with 95 % confidence (from the ranks of the rounds' ratios, which
// assumes nothing of their distribution) shows whether it has.
//   bench_requests [rounds]   (default and least 301, about 90 s)
#include "bench/BenchClock.h"
#include "foundation/net/Request.h"
#include "platform/WindowHost.h"
#include "tests/support/FakeServer.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <time.h>
#include <vector>

namespace
{
constexpr int kRequests = 300;
constexpr int kLeastRounds = 301;
constexpr double kGoalRatio = 1.1;
const QByteArray kReply = R"({"code":"success","message":"ok"})";

QString pingUrl(const FakeServer& server, const char* who, int round, int i)
{
    return server.serviceRoot()
        + QStringLiteral("nonsec_rest/ztAppService/ping.json?%1=%2&n=%3").arg(QLatin1String(who)).arg(round).arg(i);
}

qint64 timeRequests(const FakeServer& server, int round)
{
    QObject screen;
    const qint64 start = processNanoseconds();
    for (int i = 0; i < kRequests; ++i) {
        // A distinct URL each time: a repeated one would be served from the held result.
        QEventLoop loop;
        Request::get(&screen, pingUrl(server, "r", round, i), 11, [&loop](const QVariant&) { loop.quit(); });
        loop.exec();
    }
    return processNanoseconds() - start;
}

qint64 timeBare(QNetworkAccessManager& network, const FakeServer& server, int round)
{
    const qint64 start = processNanoseconds();
    for (int i = 0; i < kRequests; ++i) {
        QNetworkRequest request(QUrl(pingUrl(server, "b", round, i)));
        request.setRawHeader("user_id", "1000001");
        request.setRawHeader("app_key", "dev_app_key_0001");
        QNetworkReply* reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->readAll();
        reply->deleteLater();
    }
    return processNanoseconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WindowHost::applyAppLook(app);
    FakeServer server;
    if (!server.listenLocal())
        return 1;
    server.installAsServiceRoot();
    server.setJson(QStringLiteral("ping.json"), kReply);

    // The window as the app shows it, with something in it to repaint.
    QWidget* window = WindowHost::makeAppWindow();
    auto* label = new QLabel(QStringLiteral("抢单"), window);
    window->layout()->addWidget(label);
    window->show();
    QCoreApplication::processEvents();

    QNetworkAccessManager network;
    // Warm both paths up (connections, overlay widget, allocations).
    timeBare(network, server, -1);
    timeRequests(server, -1);

    const int rounds = std::max(kLeastRounds, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0);
    std::vector<double> ratios;
    std::vector<double> bareMs;
    std::vector<double> managedMs;
    for (int round = 0; round < rounds; ++round) {
        qint64 bare = 0;
        qint64 managed = 0;
        // Alternate which goes first, so neither pays alone for a noisy moment.
        if (round % 2) {
            managed = timeRequests(server, round);
            bare = timeBare(network, server, round);
        } else {
            bare = timeBare(network, server, round);
            managed = timeRequests(server, round);
        }
        ratios.push_back(double(managed) / double(bare));
        bareMs.push_back(bare / 1e6);
        managedMs.push_back(managed / 1e6);
    }
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const auto quantile = [&](double q) { return sorted[size_t(q * double(sorted.size() - 1) + 0.5)]; };
    // Ranks n/2 -+ 1.96 sqrt(n)/2.
    const double n = double(sorted.size());
    const double reach = 0.98 * std::sqrt(n);
    const double low = sorted[size_t(std::max(0.0, std::floor(n / 2 - reach)))];
    const double high = sorted[size_t(std::min(n - 1, std::ceil(n / 2 + reach)))];
    const double ratio = median(ratios);
    const auto figure = [](double v) { return QString::number(v, 'f', 3); };
    QTextStream out(stdout);
    out << "requests per round: " << kRequests << ", rounds: " << rounds << ", window shown\n";
    out << "bare QNetworkAccessManager GET (median CPU): " << median(bareMs) << " ms\n";
    out << "Request::get (median CPU):                   " << median(managedMs) << " ms\n";
    out << "ratio Request::get/bare, median of rounds: " << figure(ratio) << " (goal: at most " << kGoalRatio << ")"
        << (ratio <= kGoalRatio ? "" : " MISSED") << "\n";
    out << "  the median lies in " << figure(low) << " - " << figure(high) << " (95 % confidence)\n";
    out << "  rounds' ratios: quartiles " << figure(quantile(0.25)) << " - " << figure(quantile(0.75)) << ", least "
        << figure(sorted.front()) << ", most " << figure(sorted.back()) << "\n";
    return 0;
}
