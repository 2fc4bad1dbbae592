#pragma once

#include <QString>

// Versions are compared component by component as whole numbers, so "1.10"
// is newer than "1.6"; missing components count as 0 ("1.6" equals "1.6.0").
// A component reads like a count: its leading digits, 0 when it has none, so
// an absent or empty version is never newer than a real one.
namespace VersionCompare
{
// Negative when `a` is older than `b`, 0 when the same, positive when newer.
int compare(const QString& a, const QString& b);
bool isNewer(const QString& candidate, const QString& current);
} // namespace VersionCompare
