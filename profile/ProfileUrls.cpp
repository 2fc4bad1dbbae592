/*
 * Builds the profile request URLs on RequestUrl::service, each operation with its own query keys.
 * The organisation operations go through withLeadingAmpersand, which appends "?&" and the encoded
 * query itself instead of passing the pairs to service. saveContact and realName both target
 * updateUserInfo.json, each with a different set of fields.
 */
#include "profile/ProfileUrls.h"

#include "foundation/net/RequestUrl.h"

namespace ProfileUrls
{
namespace
{
QString withLeadingAmpersand(const QString& operation, const RequestUrl::Query& query)
{
    // The query string is appended after a literal "?&" rather than handed to service, so the URL
    // keeps the empty first parameter.
    return RequestUrl::service(operation) + QStringLiteral("?&") + RequestUrl::queryString(query);
}
} // namespace

QString personInfo(const QString& userId)
{
    return RequestUrl::service(QStringLiteral("getPersonInfo.json"), { { QStringLiteral("userId"), userId } });
}

QString saveContact(const QString& userId, const QString& qq, const QString& email)
{
    // Only the contact fields go out here; the real-name fields reach the same operation through
    // realName.
    return RequestUrl::service(QStringLiteral("updateUserInfo.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("qq"), qq }, { QStringLiteral("email"), email } });
}

QString smsCode(const QString& mobile, const QString& type)
{
    return RequestUrl::service(
        QStringLiteral("getVerify.json"), { { QStringLiteral("mobile"), mobile }, { QStringLiteral("type"), type } });
}

QString verifyMobile(const QString& userId, const QString& mobile, const QString& verify, const QString& type)
{
    // The code is sent back together with the number it was sent to, and type must name which of
    // the two numbers that is.
    return RequestUrl::service(QStringLiteral("verifyMobile.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("mobile"), mobile },
            { QStringLiteral("verify"), verify }, { QStringLiteral("type"), type } });
}

QString leaveGroup(const QString& userId)
{
    return withLeadingAmpersand(QStringLiteral("leaveGroup.json"), { { QStringLiteral("userId"), userId } });
}

QString queryGroup(const QString& userId, const QString& groupNo)
{
    return withLeadingAmpersand(QStringLiteral("queryGroup.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("groupNo"), groupNo } });
}

QString joinGroup(const QString& userId, const QString& groupId)
{
    return withLeadingAmpersand(QStringLiteral("joinGroup.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("groupId"), groupId } });
}

QString realName(const QString& userId, const QString& firstname, const QString& lastname, const QString& pin,
    const QString& birthday, const QString& sex)
{
    // Birthday and sex come in from the caller already worked out; this builder derives nothing
    // from pin.
    return RequestUrl::service(QStringLiteral("updateUserInfo.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("firstname"), firstname },
            { QStringLiteral("lastname"), lastname }, { QStringLiteral("pin"), pin },
            { QStringLiteral("birthday"), birthday }, { QStringLiteral("sex"), sex } });
}
} // namespace ProfileUrls
