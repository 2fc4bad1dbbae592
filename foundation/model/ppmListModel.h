#pragma once

#include "foundation/model/ModelFields.h"
#include "foundation/model/pdProblemOptionsListModel.h"

#include <QList>
#include <QMetaType>
#include <span>

// One exam question (`pdProblem`) with its options.
struct ppmListModel {
    Field ppmListId; // JSON "id"
    Field answer; // the correct option
    Field crtTime;
    Field isMandatory;
    Field isValid;
    Field operId;
    Field paperType;
    Field question;
    Field serviceId;
    Field paperClass; // exam subject
    Field title; // question text
    Field myAnswer; // the option the assessor chose
    int checkedId = 0; // the chosen option, 0 when none (set on the device)
    QList<pdProblemOptionsListModel> answerArray; // the question's `pdProblemOptionsList`, in reply order

    static std::span<const FieldSpec<ppmListModel>> fieldSpecs();

    bool operator==(const ppmListModel&) const = default;
};
Q_DECLARE_METATYPE(ppmListModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(ppmListModel, Q_RELOCATABLE_TYPE);
