#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One work-history entry; also built on the device by the work-history editor.
struct cpeListModel {
    Field company;
    Field endTime;
    Field cpeListID; // JSON "id"
    Field serviceId;
    Field startTime;
    Field userId;

    static std::span<const FieldSpec<cpeListModel>> fieldSpecs();

    bool operator==(const cpeListModel&) const = default;
};
Q_DECLARE_METATYPE(cpeListModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(cpeListModel, Q_RELOCATABLE_TYPE);
