#pragma once

#include "foundation/net/ReplyParsers.h"

#include <QList>
#include <cstdint>

// A fuzz input is one byte that picks the request type (the table's types
// and one without a parser), then the reply body.
namespace FuzzInput
{

inline const QList<int>& types()
{
    static const QList<int> all = ReplyParsers::types() << 7;
    return all;
}

inline int typeOf(uint8_t first)
{
    return types()[first % types().size()];
}

// The first byte that picks `type`.
inline uint8_t byteFor(int type)
{
    return uint8_t(types().indexOf(type));
}

} // namespace FuzzInput
