#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One study file.
struct LeaningModel {
    Field downloadLevel;
    Field fileDesc; // article text, as HTML
    Field fileName;
    Field fileStyle;
    Field fileText;
    Field fileType;
    Field Leaningid; // JSON "id"
    Field operId;
    Field serviceId;
    Field isDownload;
    Field fileUrl;
    Field fileConn;

    static std::span<const FieldSpec<LeaningModel>> fieldSpecs();

    bool operator==(const LeaningModel&) const = default;
};
Q_DECLARE_METATYPE(LeaningModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(LeaningModel, Q_RELOCATABLE_TYPE);
