/*
 * Converts between Qt values and property lists through libplist. Writing builds a libplist tree
 * from ordered dictionaries whose values are strings or data, then serializes it to XML. Reading
 * parses XML or binary bytes into a tree and converts it recursively into QVariant values. Each
 * root tree is held by a PlistPtr, so it is freed on every return path.
 */
#include "learning/downloads/PropertyList.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace
{
// Only root nodes go into a PlistPtr, because libplist frees the items of a dictionary or array
// along with their container.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Only a QByteArray becomes a data node. Every other value goes through toString, so a type with
// no string conversion is written as an empty string.
plist_t makeValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), uint64_t(data.size()));
    }
    return plist_new_string(value.toString().toUtf8().constData());
}

plist_t makeDict(const PropertyList::OrderedDict& dict)
{
    plist_t node = plist_new_dict();
    // Keys are set in list order. A repeated key replaces the value set before it.
    for (const auto& [key, value] : dict)
        plist_dict_set_item(node, key.toUtf8().constData(), makeValue(value));
    return node;
}

QByteArray toXml(plist_t root)
{
    char* xml = nullptr;
    uint32_t length = 0;
    // When serialization fails, xml stays null and the result is an empty byte array. The length
    // is read only when a buffer came back.
    plist_to_xml(root, &xml, &length);
    QByteArray bytes(xml, xml ? qsizetype(length) : 0);
    if (xml)
        plist_to_xml_free(xml);
    return bytes;
}

QVariant toVariant(plist_t node, int depth)
{
    // A null node, or one nested more than 32 levels below the root, becomes an invalid QVariant,
    // and so does its whole subtree.
    if (!node || depth > 32)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        while (it) {
            char* key = nullptr;
            plist_t item = nullptr;
            // The iterator reports a null key once the dictionary is exhausted. Each key is
            // allocated by libplist and released with free. The same goes for the iterator after
            // the loop.
            plist_dict_next_item(node, it, &key, &item);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), toVariant(item, depth + 1));
            free(key);
        }
        free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i)
            list << toVariant(plist_array_get_item(node, i), depth + 1);
        return list;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* data = plist_get_data_ptr(node, &length);
        return QByteArray(data, qsizetype(length));
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return qint64(v);
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return v;
    }
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return bool(v);
    }
    // Dates, UIDs and any other node types become an invalid QVariant.
    default:
        return {};
    }
}
} // namespace

namespace PropertyList
{

QByteArray dictToXml(const OrderedDict& dict)
{
    PlistPtr root(makeDict(dict));
    return toXml(root.get());
}

QByteArray arrayToXml(const QList<OrderedDict>& array)
{
    PlistPtr root(plist_new_array());
    for (const OrderedDict& dict : array)
        plist_array_append_item(root.get(), makeDict(dict));
    return toXml(root.get());
}

std::optional<QVariant> parse(const QByteArray& bytes)
{
    // The size limit exists because plist_from_memory takes a 32-bit length. Empty input is
    // rejected before parsing.
    if (bytes.isEmpty() || bytes.size() > qsizetype(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    // The tree is freed after conversion. toVariant has already copied every string and data
    // buffer into a QString or QByteArray by then.
    PlistPtr owner(root);
    return toVariant(root, 0);
}

} // namespace PropertyList
