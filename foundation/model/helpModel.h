#pragma once

#include "foundation/model/ModelFields.h"

#include <QMetaType>
#include <span>

// One help question.
struct helpModel {
    Field content; // the answer, as HTML
    Field crtTime;
    Field ID; // JSON "id"
    Field isShow;
    Field noticeType;
    Field operId;
    Field origion;
    Field noticeTitle;

    static std::span<const FieldSpec<helpModel>> fieldSpecs();

    bool operator==(const helpModel&) const = default;
};
Q_DECLARE_METATYPE(helpModel)
// Fields and lists move by a plain copy of their bytes.
Q_DECLARE_TYPEINFO(helpModel, Q_RELOCATABLE_TYPE);
