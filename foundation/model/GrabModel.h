#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One order row of the order lists.
struct GrabModel {
    Field dealStat; // order status code "00" to "09"
    Field linkMan;
    Field linkTel;
    Field sendTime;
    Field subjectName;
    Field orderId; // JSON "id"
    Field orderNo;
    Field workAddress;
    Field fmHandoutId;
    Field mileage;
    Field baseMoney;
    Field buyerUserId;
    Field travelMoney;
    Field carNo;
    Field caseNo;
    Field serviceMoney;
    Field reapMoney;
    Field buyerMobile;
    Field isAlow;
    Field sellerUserame;
    Field orderType;
    Field orGName;
    Field type; // declared; never filled

    static std::span<const FieldSpec<GrabModel>> fieldSpecs();

    bool operator==(const GrabModel&) const = default;
};
Q_DECLARE_METATYPE(GrabModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(GrabModel, Q_RELOCATABLE_TYPE);
