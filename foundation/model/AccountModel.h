#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// The account summary (`myAccount`).
struct AccountModel {
    Field acStat;
    Field availableMoney;
    Field bank;
    Field bankChkStat;
    Field bankNo;
    Field bondMoney;
    Field expend;
    Field firstname; // given name
    Field income;
    Field lastname; // surname
    Field userMoney;
    Field branch;

    static std::span<const FieldSpec<AccountModel>> fieldSpecs();

    bool operator==(const AccountModel&) const = default;
};
Q_DECLARE_METATYPE(AccountModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(AccountModel, Q_RELOCATABLE_TYPE);
