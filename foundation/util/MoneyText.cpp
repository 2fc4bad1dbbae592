/*
 * Reads money amounts from field text into doubles and formats them with two decimals through
 * stringWithDouble. The start of the text is checked by hand before std::from_chars reads the
 * number, and text that cannot be read becomes 0.
 */
#include "foundation/util/MoneyText.h"

#include "foundation/util/StringExtras.h"

#include <charconv>
#include <cmath>

namespace MoneyText
{

double toDouble(const Field& text)
{
    const QByteArray bytes = text.text().toUtf8();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // Only space, tab, newline and carriage return are skipped, so other white space at the start
    // gives 0.
    while (begin != end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    bool negative = false;
    // The sign is taken here because from_chars accepts no leading "+". Only one sign is read, so
    // "--5" gives 0.
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // Only a plain decimal number: no "inf", "nan" or hex form.
    const bool digitAhead = begin != end
        && ((*begin >= '0' && *begin <= '9')
            || (*begin == '.' && begin + 1 != end && begin[1] >= '0' && begin[1] <= '9'));
    if (!digitAhead)
        return 0;
    double value = 0;
    // The general format takes both fixed and exponent forms and stops at the first character that
    // does not fit, so "12.5abc" reads 12.5. "1e400" is out of range and gives 0.
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

QString format2(double value)
{
    // When stringWithDouble produces no text, the result is an empty string.
    return stringWithDouble(value, 2).value_or(QString());
}

QString format2(const Field& text)
{
    return format2(toDouble(text));
}

} // namespace MoneyText
