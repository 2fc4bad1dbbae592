// Stateful routes of the messages, the account, withdrawals and the bank
// card, so a person trying the app sees marks, deletions, withdrawals and a
// new card survive a reload. State is per user id and lives for the run.
#include "tools/sandbox/SandboxRoutes.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace
{

// One account movement, kept as the strings the reply sends. In queryMyAccount, a balanceType of
// "-" counts as expense and anything else as income; type "2" with stat "0" counts as a pending
// withdrawal.
struct Trade {
    QString balanceType;
    QString money;
    QString type;
    QString stat;
    QDateTime time;
    QString note;
};

// The starting balances. No handler here changes userMoney; a withdrawal only adds a pending
// trade, which lowers the available money. withdrawApply refuses every request until bankBound is
// set by a card binding.
struct Account {
    double userMoney = 2080.50;
    double bondMoney = 500.00;
    bool bankBound = false;
    QString bank;
    QString bankNo;
    QString branch;
    QList<Trade> trades;
    int nextSeq = 1;
};

// The id is what modifyMymessageState matches against its list. The stat is replaced by the
// requested "0" or "1".
struct Message {
    int id;
    QString title;
    QString content;
    QDateTime sent;
    QString stat;
};

struct UserState {
    Account account;
    QList<Message> messages;
};

QHash<QString, UserState>& states()
{
    // A function-local static, built on first use and kept for the whole run, keyed by the userId
    // query value.
    static QHash<QString, UserState> all;
    return all;
}

QString money(double value)
{
    // Always two decimals, so 2080.5 becomes "2080.50".
    return QString::number(value, 'f', 2);
}

QString timeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

UserState& stateFor(const QString& userId)
{
    auto it = states().find(userId);
    if (it != states().end())
        return *it;
    UserState state;
    const QDateTime now = QDateTime::currentDateTime();
    state.messages = {
        { 7, QStringLiteral("新订单通知"), QStringLiteral("您有新的派单：京A12345 追尾事故查勘，请及时处理。"),
            now.addSecs(-3600), QStringLiteral("0") },
        { 9, QStringLiteral("审核通知"), QStringLiteral("订单GD201506180009初审退回，请补充现场照片。"),
            now.addDays(-2), QStringLiteral("0") },
        { 12, QStringLiteral("系统公告"), QStringLiteral("平台将于本周日凌晨进行系统维护，届时暂停接单。"),
            now.addDays(-9), QStringLiteral("1") },
        { 15, QStringLiteral("提现到账提醒"), QStringLiteral("您的提现申请已处理，请留意银行到账短信。"),
            now.addDays(-20), QStringLiteral("1") },
    };
    // Trades spread over this month and the three before it.
    const QDate today = now.date();
    // Picks a day and hour in the month monthsBack before the current one, at five past the hour,
    // and clamps the day to that month's length. Today 2024-03-10 gives day(1, 15, 10) =
    // 2024-02-15 10:05, and day(1, 31, 9) would be 2024-02-29.
    auto day = [&](int monthsBack, int dayOfMonth, int hour) {
        const QDate month = QDate(today.year(), today.month(), 1).addMonths(-monthsBack);
        return QDateTime(QDate(month.year(), month.month(), std::min(dayOfMonth, month.daysInMonth())), QTime(hour, 5));
    };
    // None of these is type "2" with stat "0", so a new user starts with nothing pending and
    // availableMoney equals userMoney.
    state.account.trades = {
        { QStringLiteral("+"), QStringLiteral("128.00"), QStringLiteral("10"), QStringLiteral("1"), day(0, 1, 18),
            QStringLiteral("订单公估服务费") },
        { QStringLiteral("-"), QStringLiteral("300.00"), QStringLiteral("2"), QStringLiteral("1"), day(1, 15, 10),
            QStringLiteral("提现至银行卡") },
        { QStringLiteral("+"), QStringLiteral("500.00"), QStringLiteral("3"), QStringLiteral("1"), day(1, 2, 9),
            QStringLiteral("缴纳保证金") },
        { QStringLiteral("-"), QStringLiteral("50.00"), QStringLiteral("13"), QStringLiteral("2"), day(2, 20, 16),
            QStringLiteral("投诉罚款") },
        { QStringLiteral("+"), QStringLiteral("0.50"), QStringLiteral("15"), QStringLiteral("0"), day(3, 8, 11),
            QStringLiteral("奖励充值") },
    };
    // insert returns an iterator to the stored copy, so the caller edits the hash entry and not
    // the local.
    return *states().insert(userId, state);
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

CannedReply plain(bool success, const QString& message)
{
    return CannedReply::json(json({ { "code", success ? "success" : "fail" }, { "message", message } }));
}

// "[7,9]" -> {7, 9}; anything else -> none.
std::optional<QList<int>> idList(const QString& text)
{
    // Accepts "[]" or digits separated by commas with no spaces. "[]" gives an empty list, which
    // changes nothing but still reports success.
    static const QRegularExpression form(QStringLiteral("^\\[(\\d+(,\\d+)*)?\\]$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QList<int> ids;
    // Drops the two brackets. Digits too large for an int turn into 0 through toInt.
    const QString inner = text.mid(1, text.size() - 2);
    for (const QString& id : inner.split(u',', Qt::SkipEmptyParts))
        ids << id.toInt();
    return ids;
}

} // namespace

ZT_SANDBOX_ROUTES(server)
{
    server.setHandler("queryMymessage.json", [](const RecordedRequest& r) {
        QJsonArray list;
        // Listing messages also seeds the state of a user seen for the first time.
        for (const Message& m : stateFor(r.queryValue("userId")).messages) {
            list.append(QJsonObject { { "userId", r.queryValue("userId") }, { "id", QString::number(m.id) },
                { "sendId", "1" }, { "sendType", "1" }, { "smsType", "1" }, { "sendTime", timeText(m.sent) },
                { "smsContent", m.content }, { "smsTitle", m.title }, { "stat", m.stat } });
        }
        return CannedReply::json(json({ { "code", "success" }, { "message", "查询成功" }, { "list", list } }));
    });

    server.setHandler("modifyMymessageState.json", [](const RecordedRequest& r) {
        const QString state = r.queryValue("megState");
        const auto ids = idList(r.queryValue("list"));
        // Checked before any state is touched, so a bad request changes nothing. "2" deletes and
        // "0" or "1" becomes the new stat.
        if (!ids || (state != "0" && state != "1" && state != "2"))
            return plain(false, QStringLiteral("参数错误"));
        auto& messages = stateFor(r.queryValue("userId")).messages;
        // Walking backwards means removeAt only shifts entries already visited, so no message is
        // skipped.
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            if (!ids->contains(messages[i].id))
                continue;
            if (state == "2")
                messages.removeAt(i);
            else
                messages[i].stat = state;
        }
        return plain(true, QStringLiteral("操作成功"));
    });

    server.setHandler("queryMyAccount.json", [](const RecordedRequest& r) {
        const Account& account = stateFor(r.queryValue("userId")).account;
        // Counts months back from the current one. A missing or non-numeric value gives 0, the
        // current month.
        const int monthsBack = r.queryValue("month").toInt();
        const QDate today = QDate::currentDate();
        // Today 2024-03-10 with month=2 gives 2024-01-01; only trades in January 2024 are listed
        // and summed.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-monthsBack);
        double income = 0;
        double expend = 0;
        QJsonArray list;
        int n = 0;
        for (const Trade& t : account.trades) {
            if (t.time.date().year() != first.year() || t.time.date().month() != first.month())
                continue;
            (t.balanceType == "-" ? expend : income) += t.money.toDouble();
            ++n;
            // Ids and sequence numbers are made per reply from the position in the filtered list:
            // the first trade of any month is 60001.
            list.append(QJsonObject { { "balanceType", t.balanceType }, { "id", QString::number(60000 + n) },
                { "tradeMoney", t.money }, { "tradeSeq", t.time.toString("yyyyMMddHHmm") + QString::number(n) },
                { "tradeStat", t.stat }, { "tradeTime", timeText(t.time) }, { "tradeType", t.type },
                { "userId", r.queryValue("userId") }, { "note", t.note } });
        }
        double pending = 0;
        // Withdrawals still pending are held back. With the seed 2080.50 and one pending 300.00,
        // availableMoney is "1780.50".
        for (const Trade& t : account.trades) {
            if (t.type == "2" && t.stat == "0")
                pending += t.money.toDouble();
        }
        const QJsonObject myAccount { { "acStat", "0" }, { "availableMoney", money(account.userMoney - pending) },
            { "bank", account.bank }, { "bankChkStat", account.bankBound ? "1" : "0" }, { "bankNo", account.bankNo },
            { "bondMoney", money(account.bondMoney) }, { "expend", money(expend) }, { "firstname", "三" },
            { "income", money(income) }, { "lastname", "张" }, { "userMoney", money(account.userMoney) },
            { "branch", account.branch } };
        // Unlike the other replies, this one carries no code field.
        return CannedReply::json(json({ { "myAccount", myAccount }, { "list", list } }));
    });

    server.setHandler("withdrawApply.json", [](const RecordedRequest& r) {
        Account& account = stateFor(r.queryValue("userId")).account;
        const QString amount = r.queryValue("money");
        bool ok = false;
        const double value = amount.toDouble(&ok);
        // The bank card is checked before the amount, so an unbound account gets the card message
        // even for a bad amount.
        if (!account.bankBound)
            return plain(false, QStringLiteral("请先绑定银行卡"));
        // Non-numeric text fails through ok; 99.99 is refused and 100 is accepted.
        if (!ok || value < 100)
            return plain(false, QStringLiteral("提现金额不能小于100"));
        double pending = 0;
        for (const Trade& t : account.trades) {
            if (t.type == "2" && t.stat == "0")
                pending += t.money.toDouble();
        }
        // The limit is the same figure shown as availableMoney. After one pending 300.00, a
        // request for 1800 fails against 1780.50.
        if (value > account.userMoney - pending)
            return plain(false, QStringLiteral("可提现金额不足"));
        // Stored as type "2" and stat "0", so it counts as pending in both handlers from now on.
        // Prepending puts it first in the current month's list.
        account.trades.prepend({ QStringLiteral("-"), money(value), QStringLiteral("2"), QStringLiteral("0"),
            QDateTime::currentDateTime(), QStringLiteral("提现至") + r.queryValue("bank") });
        return plain(true, QStringLiteral("提现申请已提交"));
    });

    server.setHandler("bingingMyBank.json", [](const RecordedRequest& r) {
        // Only 16 to 19 digits in total are accepted.
        static const QRegularExpression card(QStringLiteral("^\\d{16,19}$"));
        // Any non-empty code passes.
        if (r.queryValue("verify").isEmpty())
            return plain(false, QStringLiteral("验证码错误"));
        if (!card.match(r.queryValue("bankNo")).hasMatch())
            return plain(false, QStringLiteral("银行卡号有误"));
        // State is reached only after both checks, so a rejected binding leaves an unknown user
        // without a seeded state.
        Account& account = stateFor(r.queryValue("userId")).account;
        account.bankBound = true;
        account.bank = r.queryValue("bankName");
        account.bankNo = r.queryValue("bankNo");
        account.branch = r.queryValue("branch");
        return plain(true, QStringLiteral("银行卡绑定成功"));
    });
}
