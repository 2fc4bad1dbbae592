#pragma once

#include "foundation/model/Field.h"

// Codes and states arrive as text and are read the way the server's own
// clients read them: leading white space, an optional sign, then the digits
// at the start; anything after them is ignored.
namespace NumberText
{
// 0 when absent, empty or not starting with a number; clamped to the int range.
int intValue(const Field& text);
// Non-empty and made of ASCII digits only.
bool isDigits(const QString& text);
} // namespace NumberText
