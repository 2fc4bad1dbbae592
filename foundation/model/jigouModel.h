#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// The organisation lookup, read from the reply's top level.
struct jigouModel {
    Field code;
    Field message;
    Field groupId; // sent when joining the organisation

    static std::span<const FieldSpec<jigouModel>> fieldSpecs();

    bool operator==(const jigouModel&) const = default;
};
Q_DECLARE_METATYPE(jigouModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(jigouModel, Q_RELOCATABLE_TYPE);
