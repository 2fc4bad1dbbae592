#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One region row (province, city or district).
struct AreaCodeModel {
    Field areaCode;
    Field areaName;
    Field cityName;
    Field fullDesc;
    Field parentCode;
    Field provCode;
    Field provName;
    Field provShort;

    static std::span<const FieldSpec<AreaCodeModel>> fieldSpecs();

    bool operator==(const AreaCodeModel&) const = default;
};
Q_DECLARE_METATYPE(AreaCodeModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(AreaCodeModel, Q_RELOCATABLE_TYPE);
