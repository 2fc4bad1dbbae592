#pragma once

#include "foundation/model/Field.h"
#include "foundation/net/ReplyParsers.h"

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

inline void PrintTo(const Field& field, std::ostream* os)
{
    if (field.isAbsent())
        *os << "<absent>";
    else
        *os << '"' << field.text().toStdString() << '"';
}

// The result as a T, failing the test when the result is missing or of
// another kind.
template <class T> T resultAs(const std::optional<QVariant>& result)
{
    if (!result) {
        ADD_FAILURE() << "no result";
        return T();
    }
    if (result->metaType() != QMetaType::fromType<T>()) {
        ADD_FAILURE() << "result is a " << result->metaType().name() << ", expected "
                      << QMetaType::fromType<T>().name();
        return T();
    }
    return result->value<T>();
}

// The list under `key` of a keyed record, failing the test when it is
// missing or of another kind.
template <class M> QList<M> listAt(const QVariantMap& record, const QString& key = ReplyParsers::kArray)
{
    if (!record.contains(key)) {
        ADD_FAILURE() << "no \"" << key.toStdString() << "\" in the record";
        return {};
    }
    return resultAs<QList<M>>(record.value(key));
}
