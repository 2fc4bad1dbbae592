#pragma once

#include "foundation/model/Field.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// One field of a reply model: its name, the JSON key it is read from (none
// for fields the device sets itself) and the member that holds it.
template <class M> struct FieldSpec {
    const char* name;
    const char* jsonKey;
    Field M::*member;
};

// The text of a value built in code by the reading rules: a string
// unchanged, a number as its digits (integers in full, others in their
// shortest form), a boolean as "1" or "0"; undefined, null, arrays and
// objects are absent. Replies themselves are read from their bytes, keeping
// every digit the server sent.
Field jsonText(const QJsonValue& value);

// The keyed fields of a model as JSON keys and where each field sits in the
// model, so that one reader serves every model.
class FieldTable
{
public:
    struct Slot {
        std::string_view key;
        std::ptrdiff_t offset;
    };

    template <class M> explicit FieldTable(std::span<const FieldSpec<M>> specs)
    {
        static const M probe {};
        const auto* base = reinterpret_cast<const char*>(&probe);
        for (const FieldSpec<M>& spec : specs) {
            if (spec.jsonKey)
                m_slots.push_back({ spec.jsonKey, reinterpret_cast<const char*>(&(probe.*spec.member)) - base });
        }
    }

    size_t size() const { return m_slots.size(); }
    const Slot& operator[](size_t i) const { return m_slots[i]; }
    static Field& at(void* model, const Slot& slot)
    {
        return *reinterpret_cast<Field*>(static_cast<char*>(model) + slot.offset);
    }
    // The slot of `key`, looked for from `hint` on and then from the start;
    // size() when there is none.
    size_t find(std::string_view key, size_t hint) const
    {
        for (size_t i = hint; i < m_slots.size(); ++i) {
            if (m_slots[i].key == key)
                return i;
        }
        for (size_t i = 0; i < hint && i < m_slots.size(); ++i) {
            if (m_slots[i].key == key)
                return i;
        }
        return m_slots.size();
    }
    void clear(void* model) const
    {
        for (const Slot& slot : m_slots)
            at(model, slot) = Field();
    }

private:
    std::vector<Slot> m_slots;
};

// The table of a model's own field specs, built once.
template <class M> const FieldTable& fieldTable()
{
    static const FieldTable table(M::fieldSpecs());
    return table;
}

namespace ModelReading
{
// Fills the keyed fields that the JSON object `json` holds. False, with
// nothing filled, when `json` is not a JSON object.
bool fillFrom(const QByteArray& json, const FieldTable& table, void* model);
// One model per element of the JSON array `json`, each made by `append`.
// False when `json` is not a JSON array; what was appended must be dropped.
bool appendFrom(const QByteArray& json, const FieldTable& table, void* list, void* (*append)(void* list));
} // namespace ModelReading

// Every keyed field takes its key's value in the JSON object `json`; a
// missing key, or a body that is not a JSON object, leaves it absent. Fields
// without a key stay as they are.
template <class M> void readFields(M& model, const QByteArray& json)
{
    fieldTable<M>().clear(&model);
    ModelReading::fillFrom(json, fieldTable<M>(), &model);
}

template <class M> M modelFrom(const QByteArray& json)
{
    M model;
    ModelReading::fillFrom(json, fieldTable<M>(), &model);
    return model;
}

// One model per element of the JSON array `json`, in order; an element that
// is not an object gives a model with every field absent, a body that is not
// an array no models.
template <class M> QList<M> listFrom(const QByteArray& json)
{
    QList<M> list;
    if (!ModelReading::appendFrom(
            json, fieldTable<M>(), &list, [](void* l) -> void* { return &static_cast<QList<M>*>(l)->emplace_back(); }))
        list.clear();
    return list;
}
