#pragma once

#include "tests/support/FakeServer.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The sandbox's accounts, shared by the routes that sign in, register and
// change a user's number or record. State lives for the sandbox process.
namespace Sandbox
{
inline const QString kSmsCode = QStringLiteral("123456");
inline const QString kDemoUserId = QStringLiteral("1000001");
// The orders' buyers: user ids kFirstBuyerId and on, one avatar each.
inline constexpr int kFirstBuyerId = 3000010;
inline constexpr int kBuyerCount = 4;

struct Account {
    QString userId;
    QString mobile;
    QString loginDigest; // salted digest of the sign-in password
    QString payDigest; // digest of the trade password, empty when none
    QString auditStat;
    QString idBusy = QStringLiteral("0");
    QString lastname;
    QString firstname;
    // The personal record.
    QString chkStat = QStringLiteral("0"); // real-name check: 0 none, 1 review, 2 passed, 3 refused
    QString pin;
    QString birthday;
    QString sex;
    QString qq;
    QString email;
    QString isGroup = QStringLiteral("0"); // 1 member, 2 pending
    QString orgName;
    qint64 joinedAtMs = 0; // a pending join is approved a little later
};

struct State {
    QHash<QString, Account> byMobile;
    QHash<QString, QByteArray> pictures; // "userId/picCode" -> JPEG bytes
    int nextId = 1000002;

    State();
    Account* byId(const QString& id);
    // Moves an account to a new mobile number (the sign-in name).
    bool changeMobile(const QString& userId, const QString& mobile);
};

State& state();

// A plain reply: "success" or "fail" with its message.
CannedReply plain(bool ok, const QString& message);
} // namespace Sandbox
