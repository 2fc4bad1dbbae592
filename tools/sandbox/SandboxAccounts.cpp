/*
 * Keeps the sandbox's accounts in one State, made on the first call to state() and kept for the
 * process. Accounts are keyed by mobile number, and the table starts with a single demo account.
 * Lookups by user id scan every entry, a number change re-keys the account, and plain wraps a code
 * and a message as compact JSON.
 */
#include "tools/sandbox/SandboxAccounts.h"

#include "foundation/util/MyMD5.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Sandbox
{
State::State()
{
    Account demo;
    demo.userId = kDemoUserId;
    demo.mobile = QStringLiteral("13800138000");
    demo.loginDigest = MyMD5::signInDigest(QStringLiteral("abc123"));
    // A pay password, so a withdrawal can be finished in the sandbox.
    demo.payDigest = MyMD5::tradeDigest(QStringLiteral("654321"));
    demo.auditStat = QStringLiteral("0");
    demo.lastname = QStringLiteral("张");
    demo.firstname = QStringLiteral("三");
    // Verified, as the joining state says: the real-name form shows the record.
    demo.chkStat = QStringLiteral("2");
    demo.pin = QStringLiteral("11010519491231002X");
    byMobile.insert(demo.mobile, demo);
}

Account* State::byId(const QString& id)
{
    // This is a linear scan, and the returned pointer stays valid only until byMobile is next
    // changed.
    for (auto it = byMobile.begin(); it != byMobile.end(); ++it)
        if (it->userId == id)
            return &*it;
    return nullptr;
}

bool State::changeMobile(const QString& userId, const QString& mobile)
{
    Account* account = byId(userId);
    // Fails for an unknown id and for any number already held, the account's own included.
    // Otherwise the account is copied, its old key removed, and the copy stored under the new
    // number.
    if (!account || byMobile.contains(mobile))
        return false;
    Account moved = *account;
    byMobile.remove(moved.mobile);
    moved.mobile = mobile;
    byMobile.insert(mobile, moved);
    return true;
}

State& state()
{
    static State s;
    return s;
}

CannedReply plain(bool ok, const QString& message)
{
    const QJsonObject body { { QStringLiteral("code"), ok ? QStringLiteral("success") : QStringLiteral("fail") },
        { QStringLiteral("message"), message } };
    return CannedReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}
} // namespace Sandbox
