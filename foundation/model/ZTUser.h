#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

class KeyedArchive;

// The signed-in user.
struct ZTUser {
    Field acStat;
    Field chkStat;
    Field userId; // JSON "id"
    Field loginName;
    Field loginPwd; // salted digest of the sign-in password
    Field mobile;
    Field origin;
    Field stat;
    Field userType;
    Field visitCount;
    Field attName; // set on the device after an avatar upload
    Field qq;
    Field email;
    Field isGroup;
    Field auditStat;
    Field idBusy;
    Field payPwd; // digest of the trade password
    Field firstname;
    Field lastname;
    Field code; // top level of the sign-in reply
    Field message; // top level of the sign-in reply

    // Fields of the `ztUser` record, in declaration order (code and message
    // come from the reply's top level; attName from the device).
    static std::span<const FieldSpec<ZTUser>> fieldSpecs();
    // Archive keys in their fixed order.
    static const QStringList& archiveKeys();

    // The archive form; digests are left out when `withDigests` is false.
    KeyedArchive toArchive(bool withDigests) const;
    static ZTUser fromArchive(const KeyedArchive& archive);

    bool operator==(const ZTUser&) const = default;
};
Q_DECLARE_METATYPE(ZTUser)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(ZTUser, Q_RELOCATABLE_TYPE);
