/*
 * Splits each trimmed version at dots and compares the parts left to right as integers, padding
 * the shorter list with zeros; the first unequal part decides.
 */
#include "frame/VersionCompare.h"

#include "frame/TextNumber.h"

#include <QStringList>
#include <algorithm>

int VersionCompare::compare(const QString& a, const QString& b)
{
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        // A part reads only its leading digits, so "2.0b" compares equal to "2.0".
        const qint64 l = i < left.size() ? TextNumber::integerValue(left.at(i)) : 0;
        const qint64 r = i < right.size() ? TextNumber::integerValue(right.at(i)) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

bool VersionCompare::isNewer(const QString& candidate, const QString& current)
{
    return compare(candidate, current) > 0;
}
