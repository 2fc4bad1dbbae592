#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// The joining state (`applyServiceInfo`); its message comes from inside that record.
struct ApplyServiceStateModel {
    Field serviceStat;
    Field chkStat;
    Field qualificationStat;
    Field isExam;
    Field maxExamId;
    Field examCount;
    Field auditDesc;
    Field score;
    Field code; // declared; the reply leaves it absent
    Field message;

    static std::span<const FieldSpec<ApplyServiceStateModel>> fieldSpecs();

    bool operator==(const ApplyServiceStateModel&) const = default;
};
Q_DECLARE_METATYPE(ApplyServiceStateModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(ApplyServiceStateModel, Q_RELOCATABLE_TYPE);
