/*
 * Reads the holder's birthday and sex from an identity-card number, and maps the sex between its
 * shown text and the code sent with the real-name check.
 */
#include "profile/IdentityNumber.h"

namespace IdentityNumber
{
namespace
{
bool asciiDigits(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // An empty string has no non-digit, so the loop alone would accept it; this check rejects it.
    return !text.isEmpty();
}
} // namespace

std::optional<Holder> holder(const QString& number)
{
    const QString& n = number;
    if (n.size() == 18) {
        const QChar last = n.at(17);
        if (!asciiDigits(n.left(17))
            || !(asciiDigits(n.mid(17)) || last == QLatin1Char('x') || last == QLatin1Char('X')))
            return std::nullopt;
        const QString birthday = n.mid(6, 4) + QLatin1Char('-') + n.mid(10, 2) + QLatin1Char('-') + n.mid(12, 2);
        // Example: "19900101" at characters 7 to 14 and "123" at 15 to 17 give "1990-01-01", and
        // 123 is odd, so male.
        return Holder { birthday, n.mid(14, 3).toInt() % 2 == 1 };
    }
    if (n.size() == 15) {
        if (!asciiDigits(n))
            return std::nullopt;
        const QString birthday
            = QStringLiteral("19") + n.mid(6, 2) + QLatin1Char('-') + n.mid(8, 2) + QLatin1Char('-') + n.mid(10, 2);
        return Holder { birthday, n.mid(14, 1).toInt() % 2 == 1 };
    }
    return std::nullopt;
}

QString sexText(bool male)
{
    return male ? QStringLiteral("男") : QStringLiteral("女");
}

QString sexCode(const QString& shownSex)
{
    // Any text but exactly "男", the empty string included, gives "1".
    return shownSex == QStringLiteral("男") ? QStringLiteral("0") : QStringLiteral("1");
}
} // namespace IdentityNumber
