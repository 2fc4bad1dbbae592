#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One answer option of an exam question.
struct pdProblemOptionsListModel {
    Field pdProblemOptionsListId; // JSON "id"
    Field optionContent;
    Field optionNo; // option label
    Field problemId;
    Field serviceId;

    static std::span<const FieldSpec<pdProblemOptionsListModel>> fieldSpecs();

    bool operator==(const pdProblemOptionsListModel&) const = default;
};
Q_DECLARE_METATYPE(pdProblemOptionsListModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(pdProblemOptionsListModel, Q_RELOCATABLE_TYPE);
