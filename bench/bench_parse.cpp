// Parses generated order-list replies (request type 110) of 20, 1,000 and
// 100,000 rows into models, and reads the same bytes with
// QJsonDocument::fromJson alone; prints the ratio at each size, the time per
// row, and how far the time per row of the models strays across the sizes.
//
// What counts is the making of the result, on the process's CPU time; the
// freeing of it is timed apart and shown alongside. Every reading runs in a
// process of its own that reads the reply once untimed and then times it, so
// that neither reader inherits the heap the other left behind. A round runs
// every size, both readers one after the other in alternating order, and the
// median of the rounds' own ratios counts, since both halves of a round see
// the same load on the machine. Small replies are read again and again so
// that every size reads about as many rows.
//   bench_parse [rows...]   (default 20 1000 100000)
#include "bench/BenchClock.h"
#include "bench/OrderListReply.h"
#include "foundation/model/GrabModel.h"
#include "foundation/net/ReplyParsers.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <optional>
#include <vector>

namespace
{
constexpr int kRounds = 15;
constexpr int kRowsPerReading = 100000;
constexpr int kRowsPerBatch = 1000;
constexpr double kGoalRatio = 1.0;
constexpr double kGoalFlatness = 1.2;

// What reading the clock costs, taken off each timing.
qint64 clockCost()
{
    std::vector<double> costs;
    for (int i = 0; i < 1001; ++i) {
        const qint64 a = processNanoseconds();
        const qint64 b = processNanoseconds();
        costs.push_back(double(b - a));
    }
    return qint64(median(costs));
}

// A child's work: reads `body` (of `rows` rows) with one reader, once untimed
// and then timed, and prints the nanoseconds per row to make and to free the
// result, and whether the rows came out right.
int runChild(const QString& reader, const QString& bodyPath, int rows)
{
    QFile file(bodyPath);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray body = file.readAll();
    const bool models = reader == QLatin1String("models");
    const int repeats = std::max(1, kRowsPerReading / rows);
    const qint64 clock = clockCost();
    bool rowsRight = true;

    auto make = [&]() -> std::optional<QVariant> {
        if (models) {
            std::optional<QVariant> result = ReplyParsers::parse(110, body);
            rowsRight &= result->toMap().value(ReplyParsers::kArray).value<QList<GrabModel>>().size() == rows;
            return result;
        }
        const QJsonDocument document = QJsonDocument::fromJson(body);
        rowsRight &= document.object().size() == 4;
        return QVariant::fromValue(document);
    };
    // Small replies are timed in batches of about a thousand rows, each
    // batch freed after its timing: the clock is read far less often than a
    // reply is read, and no more rows are held than a big reply has.
    const int batch = std::max(1, kRowsPerBatch / rows);
    std::vector<std::optional<QVariant>> results;
    results.reserve(size_t(batch));
    qint64 made = 0;
    qint64 freed = 0;
    for (int pass = 0; pass < 2; ++pass) { // the first warms the caches and the allocator
        made = freed = 0;
        for (int done = 0; done < repeats; done += batch) {
            const int count = std::min(batch, repeats - done);
            const qint64 start = processNanoseconds();
            for (int r = 0; r < count; ++r)
                results.push_back(make());
            const qint64 middle = processNanoseconds();
            results.clear();
            const qint64 end = processNanoseconds();
            made += std::max<qint64>(0, middle - start - clock);
            freed += std::max<qint64>(0, end - middle - clock);
        }
    }
    const double total = double(rows) * repeats;
    QTextStream(stdout) << made / total << ' ' << freed / total << ' ' << (rowsRight ? 1 : 0) << Qt::endl;
    return 0;
}

// The slowest time per row over the fastest.
double spread(const std::vector<double>& perRow)
{
    const auto [least, most] = std::minmax_element(perRow.begin(), perRow.end());
    return *most / *least;
}

struct Reading {
    double makeNs = 0; // per row
    double freeNs = 0;
};

std::optional<Reading> readInChild(const QString& reader, const QString& bodyPath, int rows)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--child"), reader, bodyPath, QString::number(rows) });
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3 || parts[2] != "1")
        return std::nullopt;
    return Reading { parts[0].toDouble(), parts[1].toDouble() };
}

struct Size {
    int rows = 0;
    qsizetype bytes = 0;
    QString bodyPath;
    std::vector<double> ratios; // per round
    std::vector<Reading> bare, models;
};

double medianOf(const std::vector<Reading>& readings, double Reading::*part)
{
    std::vector<double> values;
    for (const Reading& r : readings)
        values.push_back(r.*part);
    return median(values);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--child"))
        return runChild(args.value(2), args.value(3), std::max(1, args.value(4).toInt()));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QTemporaryDir bodies;
    std::vector<Size> sizes;
    std::vector<int> counts;
    for (const QString& rows : args.mid(1)) // other sizes, for a profiler
        counts.push_back(std::max(1, rows.toInt()));
    if (counts.empty())
        counts = { 20, 1000, 100000 };
    for (int rows : counts) {
        Size size;
        size.rows = rows;
        const QByteArray body = orderListReply(rows);
        size.bytes = body.size();
        size.bodyPath = bodies.filePath(QStringLiteral("%1.json").arg(rows));
        QFile file(size.bodyPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size()) {
            err << "bench_parse: cannot write " << size.bodyPath << '\n';
            return 1;
        }
        sizes.push_back(size);
    }

    // The per-row spread is taken within each round, so that a busy moment
    // on the machine does not pass for a size's own cost.
    std::vector<double> spreads, bareSpreads;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> perRow, barePerRow;
        for (size_t i = 0; i < sizes.size(); ++i) {
            Size& size = sizes[(i + size_t(round)) % sizes.size()];
            std::optional<Reading> bare, models;
            if (round % 2) {
                models = readInChild(QStringLiteral("models"), size.bodyPath, size.rows);
                bare = readInChild(QStringLiteral("bare"), size.bodyPath, size.rows);
            } else {
                bare = readInChild(QStringLiteral("bare"), size.bodyPath, size.rows);
                models = readInChild(QStringLiteral("models"), size.bodyPath, size.rows);
            }
            if (!bare || !models) {
                err << "bench_parse: a reading of " << size.rows << " rows failed or came out wrong\n";
                return 1;
            }
            size.bare.push_back(*bare);
            size.models.push_back(*models);
            size.ratios.push_back(models->makeNs / bare->makeNs);
            perRow.push_back(models->makeNs);
            barePerRow.push_back(bare->makeNs);
        }
        spreads.push_back(spread(perRow));
        bareSpreads.push_back(spread(barePerRow));
    }

    out << "parse into models (type 110) against QJsonDocument::fromJson alone, process CPU time to make the "
           "result (freeing it shown apart), median of "
        << kRounds << " paired rounds\n";
    for (const Size& s : sizes) {
        const double ratio = median(s.ratios);
        out << QStringLiteral("%1 rows (%2 bytes): fromJson %3 ns/row (+%4 to free), parse %5 ns/row (+%6 to free), "
                              "ratio %7 (goal: at most %8)%9\n")
                   .arg(s.rows, 6)
                   .arg(s.bytes, 8)
                   .arg(medianOf(s.bare, &Reading::makeNs), 0, 'f', 0)
                   .arg(medianOf(s.bare, &Reading::freeNs), 0, 'f', 0)
                   .arg(medianOf(s.models, &Reading::makeNs), 0, 'f', 0)
                   .arg(medianOf(s.models, &Reading::freeNs), 0, 'f', 0)
                   .arg(ratio, 0, 'f', 3)
                   .arg(kGoalRatio, 0, 'f', 1)
                   .arg(ratio <= kGoalRatio ? QString() : QStringLiteral(" MISSED"));
    }
    const double flatness = median(spreads);
    out << QStringLiteral("parse per row, slowest size / fastest: %1 (goal: at most %2)%3; fromJson alone: %4\n")
               .arg(flatness, 0, 'f', 3)
               .arg(kGoalFlatness, 0, 'f', 1)
               .arg(flatness <= kGoalFlatness ? QString() : QStringLiteral(" MISSED"))
               .arg(median(bareSpreads), 0, 'f', 3);
    return 0;
}
