#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One reviewed order.
struct OrderNoModel {
    Field orderNoID; // JSON "id"
    Field orderNo;

    static std::span<const FieldSpec<OrderNoModel>> fieldSpecs();

    bool operator==(const OrderNoModel&) const = default;
};
Q_DECLARE_METATYPE(OrderNoModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(OrderNoModel, Q_RELOCATABLE_TYPE);
