#pragma once

#include "foundation/model/Field.h"

#include <QString>

// Money amounts arrive as text. They are read in double precision, so cents
// stay right on large amounts.
namespace MoneyText
{
// Leading white space, an optional sign, then the longest decimal number
// (digits, a point, an exponent) at the start; the rest is ignored. 0 when
// absent, empty or not a number.
double toDouble(const Field& text);
// "%.2f" in the C locale.
QString format2(double value);
// Both in one: what the money screens show for an amount text.
QString format2(const Field& text);
} // namespace MoneyText
