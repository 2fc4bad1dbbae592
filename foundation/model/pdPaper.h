#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// The exam paper's scoring rules (`pdPaper`).
struct pdPaper {
    Field paperId; // JSON "id"
    Field isValid;
    Field juniorCount;
    Field juniorScore;
    Field mustCount;
    Field mustScore;
    Field passScore;
    Field primaryCount;
    Field primaryScore;
    Field seniorCount;
    Field senoirScore;
    Field totalScore;

    static std::span<const FieldSpec<pdPaper>> fieldSpecs();

    bool operator==(const pdPaper&) const = default;
};
Q_DECLARE_METATYPE(pdPaper)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(pdPaper, Q_RELOCATABLE_TYPE);
