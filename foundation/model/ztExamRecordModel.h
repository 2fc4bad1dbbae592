#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// The assessor's exam record (`ztExamRecord`).
struct ztExamRecordModel {
    Field examCount;
    Field examTime;
    Field score;
    Field subjectName1;
    Field subjectName2;
    Field subjectName3;
    Field subjectScore1;
    Field subjectScore2;
    Field subjectScore3;

    static std::span<const FieldSpec<ztExamRecordModel>> fieldSpecs();

    bool operator==(const ztExamRecordModel&) const = default;
};
Q_DECLARE_METATYPE(ztExamRecordModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(ztExamRecordModel, Q_RELOCATABLE_TYPE);
