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
    // Anything outside Latin-1 becomes "?", which the strict decoding rejects.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % kBlock != 0)
        return std::nullopt;
    const auto plain = run(*decoded, false);
    if (!plain)
        return std::nullopt;
    QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = toUtf16(*plain);
    if (toUtf16.hasError())
        return std::nullopt;
    return text;
}
