#pragma once

#include "foundation/model/ModelFields.h"

#include <QByteArray>
#include <QList>
#include <simdjson.h>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Reads reply bodies with simdjson's on-demand API straight into the models'
// fields. Only the parsers and the model readers include this header.
//
// A body is taken whole or not at all: anything that is not valid JSON, even
// far from the keys read, makes the reader throw Broken, and readObject then
// reports that nothing may be kept. Every value the callbacks do not read
// must be passed to skip(), which checks it.
namespace ReplyReader
{

using Value = simdjson::ondemand::value;

struct Broken {
};

namespace detail
{
bool readObject(const QByteArray& body, void* context, void (*onMember)(void*, std::string_view, Value&));
bool readArray(const QByteArray& body, void* context, void (*onElement)(void*, Value&));
std::string_view key(simdjson::ondemand::field& field);
void expect(simdjson::error_code error);
// Asks for large memory pages under a block of `bytes` that is about to be
// filled front to back.
void preferLargePages(void* block, size_t bytes);
} // namespace detail

// The text of a value by the reading rules: a string unchanged, a number as
// the digits the server sent, a boolean as "1" or "0"; null, arrays and
// objects are absent.
Field text(Value& value);
// Checks a value and drops it.
void skip(Value& value);
// Reads `value` into the field of `table` named `key`; false when the table
// has no such key (the value is then still unread).
bool fillField(const FieldTable& table, std::string_view key, Value& value, void* model);

// Calls onMember(key, value) for each member of the body's top-level object,
// in order. False when the body is not a JSON object or not valid JSON
// anywhere; what the callbacks built must then be dropped.
template <class F> bool readObject(const QByteArray& body, F&& onMember)
{
    return detail::readObject(body, &onMember, [](void* context, std::string_view key, Value& value) {
        (*static_cast<std::remove_reference_t<F>*>(context))(key, value);
    });
}

// Calls onMember(key, value) for each member of an object; a value that is
// not an object is skipped. False when it is not an object.
template <class F> bool forEachMember(Value& value, F&& onMember)
{
    simdjson::ondemand::json_type type {};
    detail::expect(value.type().get(type));
    if (type != simdjson::ondemand::json_type::object) {
        skip(value);
        return false;
    }
    simdjson::ondemand::object object;
    detail::expect(value.get_object().get(object));
    for (auto member : object) {
        simdjson::ondemand::field field;
        detail::expect(std::move(member).get(field));
        onMember(detail::key(field), field.value());
    }
    return true;
}

// Calls onCount(n) with the array's number of elements, then
// onElement(value) for each element; a value that is not an array is
// skipped. False when it is not an array.
template <class C, class F> bool forEachElement(Value& value, C&& onCount, F&& onElement)
{
    simdjson::ondemand::json_type type {};
    detail::expect(value.type().get(type));
    if (type != simdjson::ondemand::json_type::array) {
        skip(value);
        return false;
    }
    simdjson::ondemand::array array;
    detail::expect(value.get_array().get(array));
    if constexpr (!std::is_same_v<std::decay_t<C>, std::nullptr_t>) {
        size_t count = 0;
        detail::expect(array.count_elements().get(count));
        onCount(count);
    }
    for (auto element : array) {
        Value item;
        detail::expect(std::move(element).get(item));
        onElement(item);
    }
    return true;
}

// Calls onElement(value) for each element of an array; a value that is not
// an array is skipped. False when it is not an array.
template <class F> bool forEachElement(Value& value, F&& onElement)
{
    return forEachElement(value, nullptr, std::forward<F>(onElement));
}

// Reads the keyed fields of rows that mostly repeat the keys and values of
// the row before: each key is looked for first where the previous row had
// it, and a value with the same bytes as the one above it shares its text.
class RowReader
{
public:
    explicit RowReader(const FieldTable& table);
    // Fills the fields of `model` that the object holds; a value that is not
    // an object fills nothing.
    void fill(Value& value, void* model);
    // One member; false when the table has no such key (value still unread).
    bool fillMember(std::string_view key, Value& value, void* model);

private:
    struct Last {
        std::string_view raw;
        Field text;
    };

    const FieldTable& m_table;
    std::vector<Last> m_last;
    size_t m_next = 0;
};

// A model from an object; every field absent when it is not one.
template <class M> M record(Value& value, const FieldTable& table = fieldTable<M>())
{
    M model;
    RowReader(table).fill(value, &model);
    return model;
}

// One model per element, in order: an element that is not an object gives a
// model with every field absent, a value that is not an array no models.
template <class M> QList<M> list(Value& value, const FieldTable& table = fieldTable<M>())
{
    QList<M> models;
    RowReader rows(table);
    // Counting first spares a long list its regrowth.
    forEachElement(
        value,
        [&](size_t count) {
            models.reserve(qsizetype(count));
            detail::preferLargePages(models.data(), count * sizeof(M));
        },
        [&](Value& element) { rows.fill(element, &models.emplace_back()); });
    return models;
}

} // namespace ReplyReader
