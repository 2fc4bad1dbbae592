#pragma once

#include "Field.h"

#include <QJsonObject>
#include <QJsonValue>

#include <initializer_list>

// One field of a reply model: its name, the JSON key it is read from (none
// for fields the device sets itself) and the member that holds it.
template <class M> struct FieldSpec {
    const char* name;
    const char* jsonKey;
    Field M::*member;
};

// The text of a JSON value by the reading rules: a string unchanged, a number
// as its digits (integers in full, others in their shortest form), a boolean
// as "1" or "0"; missing, null, arrays and objects are absent.
Field jsonText(const QJsonValue& value);

template <class M> void readFields(M& model, const QJsonObject& object)
{
    for (const FieldSpec<M>& spec : M::fieldSpecs()) {
        if (spec.jsonKey)
            model.*(spec.member) = jsonText(object.value(QLatin1String(spec.jsonKey)));
    }
}

template <class M> M modelFrom(const QJsonObject& object)
{
    M model;
    readFields(model, object);
    return model;
}

template <class M> M modelFrom(const QJsonValue& value)
{
    return modelFrom<M>(value.toObject());
}
