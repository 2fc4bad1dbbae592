#pragma once

#include <QString>

namespace TextNumber
{
// A number read from the start of a text the way the server's counts and
// versions are read: leading blanks, an optional sign, then the digits up to
// the first other character. Saturates instead of overflowing; 0 when there
// are no digits.
qint64 integerValue(const QString& text);
} // namespace TextNumber
