#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One row of review counts for one review class.
struct CreditModel {
    Field countNum;
    Field mowYearNum;
    Field oneMonthNum;
    Field reviewClass;
    Field threeMonthNum;

    static std::span<const FieldSpec<CreditModel>> fieldSpecs();

    bool operator==(const CreditModel&) const = default;
};
Q_DECLARE_METATYPE(CreditModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(CreditModel, Q_RELOCATABLE_TYPE);
