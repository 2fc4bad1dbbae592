/*
 * Reads a leading signed integer by hand, digit by digit, so any non-digit just ends the number
 * and an overflow clamps to the type's limit instead of wrapping.
 */
#include "frame/TextNumber.h"

#include <limits>

qint64 TextNumber::integerValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Checked before multiplying: with the qint64 maximum, value 922337203685477580 and digit
        // 8 trip the test, because (max - 8) / 10 is 922337203685477579.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
