// Feeds arbitrary bytes to the reply parser of a request type: the first
// byte picks the type (the table's types and one unknown), the rest is the
// body.
#include "foundation/model/MessageModel.h"
#include "foundation/net/ReplyParsers.h"
#include "tools/fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int type = FuzzInput::typeOf(data[0]);
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<QVariant> result = ReplyParsers::parse(type, body);
    // What the parsers promise whatever the body: nothing for an unknown type
    // and for type 600; for messages (140) a list of them or, when the reply
    // holds no list, nothing; a result for every other type; raw bytes
    // unchanged for type 13.
    if (type == 7 || type == 600) {
        if (result.has_value())
            __builtin_trap();
    } else if (type == 140) {
        if (result.has_value() && result->metaType() != QMetaType::fromType<QList<MessageModel>>())
            __builtin_trap();
    } else if (!result.has_value() || !result->isValid()) {
        __builtin_trap();
    }
    if (type == 13 && result->toByteArray() != body)
        __builtin_trap();
    return 0;
}
