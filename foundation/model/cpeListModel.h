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
