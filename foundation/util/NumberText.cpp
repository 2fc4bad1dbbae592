/*
 * Reads a leading decimal integer from field text, saturating instead of overflowing. It also
 * checks whether text is made only of ASCII digits. Both functions work on their input alone and
 * share no state.
 */
#include "foundation/util/NumberText.h"

#include <limits>

namespace NumberText
{

int intValue(const Field& field)
{
    const QString text = field.text();
    qsizetype i = 0;
    // Only space, tab, newline and carriage return count as leading white space here.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // The running value stops growing at INT_MAX + 1, so the qint64 never overflows on a long run
    // of digits, and "-2147483648" still reaches INT_MIN exactly. For example, "99999999999"
    // saturates at 2147483648, which the final clamp turns into 2147483647.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > limit)
            value = limit;
    }
    if (negative)
        return int(std::max(-value, qint64(std::numeric_limits<int>::min())));
    return int(std::min(value, qint64(std::numeric_limits<int>::max())));
}

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace NumberText
