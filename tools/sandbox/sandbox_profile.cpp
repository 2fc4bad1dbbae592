// Sandbox routes of the personal record: QQ and e-mail, the mobile-number
// change (the new number signs in afterwards), organisations to look up,
// join (approved 20 seconds later) and leave, and the real-name check
// (identity numbers must carry a valid check character, e.g.
// 11010519491231002X). Each operation refuses something a person can try.
#include "tools/sandbox/SandboxAccounts.h"
#include "tools/sandbox/SandboxRoutes.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using Sandbox::Account;
using Sandbox::plain;
using Sandbox::state;

namespace
{
// Joining is approved only when personRecord next reads the account. At that point a pending
// membership ("2") at least this many milliseconds old becomes joined ("1").
constexpr qint64 kApprovalMs = 20000;

// Users type number to look an organisation up, joinGroup matches groupId, and name is copied into
// the account's orgName.
struct Organisation {
    const char* number;
    const char* groupId;
    const char* name;
};
// Lookups compare whole strings exactly, so "ZT 100%" matches only with its space and percent
// sign.
const Organisation kOrganisations[] = {
    { "ZT001", "3001", "北京安达保险公估有限公司" },
    { "ZT002", "3002", "上海联合 & 信达公估" },
    { "ZT 100%", "3003", "测试%1机构" },
};

// Searches the fixed table in order and returns a pointer into it, which stays valid for the life
// of the program. Returns nullptr when nothing matches.
const Organisation* organisation(const QString& key, bool byGroupId)
{
    for (const Organisation& o : kOrganisations)
        if (key == QString::fromUtf8(byGroupId ? o.groupId : o.number))
            return &o;
    return nullptr;
}

// The check character of an 18-character identity number.
bool validIdentity(const QString& pin)
{
    // Allows 15 digits, or 17 digits followed by a digit, x or X. Anything else, including an
    // empty string, fails here before any checksum.
    static const QRegularExpression form(QStringLiteral("^(\\d{15}|\\d{17}[\\dxX])$"));
    if (!form.match(pin).hasMatch())
        return false;
    // A 15-digit number has no check character, so the form alone decides.
    if (pin.size() == 15)
        return true;
    // Each of the first 17 digits is multiplied by its weight. For 11010519491231002X the sum is
    // 167, and 167 % 11 = 2, which selects 'X' from the check string.
    static const int weights[] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (pin.at(i).unicode() - '0') * weights[i];
    // toUpper lets a lowercase x match the 'X' in the check string.
    return QStringLiteral("10X98765432").at(sum % 11) == pin.at(17).toUpper();
}

// Takes a non-const account because reading the record can complete a pending approval. The ranks,
// stat and region fields are fixed values.
QJsonObject personRecord(Account& a)
{
    // The promotion happens only here. Until a getPersonInfo call is made after 20 seconds, the
    // stored isGroup stays "2", and leaveGroup refuses.
    if (a.isGroup == QLatin1String("2") && QDateTime::currentMSecsSinceEpoch() - a.joinedAtMs >= kApprovalMs)
        a.isGroup = QStringLiteral("1");
    return { { QStringLiteral("attName"), QString() }, { QStringLiteral("chkStat"), a.chkStat },
        { QStringLiteral("mobile"), a.mobile }, { QStringLiteral("email"), a.email }, { QStringLiteral("qq"), a.qq },
        { QStringLiteral("isGroup"), a.isGroup }, { QStringLiteral("firstname"), a.firstname },
        { QStringLiteral("lastname"), a.lastname }, { QStringLiteral("pin"), a.pin },
        { QStringLiteral("reviewRank"), QStringLiteral("4") }, { QStringLiteral("serviceRank"), QStringLiteral("3") },
        { QStringLiteral("orgName"), a.orgName }, { QStringLiteral("auditStat"), a.auditStat },
        { QStringLiteral("stat"), QStringLiteral("0") }, { QStringLiteral("provDesc"), QStringLiteral("北京市") },
        { QStringLiteral("provCode"), QStringLiteral("110000") },
        { QStringLiteral("cityDesc"), QStringLiteral("北京市") },
        { QStringLiteral("cityCode"), QStringLiteral("110100") },
        { QStringLiteral("areaDesc"), QStringLiteral("朝阳区") },
        { QStringLiteral("areaCode"), QStringLiteral("110105") } };
}
} // namespace

ZT_SANDBOX_ROUTES(server)
{
    server.setHandler(QStringLiteral("getPersonInfo.json"), [](const RecordedRequest& r) {
        Account* account = state().byId(r.queryValue(QStringLiteral("userId")));
        if (!account)
            return plain(false, QStringLiteral("用户不存在"));
        const QJsonObject body { { QStringLiteral("code"), QStringLiteral("success") },
            { QStringLiteral("message"), QStringLiteral("查询成功") },
            { QStringLiteral("ztUserInfoModel"), personRecord(*account) } };
        // The reply is the compact JSON of code, message and the record.
        return CannedReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
    });

    // QQ and e-mail, or the real-name check when a number is sent.
    server.setHandler(QStringLiteral("updateUserInfo.json"), [](const RecordedRequest& r) {
        Account* account = state().byId(r.queryValue(QStringLiteral("userId")));
        if (!account)
            return plain(false, QStringLiteral("用户不存在"));
        // Sending the pin key at all, even with an empty value, takes the real-name path. An empty
        // pin then fails validIdentity.
        if (r.queryKeys().contains(QStringLiteral("pin"))) {
            // Only chkStat "2" counts as passed. A submission sets "1", so the user can submit
            // again while the check is pending.
            if (account->chkStat == QLatin1String("2"))
                return plain(false, QStringLiteral("您已通过实名认证"));
            const QString pin = r.queryValue(QStringLiteral("pin"));
            if (!validIdentity(pin))
                return plain(false, QStringLiteral("身份证号校验失败，请核对后重新提交"));
            // Both photos must already be stored under the user id followed by "/sfzz" and
            // "/sfzf".
            if (!state().pictures.contains(account->userId + QStringLiteral("/sfzz"))
                || !state().pictures.contains(account->userId + QStringLiteral("/sfzf")))
                return plain(false, QStringLiteral("请先上传身份证正反面照片"));
            // Names, birthday and sex are stored as sent, without checks.
            account->lastname = r.queryValue(QStringLiteral("lastname"));
            account->firstname = r.queryValue(QStringLiteral("firstname"));
            account->pin = pin;
            account->birthday = r.queryValue(QStringLiteral("birthday"));
            account->sex = r.queryValue(QStringLiteral("sex"));
            account->chkStat = QStringLiteral("1");
            return plain(true, QStringLiteral("实名认证已提交，请等待审核"));
        }
        // The optional group accepts an empty QQ, which clears it. Otherwise only 5 to 12 digits
        // pass.
        static const QRegularExpression qqForm(QStringLiteral("^(\\d{5,12})?$"));
        const QString qq = r.queryValue(QStringLiteral("qq"));
        if (!qqForm.match(qq).hasMatch())
            return plain(false, QStringLiteral("QQ号应为5到12位数字"));
        account->qq = qq;
        // The e-mail is stored unchecked, even when empty.
        account->email = r.queryValue(QStringLiteral("email"));
        return plain(true, QStringLiteral("个人信息修改成功"));
    });

    // Type "0" proves the current number, "1" moves the account to the new one.
    server.setHandler(QStringLiteral("verifyMobile.json"), [](const RecordedRequest& r) {
        const QString userId = r.queryValue(QStringLiteral("userId"));
        const QString mobile = r.queryValue(QStringLiteral("mobile"));
        Account* account = state().byId(userId);
        if (!account)
            return plain(false, QStringLiteral("用户不存在"));
        // Both steps require the sandbox SMS code before the type is looked at.
        if (r.queryValue(QStringLiteral("verify")) != Sandbox::kSmsCode)
            return plain(false, QStringLiteral("验证码错误"));
        // Only type "0" merely compares numbers. Any other value, including a missing one, changes
        // the number.
        if (r.queryValue(QStringLiteral("type")) == QLatin1String("0")) {
            if (account->mobile != mobile)
                return plain(false, QStringLiteral("手机号与账号不符"));
            return plain(true, QStringLiteral("验证通过，请输入新手机号"));
        }
        // Any false result from changeMobile is reported as a number already in use.
        if (!state().changeMobile(userId, mobile))
            return plain(false, QStringLiteral("该手机号已被使用"));
        return plain(true, QStringLiteral("手机号码修改成功"));
    });

    server.setHandler(QStringLiteral("queryGroup.json"), [](const RecordedRequest& r) {
        if (!state().byId(r.queryValue(QStringLiteral("userId"))))
            return plain(false, QStringLiteral("用户不存在"));
        // The organisation is looked up by its number, such as ZT001, not by its group id.
        const Organisation* o = organisation(r.queryValue(QStringLiteral("groupNo")), false);
        if (!o)
            return plain(false, QStringLiteral("未找到该机构，请核对机构账号（如 ZT001）"));
        const QJsonObject body { { QStringLiteral("code"), QStringLiteral("success") },
            { QStringLiteral("message"), QString::fromUtf8(o->name) },
            { QStringLiteral("groupId"), QString::fromUtf8(o->groupId) } };
        return CannedReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
    });

    server.setHandler(QStringLiteral("joinGroup.json"), [](const RecordedRequest& r) {
        Account* account = state().byId(r.queryValue(QStringLiteral("userId")));
        // Joining matches the groupId returned by queryGroup.
        const Organisation* o = organisation(r.queryValue(QStringLiteral("groupId")), true);
        // An unknown user and an unknown group get the same refusal.
        if (!account || !o)
            return plain(false, QStringLiteral("机构不存在"));
        // Only accounts whose auditStat is "0" may join.
        if (account->auditStat != QLatin1String("0"))
            return plain(false, QStringLiteral("请先加盟服务"));
        if (account->isGroup == QLatin1String("1") || account->isGroup == QLatin1String("2"))
            return plain(false, QStringLiteral("您已加入机构或申请正在审批"));
        account->isGroup = QStringLiteral("2");
        account->orgName = QString::fromUtf8(o->name);
        // This timestamp starts the 20-second wait that personRecord checks.
        account->joinedAtMs = QDateTime::currentMSecsSinceEpoch();
        return plain(true, QStringLiteral("申请已提交，请等待机构审批"));
    });

    server.setHandler(QStringLiteral("leaveGroup.json"), [](const RecordedRequest& r) {
        Account* account = state().byId(r.queryValue(QStringLiteral("userId")));
        if (!account)
            return plain(false, QStringLiteral("用户不存在"));
        // A pending membership ("2") is refused as well, so the user can leave only after the
        // approval has been read.
        if (account->isGroup != QLatin1String("1"))
            return plain(false, QStringLiteral("您尚未加入机构"));
        account->isGroup = QStringLiteral("0");
        // joinedAtMs is left as it is; the next join overwrites it.
        account->orgName.clear();
        return plain(true, QStringLiteral("已退出机构"));
    });
}
