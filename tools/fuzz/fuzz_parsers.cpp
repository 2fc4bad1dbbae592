// Feeds arbitrary bytes to the reply parser of a request type: the first
// byte picks the type (the table's types and one unknown), the rest is the
// body.
#include "foundation/net/ReplyParsers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QList<int> types = ReplyParsers::types() << 7;
    if (size == 0)
        return 0;
    const int type = types[data[0] % types.size()];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<QVariant> result = ReplyParsers::parse(type, body);
    // Both shapes must hold whatever the body: a result exactly for the
    // types that store one, and raw bytes unchanged.
    if (result.has_value() != (type != 600 && type != 7))
        __builtin_trap();
    if (type == 13 && result->toByteArray() != body)
        __builtin_trap();
    return 0;
}
