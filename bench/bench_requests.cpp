// 1,000 requests in a row (best of five rounds) to the local fake server, through the request
// manager and through a bare QNetworkAccessManager; prints the ratio.
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/RequestUrl.h"
#include "platform/NotificationCenter.h"
#include "tests/support/FakeServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>
#include <limits>

namespace
{
constexpr int kRequests = 1000;
const QByteArray kReply = R"({"code":"success","message":"ok"})";

qint64 timeManager(const FakeServer& server, int round)
{
    auto& manager = QFHttpManager::sharedManager();
    QObject observer;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRequests; ++i) {
        // A distinct URL each time: a repeated one would be served from the held result.
        const QString url
            = server.serviceRoot() + QStringLiteral("nonsec_rest/ztAppService/ping.json?r=%1&n=%2").arg(round).arg(i);
        QEventLoop loop;
        NotificationCenter::defaultCenter().setObserver(&observer, url, [&](const QVariant&) { loop.quit(); });
        manager.addGetTask(url, 11, false);
        loop.exec();
        NotificationCenter::defaultCenter().removeObserver(&observer, url);
    }
    return timer.nsecsElapsed();
}

qint64 timeBare(QNetworkAccessManager& network, const FakeServer& server, int round)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRequests; ++i) {
        QNetworkRequest request(QUrl(
            server.serviceRoot() + QStringLiteral("nonsec_rest/ztAppService/ping.json?r=%1&m=%2").arg(round).arg(i)));
        request.setRawHeader("user_id", "1000001");
        request.setRawHeader("app_key", "dev_app_key_0001");
        QNetworkReply* reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->readAll();
        reply->deleteLater();
    }
    return timer.nsecsElapsed();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FakeServer server;
    if (!server.listenLocal())
        return 1;
    server.installAsServiceRoot();
    server.setJson(QStringLiteral("ping.json"), kReply);

    // Alternate the two over several rounds and keep each one's best, so
    // neither pays alone for warming up or for a noisy moment.
    QNetworkAccessManager network;
    qint64 bare = std::numeric_limits<qint64>::max();
    qint64 managed = bare;
    for (int round = 0; round < 5; ++round) {
        bare = std::min(bare, timeBare(network, server, round));
        managed = std::min(managed, timeManager(server, round));
    }
    QTextStream out(stdout);
    out << "requests: " << kRequests << "\n";
    out << "bare QNetworkAccessManager: " << bare / 1000000.0 << " ms\n";
    out << "request manager:            " << managed / 1000000.0 << " ms\n";
    out << "ratio manager/bare: " << QString::number(double(managed) / double(bare), 'f', 3)
        << " (goal: at most 1.1)\n";
    return 0;
}
