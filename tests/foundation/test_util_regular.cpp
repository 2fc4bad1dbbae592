/*
 * Drives every RegularTool validator through one table of cases, each holding a check, a text and
 * the expected answer, so a change to any pattern shows exactly which text changed its verdict.
 * The cases test lengths at and just past each limit, trailing newlines and leading spaces that a
 * partial match would let through, full-width and other non-ASCII digits and letters, and
 * characters just outside an allowed range. An absent Field and an empty text must fail every
 * check. A separate test confirms that sharedRegularTool always returns the same object.
 */
#include "foundation/util/RegularTool.h"

#include <gtest/gtest.h>

namespace
{

// Names each validator with a value that can be printed in failure messages.
enum Check { Email, Mobile, UserName, Password, Nickname, IdentityCard };

// Maps each Check to its validator on the shared tool. The final return covers values outside the
// enum, which the switch does not handle.
bool run(Check check, const Field& text)
{
    const RegularTool& tool = RegularTool::sharedRegularTool();
    switch (check) {
    case Email:
        return tool.validateEmail(text);
    case Mobile:
        return tool.validateMobile(text);
    case UserName:
        return tool.validateUserName(text);
    case Password:
        return tool.validatePassword(text);
    case Nickname:
        return tool.validateNickname(text);
    case IdentityCard:
        return tool.validateIdentityCard(text);
    }
    return false;
}

// Builds long inputs of an exact length; for example, repeat("a", 21) gives 21 characters.
QString repeat(const char* piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}

TEST(RegularToolTest, OneInstance)
{
    EXPECT_EQ(&RegularTool::sharedRegularTool(), &RegularTool::sharedRegularTool());
}

TEST(RegularToolTest, EachCheckMatchesTheWholeTextOnly)
{
    const QString fullWidthMobile = QStringLiteral("１３８００１３８０００"); // full-width digits
    const QString arabicIndic = QStringLiteral("138001380٠٠"); // U+0660
    // Each case gives the text as a Field, built either from a literal or from a QString.
    const struct {
        Check check;
        Field text;
        bool valid;
    } cases[] = {
        { Email, "li.ming_01%x+y@mail-1.example.com", true },
        { Email, "a@b.cn", true },
        { Email, "a@b.c", false }, // top-level domain of one letter
        { Email, "a@b.comcn", false }, // ... of five
        { Email, "mail a@b.cn please", false }, // an address inside other text
        { Email, "a@b.cn\n", false },
        { Email, "a@b.cn,c@d.cn", false },
        { Email, "李@b.cn", false },

        { Mobile, "13800138000", true },
        { Mobile, "14700000000", true },
        { Mobile, "15912345678", true },
        { Mobile, "18612345678", true },
        { Mobile, "12800138000", false }, // 12 and nine digits
        { Mobile, "16800138000", false },
        { Mobile, "17800138000", false },
        { Mobile, "1380013800", false }, // 10
        { Mobile, "138001380001", false }, // 12
        { Mobile, "14,00000000", false }, // no comma after 14, 15 or 18
        { Mobile, "15,12345678", false },
        { Mobile, "18,12345678", false },
        { Mobile, "13800138000\n", false },
        { Mobile, " 13800138000", false },
        { Mobile, fullWidthMobile, false },
        { Mobile, arabicIndic, false },

        { UserName, repeat("a", 5), false },
        { UserName, repeat("a", 6), true },
        { UserName, repeat("Ab3", 6) + QStringLiteral("xy"), true }, // 20
        { UserName, repeat("a", 21), false },
        { UserName, "abc_def", false },
        { UserName, "abcdef\n", false },
        { UserName, "ａｂｃｄｅｆ", false },

        { Password, repeat("a", 5), false },
        { Password, "abc_12", true }, // 6
        { Password, repeat("aB_1", 4), true }, // 16
        { Password, repeat("a", 17), false },
        { Password, "abc 123", false },
        { Password, "abc-123", false },
        { Password, "abc123\n", false },
        { Password, "密码密码密码", false },
        { Password, "abc１２３", false },

        { Nickname, "一二三", false }, // 3
        { Nickname, "一二三四", true }, // 4
        { Nickname, "龥一二三四五六七", true }, // 8, U+9FA5 included
        { Nickname, "一二三四五六七八九", false }, // 9
        { Nickname, "一二三4", false },
        { Nickname, "一二三四\n", false },
        { Nickname, "一二三龦", false }, // U+9FA6 is past the range

        { IdentityCard, repeat("1", 15), true },
        { IdentityCard, repeat("1", 14) + QStringLiteral("x"), true },
        { IdentityCard, repeat("1", 14) + QStringLiteral("X"), true },
        { IdentityCard, repeat("1", 16), false },
        { IdentityCard, repeat("1", 17), false },
        { IdentityCard, repeat("1", 18), true },
        { IdentityCard, repeat("1", 17) + QStringLiteral("X"), true },
        { IdentityCard, repeat("1", 19), false },
        { IdentityCard, repeat("1", 13) + QStringLiteral("xx"), false },
        { IdentityCard, repeat("1", 17) + QStringLiteral("y"), false },
        { IdentityCard, repeat("1", 18) + QStringLiteral("\n"), false },
        { IdentityCard, repeat("1", 14) + QStringLiteral("１"), false }, // a full-width last digit
        { IdentityCard, QStringLiteral("１").repeated(18), false },
    };
    // Every check must reject both an absent text and an empty one. A default Field and an empty
    // literal are passed separately so that both paths run.
    for (const Check check : { Email, Mobile, UserName, Password, Nickname, IdentityCard }) {
        EXPECT_FALSE(run(check, Field())) << "check " << check << " of an absent text";
        EXPECT_FALSE(run(check, "")) << "check " << check << " of the empty text";
    }
    for (const auto& c : cases) {
        // The message names the check by its enum number and marks absent texts, because an absent
        // Field and an empty one print the same text.
        EXPECT_EQ(run(c.check, c.text), c.valid) << "check " << c.check << " of \"" << c.text.text().toStdString()
                                                 << "\"" << (c.text.isAbsent() ? " (absent)" : "");
    }
}

} // namespace
