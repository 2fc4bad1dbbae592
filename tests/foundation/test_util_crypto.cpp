#include "foundation/util/DES3Util.h"
#include "foundation/util/MyMD5.h"
#include "platform/AppSettings.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// Key and IV of the vectors below, kept apart from whatever the build uses.
const char* const kKey = "ZtTestKey0123456789abcde";
const char* const kIv = "76543210";
const char* const kSalt = "TestSaltTwentyLetter";

class CryptoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = AppSettings::instance();
        AppSettings::instance().des3Key = QString::fromLatin1(kKey);
        AppSettings::instance().des3Iv = QString::fromLatin1(kIv);
        AppSettings::instance().passwordSalt = QString::fromLatin1(kSalt);
    }
    void TearDown() override { AppSettings::instance() = m_saved; }

private:
    AppSettings m_saved;
};

TEST_F(CryptoTest, Md5MatchesTheRfc1321VectorsInLowerCaseHex)
{
    const struct {
        QString text;
        const char* digest;
    } cases[] = {
        { QString(), "d41d8cd98f00b204e9800998ecf8427e" },
        { QStringLiteral(""), "d41d8cd98f00b204e9800998ecf8427e" },
        { QStringLiteral("a"), "0cc175b9c0f1b6a831c399e269772661" },
        { QStringLiteral("abc"), "900150983cd24fb0d6963f7d28e17f72" },
        { QStringLiteral("message digest"), "f96b697d7cb7938d525a2f31aaf161d0" },
        { QStringLiteral("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b" },
        { QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
            "d174ab98d277d9f5a5611c2c9f419d9f" },
        { QStringLiteral("1234567890123456789012345678901234567890123456789012345678901234567890123456789"
                         "0"),
            "57edf4a22be3c955ac49da2e2107b67a" },
        // UTF-8 bytes, not UTF-16: printf '密码' | md5sum
        { QStringLiteral("密码"), "a8105204604a0b11e916f3879aae3b0b" },
        // Only the bytes before the first zero byte count.
        { QString::fromUtf8("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72" },
    };
    const QRegularExpression lowerHex(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    for (const auto& c : cases) {
        const QString digest = MyMD5::md5(c.text);
        EXPECT_EQ(digest, QLatin1String(c.digest)) << c.text.toStdString();
        EXPECT_TRUE(lowerHex.match(digest).hasMatch()) << digest.toStdString();
    }
}

TEST_F(CryptoTest, SignInDigestIsSaltedAndTradeDigestIsNot)
{
    // printf 'abc123TestSaltTwentyLetter' | md5sum
    EXPECT_EQ(MyMD5::signInDigest(QStringLiteral("abc123")), QStringLiteral("cc7049a3173c617d7ee3308f950d5fed"));
    // printf 'abc123' | md5sum
    EXPECT_EQ(MyMD5::tradeDigest(QStringLiteral("abc123")), QStringLiteral("e99a18c428cb38d5f260853678922e03"));
    EXPECT_NE(MyMD5::signInDigest(QStringLiteral("abc123")), MyMD5::tradeDigest(QStringLiteral("abc123")));
}

// Each expected text comes from
//   printf '%s' "<text>" | openssl enc -des-ede3-cbc -base64 -A
//     -K 5a74546573744b6579303132333435363738396162636465 -iv 3736353433323130
// (one command line)
// (the hex of kKey and kIv), so the server's side of the cipher is checked,
// not just our own round trip.
TEST_F(CryptoTest, TripleDesMatchesOpensslBothWays)
{
    const struct {
        QString plain;
        const char* cipher;
    } cases[] = {
        { QString(), "zlrpAUcq4ZY=" }, // one block of padding
        { QStringLiteral("12345678"), "tRfhpUPkYxaYuFW48LYKfw==" }, // 8 bytes: a whole extra block
        { QStringLiteral("新密码Ünïcode测试"), "C/RjssjivazS270XemuDKX/SbJCWcHRH+3D00ZoKFo0=" },
        { QStringLiteral("{\"orderNo\":\"14\"}"), "H8Jqnqnb3pi8B2/6rTO6a7aQO+m/QIgu" },
        // A leading byte-order mark is a character of the text like any other.
        { QStringLiteral("\uFEFF密码"), "Rjm18Yaxxuvsao8G17G/XA==" },
        { QStringLiteral("\uFEFF"), "b8N3G5N6STI=" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain.toStdString());
        const QString cipher = DES3Util::encrypt(c.plain);
        EXPECT_EQ(cipher, QLatin1String(c.cipher));
        const qsizetype bytes = c.plain.toUtf8().size();
        EXPECT_EQ(QByteArray::fromBase64(cipher.toLatin1()).size(), (bytes + 8) & ~qsizetype(7));
        EXPECT_EQ(DES3Util::decrypt(QLatin1String(c.cipher)), std::optional<QString>(c.plain));
    }
    EXPECT_EQ(DES3Util::encrypt(QString()).size(), 12);
    EXPECT_EQ(DES3Util::encrypt(QStringLiteral("12345678")).size(), 24);
}

TEST_F(CryptoTest, TripleDesRejectsBadInputAndBadSettings)
{
    const QString good = DES3Util::encrypt(QStringLiteral("secret"));
    QString flipped = good;
    flipped[2] = flipped[2] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    for (const QString& bad : {
             QString(),
             QStringLiteral("not base64!"),
             QStringLiteral("zlrpAUcq"), // 6 bytes: not whole blocks
             QStringLiteral("zlrpAUcq4ZY=\n"), // line break
             QStringLiteral("zlrpAUcq4ZYé"), // non-ASCII
             flipped.left(flipped.size() - 1), // broken Base64
             QString::fromLatin1(QByteArray(16, '\xff').toBase64()), // padding does not check out
             // Only canonical RFC 4648 text with its padding.
             QStringLiteral("zlrpAUcq4ZY"), // "=" left out
             QStringLiteral("zlrpAUcq4ZY=="), // one "=" too many
             QStringLiteral("zlrpAUcq4ZZ="), // unused bits not zero
             QStringLiteral("zlrpAUcq4Z=Y"), // "=" inside
             QStringLiteral("zlrp=AUcq4ZY="),
             QStringLiteral(" zlrpAUcq4ZY="),
             QStringLiteral("zlrpAUcq\n4ZY="),
             QStringLiteral("zlrpAUcq4ZY=").replace(QLatin1Char('A'), QLatin1Char('-')), // URL-safe alphabet
             QStringLiteral("===="),
         }) {
        EXPECT_FALSE(DES3Util::decrypt(bad).has_value()) << bad.toStdString();
    }
    // A different key may still unpad by chance, but must not give the text.
    AppSettings::instance().des3Key = QStringLiteral("AnotherKey0123456789abcd");
    EXPECT_NE(DES3Util::decrypt(good), std::optional<QString>(QStringLiteral("secret")));

    AppSettings::instance().des3Key = QStringLiteral("short");
    EXPECT_TRUE(DES3Util::encrypt(QStringLiteral("x")).isEmpty());
    EXPECT_FALSE(DES3Util::decrypt(good).has_value());
    AppSettings::instance().des3Key = QString::fromLatin1(kKey);
    AppSettings::instance().des3Iv = QStringLiteral("123456789");
    EXPECT_TRUE(DES3Util::encrypt(QStringLiteral("x")).isEmpty());
}

} // namespace
