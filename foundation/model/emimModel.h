#pragma once

#include "foundation/model/ModelFields.h"
#include "foundation/model/cpeListModel.h"

#include <QList>
#include <QMetaType>
#include <span>

// The employment data (`emim`) with its work history.
struct emimModel {
    Field valetNo; // certificate number
    Field areaCode;
    Field areaDesc;
    Field cityCode;
    Field cityDesc;
    Field dirverNo;
    Field education; // education code
    Field major;
    Field provCode;
    Field provDesc;
    Field school;
    Field userId;
    Field recommendName;
    Field recommendMobile;
    QList<cpeListModel> cpArray; // the `cpeList` inside the record, in reply order; empty when it has none

    static std::span<const FieldSpec<emimModel>> fieldSpecs();

    bool operator==(const emimModel&) const = default;
};
Q_DECLARE_METATYPE(emimModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(emimModel, Q_RELOCATABLE_TYPE);
