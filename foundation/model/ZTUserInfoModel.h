#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// The personal-information record (`ztUserInfoModel`).
struct ZTUserInfoModel {
    Field attName; // file name of the stored avatar picture
    Field chkStat; // real-name check state
    Field iconUrl;
    Field mobile;
    Field email;
    Field qq;
    Field isGroup; // organisation membership flag
    Field firstname; // given name
    Field lastname; // surname
    Field pin; // identity-card number
    Field reviewRank;
    Field serviceRank;
    Field orgName;
    Field auditStat;
    Field isService; // declared; never filled
    Field stat;
    Field provDesc;
    Field provCode;
    Field cityCode;
    Field cityDesc;
    Field areaCode;
    Field areaDesc;
    Field code; // declared; the reply leaves it absent
    Field message; // declared; the reply leaves it absent

    static std::span<const FieldSpec<ZTUserInfoModel>> fieldSpecs();

    bool operator==(const ZTUserInfoModel&) const = default;
};
Q_DECLARE_METATYPE(ZTUserInfoModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(ZTUserInfoModel, Q_RELOCATABLE_TYPE);
