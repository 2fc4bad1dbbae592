#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

class KeyedArchive;

// The version record: the server's reply to the version check, or the app's
// own version kept by the version store.
struct versionCodeModel {
    Field message; // top level
    Field code; // top level
    Field versionId; // inside `versionInfo`
    Field versionCode;
    Field versionContent;
    Field versionDate;
    Field versionUrl;

    // Fields of the `versionInfo` record.
    static std::span<const FieldSpec<versionCodeModel>> fieldSpecs();

    // The archived form: five keys; code and message are not kept.
    KeyedArchive encode() const;
    static versionCodeModel decode(const KeyedArchive& archive);

    bool operator==(const versionCodeModel&) const = default;
};
Q_DECLARE_METATYPE(versionCodeModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(versionCodeModel, Q_RELOCATABLE_TYPE);
