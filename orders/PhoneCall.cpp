/*
 * Reduces a contact number to its digits, "+" and "-" and opens it as a "tel:" link. canCall and
 * call both test the filtered text, so "(010) 123" dials "010123" and "N/A" is never dialled.
 */
#include "orders/PhoneCall.h"

#include "platform/UrlOpener.h"

namespace PhoneCall
{

QString dialable(const QString& number)
{
    QString out;
    for (const QChar c : number) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-'))
            out += c;
    }
    return out;
}

bool canCall(const QString& number)
{
    return !dialable(number).isEmpty();
}

bool call(const QString& number)
{
    const QString digits = dialable(number);
    if (digits.isEmpty())
        return false;
    UrlOpener::instance().openURL(QStringLiteral("tel:") + digits);
    return true;
}

} // namespace PhoneCall
