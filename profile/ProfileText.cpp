/*
 * Turns server fields into display text, mapping the literal "(null)" to empty. It also fills the
 * consent template by splitting on each "%@" and joining the pieces with the name.
 */
#include "profile/ProfileText.h"

#include <QStringList>

namespace ProfileText
{
QString shown(const Field& field)
{
    const QString text = field.text();
    return text == QLatin1String("(null)") ? QString() : text;
}

QString fullName(const Field& lastname, const Field& firstname)
{
    return shown(lastname) + shown(firstname);
}

QString consentText(const QString& organisation)
{
    return QString::fromUtf8(kConsentTemplate).split(QStringLiteral("%@")).join(organisation);
}
} // namespace ProfileText
