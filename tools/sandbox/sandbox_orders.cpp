// Orders in the sandbox: a pool of offered orders and the assessor's tasks,
// three pages of each; a grab moves an order from the pool to the tasks, a
// cancellation puts it back. The order centre and the order search see the
// tasks and the assessor's earlier orders, in every state, sent over the
// last three months.
#include "tools/sandbox/SandboxAccounts.h"
#include "tools/sandbox/SandboxRoutes.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace
{

// With pageSize 20, the 45 orders fill pages of 20, 20 and 5, so the lists show exactly three
// pages.
constexpr int kOrdersPerList = 45; // pages of 20: 20, 20 and 5

constexpr int kEarlierOrders = 50;

// One book is made per route setup and shared through a shared_ptr captured by every handler. A
// grab or cancellation made through one route is therefore seen by the others.
struct OrderBook {
    QList<QJsonObject> offered;
    QList<QJsonObject> tasks;
    // Finished, sent back, withdrawn...: the rest of the order centre.
    QList<QJsonObject> earlier;
};

// Every field comes from id and n. The send time steps 7 hours back per n from a fixed base, so
// n=3 is 2015-06-19 12:15.
QJsonObject makeOrder(int id, const QString& state, int n)
{
    static const QStringList names { "王建国", "刘芳", "陈明", "赵磊", "孙丽", "周强" };
    static const QStringList streets { "北京市朝阳区建国路88号", "北京市海淀区中关村大街27号",
        "北京市丰台区南三环西路16号", "北京市东城区东直门内大街5号" };
    static const QStringList subjects { "追尾事故查勘", "单方碰撞定损", "水淹车查勘", "刮擦定损" };
    // id 100000 gives 10000 + 10000, so the plate is "京A20000".
    const QString plate = QStringLiteral("京A%1").arg(10000 + id % 90000);
    const QDateTime sent = QDateTime(QDate(2015, 6, 20), QTime(9, 15)).addSecs(-3600LL * 7 * n);
    QJsonObject order {
        { "dealStat", state },
        { "linkMan", names.at(n % names.size()) },
        { "linkTel", QStringLiteral("139%1").arg(11110000 + id) },
        { "sendTime", sent.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) },
        { "subjectName", plate + QLatin1Char(' ') + subjects.at(n % subjects.size()) },
        { "id", id },
        { "orderNo", QStringLiteral("GD2015%1").arg(id, 8, 10, QLatin1Char('0')) },
        { "workAddress", streets.at(n % streets.size()) },
        { "fmHandoutId", QString::number(50000 + id) },
        { "mileage", QString::number(3 + n % 20) },
        { "baseMoney", "150.00" },
        { "buyerUserId", QString::number(Sandbox::kFirstBuyerId + n % Sandbox::kBuyerCount) },
        { "travelMoney", "25.00" },
        // Every seventh order has no plate yet, every ninth no report number.
        { "carNo", n % 7 == 3 ? QString() : plate },
        { "caseNo", n % 9 == 4 ? QString() : QStringLiteral("RDAA2015110100%1").arg(id, 8, 10, QLatin1Char('0')) },
        { "serviceMoney", "175.00" },
        { "reapMoney", "160.00" },
        { "buyerMobile", "01065001234" },
        { "isAlow", n % 2 ? "1" : "0" },
        { "sellerUserame", "13800138000" },
        { "orderType", QString::number(n % 4) },
        { "orGName", "中国人民财产保险北京分公司" },
    };
    return order;
}

std::shared_ptr<OrderBook> makeBook()
{
    auto book = std::make_shared<OrderBook>();
    // Task states cycle through these six by n, so n=7 gets "05".
    static const QStringList taskStates { "04", "05", "06", "07", "08", "09" };
    // Offered ids start at 100000, tasks at 200000 and earlier orders at 300000. All ids are
    // distinct, so indexOf finds at most one order.
    for (int n = 0; n < kOrdersPerList; ++n) {
        book->offered << makeOrder(100000 + n, QStringLiteral("00"), n);
        book->tasks << makeOrder(200000 + n, taskStates.at(n % taskStates.size()), n);
    }
    // Every state, one every 43 hours back from now, so a date range around
    // today finds some.
    const QDateTime now = QDateTime::currentDateTime();
    for (int n = 0; n < kEarlierOrders; ++n) {
        // The state runs "00" to "09" by n%10.
        QJsonObject order = makeOrder(300000 + n, QStringLiteral("0%1").arg(n % 10), n);
        // The fixed send time is replaced. The oldest, n=49, is 2107 hours, about 88 days, before
        // now.
        order.insert(
            QStringLiteral("sendTime"), now.addSecs(-3600LL * 43 * n).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // Some orders were never paid.
        if (n % 6 == 5)
            order.insert(QStringLiteral("reapMoney"), QStringLiteral("0"));
        // A keyword with "&" finds these.
        if (n % 5 == 2)
            order.insert(QStringLiteral("workAddress"), QStringLiteral("北京市西城区金融街7号B&C座"));
        book->earlier << order;
    }
    return book;
}

CannedReply page(const QList<QJsonObject>& orders, const RecordedRequest& r)
{
    // A missing, zero or negative value becomes 1.
    const int pageSize = std::max(1, r.queryValue(QStringLiteral("pageSize")).toInt());
    const int pageNo = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    QJsonArray list;
    // Page 3 of size 20 covers indexes 40 to 59, cut at the list's end, so 45 orders give five.
    for (int i = (pageNo - 1) * pageSize; i < orders.size() && i < pageNo * pageSize; ++i)
        list.append(orders.at(i));
    // This is a ceiling division: 45 orders at 20 give 3 pages, and an empty list gives 0.
    const int pageCount = int((orders.size() + pageSize - 1) / pageSize);
    const QJsonObject reply { { "code", "success" }, { "message", "查询成功" }, { "pageCount", pageCount },
        { "list", list } };
    return CannedReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

CannedReply codeReply(bool success, const QString& message)
{
    const QJsonObject reply { { "code", success ? "success" : "fail" }, { "message", message } };
    return CannedReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

qsizetype indexOf(const QList<QJsonObject>& orders, const QString& id)
{
    for (qsizetype i = 0; i < orders.size(); ++i) {
        // The id is stored as a number and compared as decimal text against the query string.
        if (QString::number(orders.at(i).value(QStringLiteral("id")).toInteger()) == id)
            return i;
    }
    return -1;
}

// Everything the assessor has had: the centre's and the search's rows.
QList<QJsonObject> ownOrders(const OrderBook& book)
{
    // The earlier orders come first, then the current tasks. A new list is built on each call.
    return book.earlier + book.tasks;
}

// The orders one of whose texts holds the keyword; all of them for none.
QList<QJsonObject> matching(const QList<QJsonObject>& orders, const QString& keyword)
{
    if (keyword.isEmpty())
        return orders;
    QList<QJsonObject> out;
    for (const QJsonObject& order : orders) {
        // The first field that holds the keyword adds the order, and the break keeps it from being
        // added twice.
        for (const char* key : { "orderNo", "carNo", "caseNo", "linkMan", "workAddress", "subjectName" }) {
            if (order.value(QLatin1String(key)).toString().contains(keyword, Qt::CaseInsensitive)) {
                out << order;
                break;
            }
        }
    }
    return out;
}

// The order centre: by state and send date.
QList<QJsonObject> filtered(const QList<QJsonObject>& tasks, const RecordedRequest& r)
{
    // An empty parameter means no filter. The state must equal dealStat exactly.
    const QString state = r.queryValue(QStringLiteral("orderStat"));
    const QString start = r.queryValue(QStringLiteral("startTime"));
    const QString end = r.queryValue(QStringLiteral("endTime"));
    QList<QJsonObject> out;
    for (const QJsonObject& order : tasks) {
        const QString day = order.value(QStringLiteral("sendTime")).toString().left(10);
        if (!state.isEmpty() && order.value(QStringLiteral("dealStat")).toString() != state)
            continue;
        // Dates are compared as text on the "yyyy-MM-dd" prefix, which orders correctly only when
        // start and end use that same form. Both bounds are inclusive.
        if ((!start.isEmpty() && day < start) || (!end.isEmpty() && day > end))
            continue;
        out << order;
    }
    return out;
}

} // namespace

ZT_SANDBOX_ROUTES(server)
{
    auto book = makeBook();
    // "1" is the raw task list, "2" the filtered order centre, and any other value the offered
    // pool.
    server.setHandler(QStringLiteral("queryOrder.json"), [book](const RecordedRequest& r) {
        if (r.queryValue(QStringLiteral("orderType")) == QStringLiteral("1"))
            return page(book->tasks, r);
        if (r.queryValue(QStringLiteral("orderType")) == QStringLiteral("2"))
            return page(filtered(ownOrders(*book), r), r);
        return page(book->offered, r);
    });
    server.setHandler(QStringLiteral("searchMyOrder.json"), [book](const RecordedRequest& r) {
        return page(matching(ownOrders(*book), r.queryValue(QStringLiteral("keywords"))), r);
    });
    server.setHandler(QStringLiteral("grabOrder.json"), [book](const RecordedRequest& r) {
        const QString id = r.queryValue(QStringLiteral("orderId"));
        const QString flag = r.queryValue(QStringLiteral("orderFlag"));
        // "04" is a grab from the pool; "03" is a cancellation back into it.
        if (flag == QStringLiteral("04")) {
            const qsizetype at = indexOf(book->offered, id);
            // An id not in the pool, for example one already grabbed, is refused.
            if (at < 0)
                return codeReply(false, QStringLiteral("订单已经被抢走啦"));
            QJsonObject order = book->offered.takeAt(at);
            order.insert(QStringLiteral("dealStat"), QStringLiteral("04"));
            // Prepending shows the order at the top of page 1 in its new list.
            book->tasks.prepend(order);
            return codeReply(true, QStringLiteral("抢单成功"));
        }
        if (flag == QStringLiteral("03")) {
            const qsizetype at = indexOf(book->tasks, id);
            if (at < 0)
                return codeReply(false, QStringLiteral("任务不存在"));
            // Reasons shorter than 20 UTF-16 code units are refused, and the task stays in place.
            if (r.queryValue(QStringLiteral("reason")).size() < 20)
                return codeReply(false, QStringLiteral("撤单原因不能为空"));
            QJsonObject order = book->tasks.takeAt(at);
            order.insert(QStringLiteral("dealStat"), QStringLiteral("00"));
            book->offered.prepend(order);
            return codeReply(true, QStringLiteral("撤单成功"));
        }
        return codeReply(false, QStringLiteral("参数错误"));
    });
}
