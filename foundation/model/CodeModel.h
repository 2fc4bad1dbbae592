#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// The reply of every plain action.
struct CodeModel {
    Field code;
    Field message;

    static std::span<const FieldSpec<CodeModel>> fieldSpecs();
    bool isSuccess() const { return code == "success"; }

    bool operator==(const CodeModel&) const = default;
};
Q_DECLARE_METATYPE(CodeModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(CodeModel, Q_RELOCATABLE_TYPE);
