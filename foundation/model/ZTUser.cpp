/*
 * Describes ZTUser two ways. fieldSpecs maps members to keys of the sign-in record, and kArchive
 * fixes the keys and order of the archive UsersTool writes. toArchive and fromArchive hand
 * kArchive to the shared archive helpers, and archiveKeys exposes the same keys as strings.
 * toArchive's filter drops the two digest members unless it is asked for them.
 */
#include "foundation/model/ZTUser.h"

#include "foundation/model/ArchiveFields.h"

namespace
{
// Keys are the member names, so userId is archived as "userId", not the reply's "id"; code and
// message sit before attName here and payPwd is last.
const ArchiveSlot<ZTUser> kArchive[] = {
    { "acStat", &ZTUser::acStat },
    { "chkStat", &ZTUser::chkStat },
    { "userId", &ZTUser::userId },
    { "loginName", &ZTUser::loginName },
    { "loginPwd", &ZTUser::loginPwd },
    { "mobile", &ZTUser::mobile },
    { "origin", &ZTUser::origin },
    { "stat", &ZTUser::stat },
    { "userType", &ZTUser::userType },
    { "visitCount", &ZTUser::visitCount },
    { "code", &ZTUser::code },
    { "message", &ZTUser::message },
    { "attName", &ZTUser::attName },
    { "qq", &ZTUser::qq },
    { "email", &ZTUser::email },
    { "isGroup", &ZTUser::isGroup },
    { "auditStat", &ZTUser::auditStat },
    { "idBusy", &ZTUser::idBusy },
    { "firstname", &ZTUser::firstname },
    { "lastname", &ZTUser::lastname },
    { "payPwd", &ZTUser::payPwd },
};

// Compares member pointers, not values, so only loginPwd and payPwd count as digests, even when
// either is empty.
bool isDigest(Field ZTUser::*member)
{
    return member == &ZTUser::loginPwd || member == &ZTUser::payPwd;
}
} // namespace

std::span<const FieldSpec<ZTUser>> ZTUser::fieldSpecs()
{
    // A null key marks the members not read from the ztUser record: attName, code and message.
    static const FieldSpec<ZTUser> specs[] = {
        { "acStat", "acStat", &ZTUser::acStat },
        { "chkStat", "chkStat", &ZTUser::chkStat },
        { "userId", "id", &ZTUser::userId },
        { "loginName", "loginName", &ZTUser::loginName },
        { "loginPwd", "loginPwd", &ZTUser::loginPwd },
        { "mobile", "mobile", &ZTUser::mobile },
        { "origin", "origin", &ZTUser::origin },
        { "stat", "stat", &ZTUser::stat },
        { "userType", "userType", &ZTUser::userType },
        { "visitCount", "visitCount", &ZTUser::visitCount },
        { "attName", nullptr, &ZTUser::attName },
        { "qq", "qq", &ZTUser::qq },
        { "email", "email", &ZTUser::email },
        { "isGroup", "isGroup", &ZTUser::isGroup },
        { "auditStat", "auditStat", &ZTUser::auditStat },
        { "idBusy", "idBusy", &ZTUser::idBusy },
        { "payPwd", "payPwd", &ZTUser::payPwd },
        { "firstname", "firstname", &ZTUser::firstname },
        { "lastname", "lastname", &ZTUser::lastname },
        { "code", nullptr, &ZTUser::code },
        { "message", nullptr, &ZTUser::message },
    };
    return specs;
}

const QStringList& ZTUser::archiveKeys()
{
    // Built once by an immediately invoked lambda, giving the 21 keys in kArchive's order.
    static const QStringList keys = [] {
        QStringList out;
        for (const ArchiveSlot<ZTUser>& slot : kArchive)
            out << QString::fromLatin1(slot.key);
        return out;
    }();
    return keys;
}

KeyedArchive ZTUser::toArchive(bool withDigests) const
{
    // Keeps a member when digests are wanted or it is not a digest; with false, loginPwd and
    // payPwd are skipped and the other 19 slots remain.
    return archiveFields<ZTUser>(
        *this, kArchive, [withDigests](Field ZTUser::*member) { return withDigests || !isDigest(member); });
}

ZTUser ZTUser::fromArchive(const KeyedArchive& archive)
{
    return modelFromArchive<ZTUser>(archive, kArchive);
}
