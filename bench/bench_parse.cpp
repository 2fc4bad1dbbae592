// Parses generated order-list replies (request type 110) of 20, 1,000 and
// 100,000 rows into models, and reads the same bytes with
// QJsonDocument::fromJson alone; prints the ratio at each size and the time
// per row.
//
// Each round times both, one after the other in alternating order, on the
// process's CPU time; the median of the rounds' own ratios counts, since both
// halves of a round see the same load on the machine. A round repeats the
// small replies so that every round reads about as many rows.
#include "bench/BenchClock.h"
#include "foundation/model/GrabModel.h"
#include "foundation/net/ReplyParsers.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <algorithm>
#include <time.h>
#include <vector>

namespace
{
constexpr int kRounds = 15;
constexpr int kRowsPerRound = 100000;
constexpr double kGoalRatio = 1.0;
constexpr double kGoalFlatness = 1.2;

QByteArray orderListReply(int rows)
{
    QByteArray body = R"({"code":"success","message":"查询成功","pageCount":50,"list":[)";
    for (int i = 0; i < rows; ++i) {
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures {
    int rows = 0;
    qsizetype bytes = 0;
    double ratio = 0; // median of the rounds' ratios
    double bareNsPerRow = 0; // medians of the rounds
    double parsedNsPerRow = 0;
    bool rowsRight = true;
};

Figures measure(int rows)
{
    const QByteArray body = orderListReply(rows);
    const int repeats = std::max(1, kRowsPerRound / rows);
    bool rowsRight = true;
    auto bare = [&] {
        for (int r = 0; r < repeats; ++r) {
            const QJsonDocument document = QJsonDocument::fromJson(body);
            rowsRight &= document.object().size() == 4;
        }
    };
    auto parsed = [&] {
        for (int r = 0; r < repeats; ++r) {
            const auto result = ReplyParsers::parse(110, body);
            rowsRight &= result->toMap().value(ReplyParsers::kArray).value<QList<GrabModel>>().size() == rows;
        }
    };
    bare(); // warm the caches and the allocator
    parsed();

    std::vector<double> ratios, bareTimes, parsedTimes;
    for (int round = 0; round < kRounds; ++round) {
        qint64 bareRound = 0;
        qint64 parsedRound = 0;
        if (round % 2) {
            bareRound = timed(bare);
            parsedRound = timed(parsed);
        } else {
            parsedRound = timed(parsed);
            bareRound = timed(bare);
        }
        ratios.push_back(double(parsedRound) / double(bareRound));
        bareTimes.push_back(double(bareRound) / (double(rows) * repeats));
        parsedTimes.push_back(double(parsedRound) / (double(rows) * repeats));
    }
    return { rows, body.size(), median(ratios), median(bareTimes), median(parsedTimes), rowsRight };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "parse into models (type 110) against QJsonDocument::fromJson alone, process CPU time, median of " << kRounds
        << " paired rounds\n";

    std::vector<Figures> all;
    for (int rows : { 20, 1000, 100000 }) {
        const Figures f = measure(rows);
        all.push_back(f);
        out << QStringLiteral(
            "%1 rows (%2 bytes): fromJson %3 ns/row, parse %4 ns/row, ratio %5 (goal: at most %6)%7\n")
                   .arg(f.rows, 6)
                   .arg(f.bytes, 8)
                   .arg(f.bareNsPerRow, 0, 'f', 0)
                   .arg(f.parsedNsPerRow, 0, 'f', 0)
                   .arg(f.ratio, 0, 'f', 3)
                   .arg(kGoalRatio, 0, 'f', 1)
                   .arg(f.ratio <= kGoalRatio ? QString() : QStringLiteral(" MISSED"));
        out.flush();
    }
    const auto [least, most] = std::minmax_element(
        all.begin(), all.end(), [](const Figures& a, const Figures& b) { return a.parsedNsPerRow < b.parsedNsPerRow; });
    const double flatness = most->parsedNsPerRow / least->parsedNsPerRow;
    out << QStringLiteral("per row, slowest size / fastest: %1 (goal: at most %2)%3\n")
               .arg(flatness, 0, 'f', 3)
               .arg(kGoalFlatness, 0, 'f', 1)
               .arg(flatness <= kGoalFlatness ? QString() : QStringLiteral(" MISSED"));
    const bool rowsRight = std::all_of(all.begin(), all.end(), [](const Figures& f) { return f.rowsRight; });
    if (!rowsRight)
        out << "wrong row count\n";
    return rowsRight ? 0 : 1;
}
