// The credit centre in the sandbox: ranks, the counts of reviews in every
// class and period, and behind each count the reviewed orders (the first ten).
#include "tools/sandbox/SandboxRoutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

// Counts by class (five stars first) and period: a month, two months, a
// year, all time.
constexpr int kCounts[5][4] = {
    { 6, 15, 40, 52 },
    { 2, 3, 7, 9 },
    { 1, 1, 2, 3 },
    { 0, 1, 1, 2 },
    { 1, 1, 1, 1 },
};

// Maps 30, 60 and 365 to columns 0 to 2 of kCounts. Any other value, including a missing one,
// selects the all-time column 3.
int periodOf(const QString& reciewTime)
{
    if (reciewTime == QStringLiteral("30"))
        return 0;
    if (reciewTime == QStringLiteral("60"))
        return 1;
    if (reciewTime == QStringLiteral("365"))
        return 2;
    return 3;
}

CannedReply json(const QJsonObject& reply)
{
    return CannedReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

} // namespace

ZT_SANDBOX_ROUTES(server)
{
    // The query is ignored. Row c describes class 5 - c, so the first row is five stars with
    // counts 6, 15, 40 and 52.
    server.setHandler(QStringLiteral("queryMyCredit.json"), [](const RecordedRequest&) {
        QJsonArray rows;
        for (int c = 0; c < 5; ++c) {
            rows.append(QJsonObject { { "reviewClass", QString::number(5 - c) },
                { "oneMonthNum", QString::number(kCounts[c][0]) }, { "threeMonthNum", QString::number(kCounts[c][1]) },
                { "mowYearNum", QString::number(kCounts[c][2]) }, { "countNum", QString::number(kCounts[c][3]) } });
        }
        return json({ { "code", "success" }, { "message", "查询成功" }, { "reviewRank", "4" }, { "serviceRank", "168" },
            { "listCredit", rows } });
    });
    server.setHandler(QStringLiteral("queryReviewInfo.json"), [](const RecordedRequest& r) {
        const int reviewClass = r.queryValue(QStringLiteral("reciewClass")).toInt();
        // A missing or non-numeric class reads as 0 and is refused here along with anything
        // outside 1 to 5.
        if (reviewClass < 1 || reviewClass > 5)
            return json({ { "code", "fail" }, { "message", "评价等级错误" } });
        const int period = periodOf(r.queryValue(QStringLiteral("reciewTime")));
        // Zero, negative or missing page values are raised to 1. A page past the total returns an
        // empty list.
        const int pageSize = std::max(1, r.queryValue(QStringLiteral("pageSize")).toInt());
        const int pageNo = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        // Rows run from five stars down, hence 5 - reviewClass. For example, class 5 with
        // reciewTime 30 gives row 0, column 0, which is 6 orders.
        const int total = kCounts[5 - reviewClass][period];
        QJsonArray list;
        for (int i = (pageNo - 1) * pageSize; i < total && i < pageNo * pageSize; ++i) {
            // The ids are 400000 + class * 1000 + index. For example, the first class-4 order is
            // 404000, and its orderNo pads that to eight digits as GD201500404000.
            const int id = 400000 + reviewClass * 1000 + i;
            list.append(QJsonObject { { "id", QString::number(id) },
                { "orderNo", QStringLiteral("GD2015%1").arg(id, 8, 10, QLatin1Char('0')) } });
        }
        return json({ { "code", "success" }, { "message", "查询成功" }, { "orderList", list } });
    });
}
