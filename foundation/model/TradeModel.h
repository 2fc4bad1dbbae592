#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One trade of the account.
struct TradeModel {
    Field balanceType;
    Field balanceid; // JSON "id"
    Field operId;
    Field operTime;
    Field totalMoney;
    Field tradeId;
    Field tradeMoney;
    Field tradeSeq;
    Field tradeStat;
    Field tradeTime;
    Field tradeType;
    Field userId;
    Field note;

    static std::span<const FieldSpec<TradeModel>> fieldSpecs();

    bool operator==(const TradeModel&) const = default;
};
Q_DECLARE_METATYPE(TradeModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(TradeModel, Q_RELOCATABLE_TYPE);
