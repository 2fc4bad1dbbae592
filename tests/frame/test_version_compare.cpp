/*
 * Checks VersionCompare against a table of candidate and current version strings. compare is read
 * only by its sign, and isNewer must be true exactly when that sign is positive.
 */
#include "frame/VersionCompare.h"

#include <gtest/gtest.h>

namespace
{
struct Case {
    const char* candidate;
    const char* current;
    int expected;
};
} // namespace

TEST(VersionCompare, ComponentsCompareAsWholeNumbers)
{
    // The table fixes the rules. Components compare as integers (10 beats 6), missing trailing
    // components count as zero and surrounding spaces are ignored. An empty or non-numeric
    // candidate is older, an empty current is older than any real version, and an oversized
    // component still counts as larger.
    const Case cases[] = {
        { "1.7", "1.6", 1 },
        { "1.6", "1.6", 0 },
        { "1.5", "1.6", -1 },
        { "1.10", "1.6", 1 }, // not 1.1 as a decimal
        { "1.6", "1.10", -1 },
        { "2", "1.6", 1 }, // single digits as before
        { "1", "1.6", -1 },
        { "1.6.0", "1.6", 0 },
        { "1.6.1", "1.6", 1 },
        { " 1.7 ", "1.6", 1 },
        { "", "1.6", -1 }, // absent reply: never newer
        { "abc", "1.6", -1 },
        { "1.6", "", 1 }, // nothing stored: any real version is newer
        { "99999999999999999999999.1", "1.6", 1 },
    };
    for (const Case& c : cases) {
        const int got = VersionCompare::compare(QString::fromUtf8(c.candidate), QString::fromUtf8(c.current));
        // compare may return any magnitude, so the result is reduced to -1, 0 or 1 first; a result
        // of 7 becomes 1.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.candidate << " vs " << c.current;
        EXPECT_EQ(
            VersionCompare::isNewer(QString::fromUtf8(c.candidate), QString::fromUtf8(c.current)), c.expected > 0);
    }
}
