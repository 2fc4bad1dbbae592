#pragma once

#include <QString>

// The request URLs of the personal-information screen, the mobile-number
// change, organisation membership and the real-name check. Every value is
// percent-encoded on its own by the shared builder.
namespace ProfileUrls
{
// Request types.
inline constexpr int kPersonInfoType = 10;
inline constexpr int kSmsCodeType = 3;
inline constexpr int kPlainType = 11;
inline constexpr int kUpdateType = 12;
inline constexpr int kGroupLookupType = 500;

QString personInfo(const QString& userId);
QString saveContact(const QString& userId, const QString& qq, const QString& email);
// `type` "1": a code to the current number, "0": to the new one.
QString smsCode(const QString& mobile, const QString& type);
// `type` "0": the current number, "1": the new one.
QString verifyMobile(const QString& userId, const QString& mobile, const QString& verify, const QString& type);
// The organisation operations begin their query with "?&", which the server
// has always been sent.
QString leaveGroup(const QString& userId);
QString queryGroup(const QString& userId, const QString& groupNo);
QString joinGroup(const QString& userId, const QString& groupId);
QString realName(const QString& userId, const QString& firstname, const QString& lastname, const QString& pin,
    const QString& birthday, const QString& sex);
} // namespace ProfileUrls
