// Parses a generated 1,000-row order-list reply (request type 110) into
// models, and reads the same bytes with QJsonDocument::fromJson alone;
// prints the ratio.
#include "foundation/model/GrabModel.h"
#include "foundation/net/ReplyParsers.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>
#include <algorithm>
#include <limits>
#include <time.h>
#include <vector>

namespace
{
constexpr int kRows = 1000;
constexpr int kRounds = 50;

QByteArray orderListReply()
{
    QByteArray body = R"({"code":"success","message":"查询成功","pageCount":50,"list":[)";
    for (int i = 0; i < kRows; ++i) {
        if (i)
            body += ',';
        body += QStringLiteral(
            R"({"dealStat":"0%1","linkMan":"王建国","linkTel":"139%2","sendTime":"2015-06-20 09:%3:32",)"
            R"("subjectName":"京A%2 追尾事故查勘","id":%4,"orderNo":"GD2015062%2","workAddress":"北京市朝阳区建国路%1号",)"
            R"("fmHandoutId":"%5","mileage":"12.5","baseMoney":"150.00","buyerUserId":"3000012","travelMoney":25.5,)"
            R"("carNo":"京A%2","caseNo":"RDAA20151101000012%2","serviceMoney":"175.00","reapMoney":"160.00",)"
            R"("buyerMobile":"01065001234","isAlow":"1","sellerUserame":"13800138000","orderType":"0",)"
            R"("orGName":"中国人民财产保险北京分公司"})")
                    .arg(i % 10)
                    .arg(10000000 + i)
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(100000 + i)
                    .arg(55000 + i)
                    .toUtf8();
    }
    body += "]}";
    return body;
}

// CPU time of this thread, so that other processes on the machine do not
// count.
qint64 threadNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

template <class F> qint64 timed(F&& run)
{
    const qint64 start = threadNanoseconds();
    run();
    return threadNanoseconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray body = orderListReply();

    // Rounds alternate between the two; the best time of each counts, and
    // each round's own ratio too, since both halves of a round see the same
    // load on the machine.
    qsizetype rows = 0;
    qsizetype elements = 0;
    qint64 parsed = std::numeric_limits<qint64>::max();
    qint64 bare = std::numeric_limits<qint64>::max();
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 bareRound = timed([&] {
            const QJsonDocument document = QJsonDocument::fromJson(body);
            elements = document.object().size();
        });
        const qint64 parsedRound = timed([&] {
            const auto result = ReplyParsers::parse(110, body);
            rows = result->toMap().value(ReplyParsers::kArray).value<QList<GrabModel>>().size();
        });
        bare = std::min(bare, bareRound);
        parsed = std::min(parsed, parsedRound);
        ratios.push_back(double(parsedRound) / double(bareRound));
    }
    std::sort(ratios.begin(), ratios.end());

    QTextStream out(stdout);
    out << "reply: " << body.size() << " bytes, " << rows << " rows (" << elements << " top-level keys)\n";
    out << "QJsonDocument::fromJson alone: " << bare / 1000000.0 << " ms (thread CPU time, best of " << kRounds
        << ")\n";
    out << "parse into models (type 110):  " << parsed / 1000000.0 << " ms\n";
    out << "ratio parse/fromJson: " << QString::number(double(parsed) / double(bare), 'f', 3) << " of the best times, "
        << QString::number(ratios[ratios.size() / 2], 'f', 3) << " median of the rounds (goal: at most 2)\n";
    return rows == kRows ? 0 : 1;
}
