#include "foundation/util/DES3Util.h"

#include "platform/AppSettings.h"
#include "platform/Log.h"

#include <QByteArray>
#include <QStringDecoder>
#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace
{

constexpr int kKeyLength = 24;
constexpr int kIvLength = 8;
constexpr int kBlock = 8;

struct CipherKey {
    QByteArray key;
    QByteArray iv;
};

std::optional<CipherKey> settingsKey()
{
    const AppSettings& settings = AppSettings::instance();
    CipherKey k { settings.des3Key.toUtf8(), settings.des3Iv.toUtf8() };
    if (k.key.size() != kKeyLength || k.iv.size() != kIvLength) {
        qCWarning(lcApp) << "triple-DES settings have the wrong length; nothing is encrypted";
        return std::nullopt;
    }
    return k;
}

std::optional<QByteArray> run(const QByteArray& input, bool encrypting)
{
    const auto k = settingsKey();
    if (!k || input.size() > INT_MAX - 2 * kBlock)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(k->key.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(k->iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_cbc(), nullptr, key, iv, encrypting ? 1 : 0) != 1)
        return std::nullopt;

    QByteArray out(input.size() + kBlock, Qt::Uninitialized);
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(
            ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            != 1
        || EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1)
        return std::nullopt;
    out.truncate(written + last);
    return out;
}

bool isBase64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

// RFC 4648 Base64 in its one canonical form: whole groups of four, "="
// padding only at the end and unused bits zero. Qt's decoder alone would also
// take unpadded and other non-canonical text.
std::optional<QByteArray> strictBase64(const QString& text)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    const QByteArray ascii = text.toLatin1(); // anything outside Latin-1 becomes "?", refused below
    qsizetype padding = 0;
    while (padding < 2 && ascii[ascii.size() - 1 - padding] == '=')
        ++padding;
    const qsizetype letters = ascii.size() - padding;
    for (qsizetype i = 0; i < letters; ++i) {
        if (!isBase64Letter(ascii[i]))
            return std::nullopt;
    }
    const int lastBits = base64Value(ascii[letters - 1]);
    if ((padding == 1 && (lastBits & 0x3) != 0) || (padding == 2 && (lastBits & 0xf) != 0))
        return std::nullopt;
    return QByteArray::fromBase64(ascii);
}

} // namespace

QString DES3Util::encrypt(const QString& text)
{
    const auto cipher = run(text.toUtf8(), true);
    if (!cipher)
        return {};
    return QString::fromLatin1(cipher->toBase64());
}

std::optional<QString> DES3Util::decrypt(const QString& base64)
{
    const auto decoded = strictBase64(base64);
    if (!decoded || decoded->isEmpty() || decoded->size() % kBlock != 0)
        return std::nullopt;
    const auto plain = run(*decoded, false);
    if (!plain)
        return std::nullopt;
    // Every character is kept, a leading byte-order mark too.
    QStringDecoder toUtf16(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = toUtf16(*plain);
    if (toUtf16.hasError())
        return std::nullopt;
    return text;
}
