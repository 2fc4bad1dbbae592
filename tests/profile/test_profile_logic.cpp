/*
 * Tests the profile helpers without any screen: the URL builders, the identity-number parser, the
 * consent text and the cleanup of shown fields. Each test walks a table of cases and tags a
 * failure with the case's description or input, so one run reports every bad case.
 */
#include "platform/AppSettings.h"
#include "profile/IdentityNumber.h"
#include "profile/ProfileText.h"
#include "profile/ProfileUrls.h"
#include "tests/support/TestSupport.h"

#include <functional>

namespace
{
QString root()
{
    // Expected URLs are written as suffixes of this prefix, so each case holds only the operation
    // and its parameters.
    return AppSettings::instance().serviceRoot + QStringLiteral("nonsec_rest/ztAppService/");
}
} // namespace

using ProfileLogicTest = AppTest;

TEST_F(ProfileLogicTest, EveryOperationBuildsItsExactUrlWithEachValueEscapedAlone)
{
    // Each value is escaped on its own: '&' becomes %26, '=' %3D, space %20, '@' %40, and
    // non-ASCII text its UTF-8 bytes. So "4&2=1" turns into 4%262%3D1 and can never add a
    // parameter. Empty values still keep their key, as in "qq=&email=".
    const struct {
        const char* what;
        std::function<QString()> build;
        const char* expected;
    } cases[] = {
        { "record", [] { return ProfileUrls::personInfo("4&2=1"); }, "getPersonInfo.json?userId=4%262%3D1" },
        { "QQ and e-mail",
            [] { return ProfileUrls::saveContact("42", "12 34&qq=9", QStringLiteral("张 a=b&c@例.cn")); },
            "updateUserInfo.json?userId=42&qq=12%2034%26qq%3D9&email=%E5%BC%A0%20a%3Db%26c%40%E4%BE%8B.cn" },
        { "QQ and e-mail empty", [] { return ProfileUrls::saveContact("42", "", ""); },
            "updateUserInfo.json?userId=42&qq=&email=" },
        { "code to the current number", [] { return ProfileUrls::smsCode("138 0013&8000", "1"); },
            "getVerify.json?mobile=138%200013%268000&type=1" },
        { "code to the new number", [] { return ProfileUrls::smsCode("13900139000", "0"); },
            "getVerify.json?mobile=13900139000&type=0" },
        { "check of the current number",
            [] { return ProfileUrls::verifyMobile("42", "13800138000", QStringLiteral("12=3 &验"), "0"); },
            "verifyMobile.json?userId=42&mobile=13800138000&verify=12%3D3%20%26%E9%AA%8C&type=0" },
        { "check of the new number", [] { return ProfileUrls::verifyMobile("42", "13900139000", "654321", "1"); },
            "verifyMobile.json?userId=42&mobile=13900139000&verify=654321&type=1" },
        { "leave", [] { return ProfileUrls::leaveGroup("4 2"); }, "leaveGroup.json?&userId=4%202" },
        { "lookup", [] { return ProfileUrls::queryGroup("42", QStringLiteral("安达 & co=1")); },
            "queryGroup.json?&userId=42&groupNo=%E5%AE%89%E8%BE%BE%20%26%20co%3D1" },
        { "lookup empty", [] { return ProfileUrls::queryGroup("42", ""); }, "queryGroup.json?&userId=42&groupNo=" },
        { "join", [] { return ProfileUrls::joinGroup("42", "g&1=2"); }, "joinGroup.json?&userId=42&groupId=g%261%3D2" },
        { "real name",
            [] {
                return ProfileUrls::realName(
                    "42", QStringLiteral("伟 &"), QStringLiteral("张="), "11010119800101003X", "1980-01-01", "0");
            },
            "updateUserInfo.json?userId=42&firstname=%E4%BC%9F%20%26&lastname=%E5%BC%A0%3D&pin=11010119800101003X"
            "&birthday=1980-01-01&sex=0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.build(), root() + QString::fromUtf8(c.expected)) << c.what;
}

TEST(IdentityNumber, BirthdayAndSexComeOnlyFromWholeAsciiNumbers)
{
    using IdentityNumber::Holder;
    // An 18-character number takes the birthday from characters 7 to 14 and the sex from the 17th,
    // odd meaning male, as 003 in the first case. A 15-digit number prefixes 19 to characters 7 to
    // 12 and reads the sex from its last digit: 110101051231002 yields 1905-12-31 and, as 2 is
    // even, female. Only X or x may stand last. Any other length, a space or a non-ASCII digit
    // yields no holder.
    const struct {
        QString number;
        std::optional<Holder> expected;
    } cases[] = {
        { "110101198001010031", Holder { "1980-01-01", true } }, // 003: odd
        { "110101198001010041", Holder { "1980-01-01", false } }, // 004: even
        { "44030419991231124X", Holder { "1999-12-31", false } }, // 124
        { "44030419991231123x", Holder { "1999-12-31", true } },
        { "110101800101031", Holder { "1980-01-01", true } }, // 15 digits: 19yymmdd, last digit
        { "110101051231002", Holder { "1905-12-31", false } },
        { "11010180010103X", std::nullopt }, // 15 characters, not 15 digits
        { "11010119800101003Y", std::nullopt },
        { "1101011980010100311", std::nullopt }, // 19
        { "11010119800101003", std::nullopt }, // 17
        { "11010180010103", std::nullopt }, // 14
        { "", std::nullopt },
        { QStringLiteral("１１０１０１１９８００１０１００３１"), std::nullopt }, // full-width digits
        { QStringLiteral("11010119800101003٣"), std::nullopt }, // Arabic-Indic digit last
        { QStringLiteral("٣10101198001010031"), std::nullopt },
        { QStringLiteral("11010180010103٣"), std::nullopt },
        { "110101 98001010031", std::nullopt },
    };
    for (const auto& c : cases) {
        const auto got = IdentityNumber::holder(c.number);
        // Presence is compared first, and fields only when both sides hold a value, so an
        // unexpected nullopt never dereferences an empty optional.
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.number.toStdString();
        if (got && c.expected) {
            EXPECT_EQ(got->birthday, c.expected->birthday) << c.number.toStdString();
            EXPECT_EQ(got->male, c.expected->male) << c.number.toStdString();
        }
    }
    // The male text maps to "0" and the other to "1". An empty text falls to "1" as well.
    EXPECT_EQ(IdentityNumber::sexCode(IdentityNumber::sexText(true)), QStringLiteral("0"));
    EXPECT_EQ(IdentityNumber::sexCode(IdentityNumber::sexText(false)), QStringLiteral("1"));
    EXPECT_EQ(IdentityNumber::sexCode(QString()), QStringLiteral("1"));
}

TEST(ProfileText, ConsentPutsTheNameInEveryPlaceLiterally)
{
    // The template holds four two-character placeholders, hence the count of 4 and the "- 8"
    // below. For "100%" the length grows by 4 * 4 - 8 = 8.
    const QString plain = ProfileText::consentText(QStringLiteral("安达公估"));
    EXPECT_EQ(plain.count(QStringLiteral("安达公估")), 4);
    EXPECT_FALSE(plain.contains(QStringLiteral("%@")));
    EXPECT_TRUE(plain.startsWith(QStringLiteral("本人自愿同意加入安达公估，本人安达公估后，委托安达公估收取")));
    EXPECT_TRUE(plain.endsWith(QStringLiteral("Zentrel平台向安达公估账户付款后，视为本人已收款。")));
    // These names hold %1, %@ and a bare %, so any rescan of the inserted name would change the
    // count or the length.
    for (const QString& name :
        { QStringLiteral("A%1B"), QStringLiteral("%@机构"), QStringLiteral("100%"), QStringLiteral("%1%2%@%") }) {
        const QString text = ProfileText::consentText(name);
        EXPECT_EQ(text.count(name), 4) << name.toStdString();
        EXPECT_EQ(text.size(), QString::fromUtf8(ProfileText::kConsentTemplate).size() - 8 + 4 * name.size())
            << name.toStdString();
    }
}

TEST(ProfileText, NullAbsentAndEmptyShowEmpty)
{
    // Only the exact "(null)" marker is dropped, so "(null)x" stays. fullName skips a part that
    // shows as empty.
    EXPECT_EQ(ProfileText::shown(Field()), QString());
    EXPECT_EQ(ProfileText::shown(Field("")), QString());
    EXPECT_EQ(ProfileText::shown(Field("(null)")), QString());
    EXPECT_EQ(ProfileText::shown(Field("(null)x")), QStringLiteral("(null)x"));
    EXPECT_EQ(ProfileText::fullName(Field("张"), Field("(null)")), QStringLiteral("张"));
    EXPECT_EQ(ProfileText::fullName(Field(), Field("伟")), QStringLiteral("伟"));
}
