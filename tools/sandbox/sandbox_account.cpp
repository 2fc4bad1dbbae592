// Sandbox routes of sign-in, registration, passwords, the busy switch and
// photo uploads. State lives for the life of the sandbox process. SMS codes are
// printed on the sandbox's console, never the query strings.
#include "foundation/util/DES3Util.h"
#include "foundation/util/MyMD5.h"
#include "tools/sandbox/SandboxAccounts.h"
#include "tools/sandbox/SandboxRoutes.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using Sandbox::Account;
using Sandbox::plain;
using Sandbox::state;

namespace
{
const QString kSmsCode = Sandbox::kSmsCode;

QJsonObject userRecord(const Account& a)
{
    return { { QStringLiteral("id"), a.userId }, { QStringLiteral("loginName"), a.mobile },
        { QStringLiteral("loginPwd"), a.loginDigest }, { QStringLiteral("mobile"), a.mobile },
        { QStringLiteral("acStat"), QStringLiteral("0") }, { QStringLiteral("chkStat"), a.chkStat },
        { QStringLiteral("stat"), QStringLiteral("0") }, { QStringLiteral("userType"), QStringLiteral("1") },
        { QStringLiteral("isGroup"), a.isGroup }, { QStringLiteral("auditStat"), a.auditStat },
        { QStringLiteral("idBusy"), a.idBusy }, { QStringLiteral("payPwd"), a.payDigest },
        { QStringLiteral("lastname"), a.lastname }, { QStringLiteral("firstname"), a.firstname },
        { QStringLiteral("qq"), a.qq }, { QStringLiteral("email"), a.email } };
}

bool checkCode(const RecordedRequest& r)
{
    return r.queryValue(QStringLiteral("verify")) == kSmsCode;
}
} // namespace

// Each handler below is keyed by its operation name and reads the request's query values (or, for
// uploads, its body), replying with plain() unless it needs extra fields.
ZT_SANDBOX_ROUTES(server)
{
    // The user name is looked up as a mobile number, and the password query value must equal the
    // stored login digest exactly. An unknown number and a wrong password get the same refusal.
    server.setHandler(QStringLiteral("login.json"), [](const RecordedRequest& r) {
        const auto it = state().byMobile.constFind(r.queryValue(QStringLiteral("userName")));
        if (it == state().byMobile.constEnd() || it->loginDigest != r.queryValue(QStringLiteral("password")))
            return plain(false, QStringLiteral("用户名或密码错误"));
        // Built by hand rather than with plain() because the success reply also carries the ztUser
        // record.
        const QJsonObject body { { QStringLiteral("code"), QStringLiteral("success") },
            { QStringLiteral("message"), QStringLiteral("登录成功") }, { QStringLiteral("ztUser"), userRecord(*it) } };
        return CannedReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
    });

    // With type "0" a number already registered is refused, and with type "1" a number not yet
    // registered is refused. Any other type sends the code without checking the number.
    server.setHandler(QStringLiteral("getVerify.json"), [](const RecordedRequest& r) {
        const QString mobile = r.queryValue(QStringLiteral("mobile"));
        const bool known = state().byMobile.contains(mobile);
        if (r.queryValue(QStringLiteral("type")) == QLatin1String("0") && known)
            return plain(false, QStringLiteral("该手机号已注册"));
        if (r.queryValue(QStringLiteral("type")) == QLatin1String("1") && !known)
            return plain(false, QStringLiteral("该手机号未注册"));
        // Only the first three and last four digits reach the console, so 12345678901 prints as
        // 123****8901. The code printed is always the same fixed one.
        QTextStream(stdout) << "sandbox: SMS code for " << mobile.left(3) << "****" << mobile.right(4) << " is "
                            << kSmsCode << Qt::endl;
        return plain(true, QStringLiteral("验证码已发送"));
    });

    // The checks run in this order: the number must be new, the code must match, and the password
    // must decrypt. A refused request leaves state() untouched.
    server.setHandler(QStringLiteral("regist.json"), [](const RecordedRequest& r) {
        const QString mobile = r.queryValue(QStringLiteral("mobile"));
        if (state().byMobile.contains(mobile))
            return plain(false, QStringLiteral("该手机号已注册"));
        if (!checkCode(r))
            return plain(false, QStringLiteral("验证码错误"));
        const auto password = DES3Util::decrypt(r.queryValue(QStringLiteral("password")));
        if (!password)
            return plain(false, QStringLiteral("密码无法识别"));
        Account account;
        // The account takes the counter's current value and the counter moves on, so ids are
        // consecutive in registration order.
        account.userId = QString::number(state().nextId++);
        account.mobile = mobile;
        // The sign-in digest of the decrypted password is stored, which is the value login.json
        // compares against.
        account.loginDigest = MyMD5::signInDigest(*password);
        account.auditStat = QStringLiteral("1");
        // Other fields keep Account's defaults. This account's user record at login therefore
        // differs from a seeded account's only where those defaults differ.
        state().byMobile.insert(mobile, account);
        return plain(true, QStringLiteral("注册成功，请登录"));
    });

    // find() rather than constFind() is used because the matching account is changed in place
    // below.
    server.setHandler(QStringLiteral("findLosePassword.json"), [](const RecordedRequest& r) {
        const auto it = state().byMobile.find(r.queryValue(QStringLiteral("mobile")));
        if (it == state().byMobile.end())
            return plain(false, QStringLiteral("该手机号未注册"));
        if (!checkCode(r))
            return plain(false, QStringLiteral("验证码错误"));
        const auto password = DES3Util::decrypt(r.queryValue(QStringLiteral("password")));
        if (!password)
            return plain(false, QStringLiteral("密码无法识别"));
        // Type "1" resets the pay password through tradeDigest. Any other type, including a
        // missing one, resets the login password.
        if (r.queryValue(QStringLiteral("type")) == QLatin1String("1"))
            it->payDigest = MyMD5::tradeDigest(*password);
        else
            it->loginDigest = MyMD5::signInDigest(*password);
        return plain(true, QStringLiteral("密码重置成功"));
    });

    server.setHandler(QStringLiteral("modifyPassword.json"), [](const RecordedRequest& r) {
        Account* account = state().byId(r.queryValue(QStringLiteral("userId")));
        if (!account)
            return plain(false, QStringLiteral("用户不存在"));
        // Unlike registration and reset, this value is stored exactly as sent, without decrypting
        // or digesting it. Login then compares against it as given.
        const QString digest = r.queryValue(QStringLiteral("password"));
        if (r.queryValue(QStringLiteral("type")) == QLatin1String("1"))
            account->payDigest = digest;
        else
            account->loginDigest = digest;
        return plain(true, QStringLiteral("密码修改成功"));
    });

    server.setHandler(QStringLiteral("setServiceStat.json"), [](const RecordedRequest& r) {
        Account* account = state().byId(r.queryValue(QStringLiteral("userId")));
        const QString value = r.queryValue(QStringLiteral("isService"));
        // Only "0" and "1" are accepted. The value goes into idBusy, which the next login returns
        // in the user record.
        if (!account || (value != QLatin1String("0") && value != QLatin1String("1")))
            return plain(false, QStringLiteral("状态修改失败"));
        account->idBusy = value;
        return plain(true, value == QLatin1String("1") ? QStringLiteral("已置忙") : QStringLiteral("已取消置忙"));
    });

    server.setHandler(QStringLiteral("upLoadImg.json"), [](const RecordedRequest& r) {
        // These fields come from a JSON body, not the query. A body that is not a JSON object
        // yields empty fields, and an empty type or empty decoded content is refused.
        const QJsonObject record = QJsonDocument::fromJson(r.body).object();
        const QString userId = record.value(QStringLiteral("userId")).toString();
        const QString type = record.value(QStringLiteral("type")).toString();
        const QByteArray bytes
            = QByteArray::fromBase64(record.value(QStringLiteral("fileContent")).toString().toLatin1());
        if (!state().byId(userId) || type.isEmpty() || bytes.isEmpty())
            return plain(false, QStringLiteral("上传失败"));
        // The picture is keyed by user id and type, for example "1000001/2", so a second upload of
        // the same type replaces the first.
        state().pictures.insert(userId + QLatin1Char('/') + type, bytes);
        return plain(true, QStringLiteral("上传成功"));
    });
}
