#pragma once

#include "foundation/model/Field.h"

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <algorithm>
#include <span>
#include <vector>

// One field of a reply model: its name, the JSON key it is read from (none
// for fields the device sets itself) and the member that holds it.
template <class M> struct FieldSpec {
    const char* name;
    const char* jsonKey;
    Field M::*member;
};

// The text of a value by the reading rules: a string unchanged, a number as
// its digits (integers in full, others in their shortest form), a boolean as
// "1" or "0"; missing, null, arrays and objects are absent.
Field jsonText(const QJsonValue& value);
// The same for the CBOR form in which Qt holds parsed JSON.
Field cborText(const QCborValue& value);

// The top-level object of a reply body; anything else (not JSON, an array, an
// HTML page) reads as an empty object. Numbers that a double would round
// (long integers, decimals) keep the text the server sent.
QJsonObject replyObject(const QByteArray& body);

// Reads the keyed fields of a table from JSON objects: each field takes its
// key's value, a missing key leaves it absent. Built once for a whole list:
// keys are compared without being copied, and each row is expected to list
// its keys like the row before (Qt keeps them sorted), with a scan as the
// fallback.
template <class M> class FieldReader
{
public:
    explicit FieldReader(std::span<const FieldSpec<M>> specs)
    {
        for (const FieldSpec<M>& spec : specs) {
            if (spec.jsonKey) {
                const QLatin1String name(spec.jsonKey);
                m_fields.push_back({ name, spec.member, QCborValue(name) });
            }
        }
        std::sort(m_fields.begin(), m_fields.end(), [](const Keyed& a, const Keyed& b) { return a.name < b.name; });
    }

    // Every keyed field takes its key's value; a missing key clears it.
    void read(M& model, const QJsonObject& object) const
    {
        static const Field absent;
        for (const Keyed& field : m_fields)
            model.*(field.member) = absent;
        fill(model, object);
    }

    // Sets the fields whose keys the object holds, leaving the others as they
    // are; enough for a model fresh from its constructor.
    void fill(M& model, const QJsonObject& object) const
    {
        const QCborMap map = QCborMap::fromJsonObject(object);
        size_t next = 0;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const size_t found = indexOf(it.key(), next);
            if (found == m_fields.size())
                continue;
            model.*(m_fields[found].member) = cborText(it.value());
            next = found + 1;
        }
    }

private:
    struct Keyed {
        QLatin1String name;
        Field M::*member;
        QCborValue key;
    };

    size_t indexOf(const QCborValue& key, size_t hint) const
    {
        if (hint < m_fields.size() && m_fields[hint].key == key)
            return hint;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].key == key)
                return i;
        }
        return m_fields.size();
    }

    std::vector<Keyed> m_fields;
};

// Sets the fields of `specs` that have a JSON key; the others stay as they are.
template <class M> void readFields(M& model, const QJsonObject& object, std::span<const FieldSpec<M>> specs)
{
    FieldReader<M>(specs).read(model, object);
}

template <class M> void readFields(M& model, const QJsonObject& object)
{
    readFields(model, object, M::fieldSpecs());
}

template <class M> M modelFrom(const QJsonObject& object)
{
    M model;
    FieldReader<M>(M::fieldSpecs()).fill(model, object);
    return model;
}

// A value that is not an object gives a model with every field absent.
template <class M> M modelFrom(const QJsonValue& value)
{
    return modelFrom<M>(value.toObject());
}

// A record under `recordKey` plus the envelope's top-level code and message.
template <class M> M modelWithEnvelope(const QJsonObject& top, const char* recordKey)
{
    M model = modelFrom<M>(top.value(QLatin1String(recordKey)));
    model.code = jsonText(top.value(QLatin1String("code")));
    model.message = jsonText(top.value(QLatin1String("message")));
    return model;
}

// One model per element, in order; a value that is not an array gives an
// empty list and an element that is not an object a model with every field
// absent.
template <class M> QList<M> listFrom(const QJsonValue& value, std::span<const FieldSpec<M>> specs)
{
    const QJsonArray array = value.toArray();
    QList<M> list;
    if (array.isEmpty())
        return list;
    const FieldReader<M> reader(specs);
    list.reserve(array.size());
    for (const QJsonValue& element : array)
        reader.fill(list.emplace_back(), element.toObject());
    return list;
}

template <class M> QList<M> listFrom(const QJsonValue& value)
{
    return listFrom<M>(value, M::fieldSpecs());
}
