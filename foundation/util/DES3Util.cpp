/*
 * Encrypts and decrypts text with triple-DES CBC through libcrypto functions looked up at run
 * time. Both directions go through run(), which reads the key and IV from the settings, checks
 * their lengths, loads the library once and feeds the input through one cipher context. encrypt()
 * then Base64-encodes the result. decrypt() first checks the Base64 form and the block length, and
 * afterwards decodes the plain bytes strictly as UTF-8. Any failure along the way yields an empty
 * string or nullopt, never partial output.
 */
#include "foundation/util/DES3Util.h"

#include "platform/AppSettings.h"
#include "platform/Log.h"

#include <QByteArray>
#include <QStringDecoder>
#include <climits>
#include <dlfcn.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

namespace
{

// The key is three 8-byte DES keys in a row, while the IV and the cipher block are each one DES
// block of 8 bytes.
constexpr int kKeyLength = 24;
constexpr int kIvLength = 8;
constexpr int kBlock = 8;

struct CipherKey {
    QByteArray key;
    QByteArray iv;
};

// The lengths are counted in UTF-8 bytes, so a non-ASCII character in the settings counts as more
// than one. The settings are read again on every call.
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

// The crypto library is loaded on the first encryption, not at start: only
// a few forms encrypt, and loading it costs every start time and memory.
struct Crypto {
    decltype(&EVP_CIPHER_CTX_new) ctxNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) ctxFree = nullptr;
    decltype(&EVP_des_ede3_cbc) desEde3Cbc = nullptr;
    decltype(&EVP_CipherInit_ex) cipherInit = nullptr;
    decltype(&EVP_CipherUpdate) cipherUpdate = nullptr;
    decltype(&EVP_CipherFinal_ex) cipherFinal = nullptr;
};

template <typename Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const Crypto* crypto()
{
    // Function-local statics are made once, even with concurrent first calls.
    static const std::optional<Crypto> loaded = []() -> std::optional<Crypto> {
        // The library name ends in the major version of the OpenSSL headers that the function
        // types above come from. RTLD_LOCAL keeps its symbols out of global lookup, and the handle
        // stays open for the rest of the process.
        void* library = dlopen("libcrypto.so." QT_STRINGIFY(OPENSSL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        Crypto c;
        // One missing symbol fails the whole load. Because the static is set up only once, a
        // failure is kept, and later calls return null without trying again.
        if (!library || !resolve(library, "EVP_CIPHER_CTX_new", c.ctxNew)
            || !resolve(library, "EVP_CIPHER_CTX_free", c.ctxFree)
            || !resolve(library, "EVP_des_ede3_cbc", c.desEde3Cbc)
            || !resolve(library, "EVP_CipherInit_ex", c.cipherInit)
            || !resolve(library, "EVP_CipherUpdate", c.cipherUpdate)
            || !resolve(library, "EVP_CipherFinal_ex", c.cipherFinal)) {
            qCWarning(lcApp) << "triple-DES: cannot load the crypto library; nothing is encrypted";
            return std::nullopt;
        }
        return c;
    }();
    return loaded ? &*loaded : nullptr;
}

std::optional<QByteArray> run(const QByteArray& input, bool encrypting)
{
    const auto k = settingsKey();
    // The output buffer is the input size plus one block, and sizes are passed to OpenSSL as int.
    // This bound keeps both the sum and the cast from overflowing.
    if (!k || input.size() > INT_MAX - 2 * kBlock)
        return std::nullopt;
    const Crypto* c = crypto();
    if (!c)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(c->ctxNew(), c->ctxFree);
    if (!ctx)
        return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(k->key.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(k->iv.constData());
    // The encrypting flag picks the direction (1 encrypts, 0 decrypts). OpenSSL's default PKCS#7
    // padding stays on.
    if (c->cipherInit(ctx.get(), c->desEde3Cbc(), nullptr, key, iv, encrypting ? 1 : 0) != 1)
        return std::nullopt;

    // Encryption adds at most one block: 5 bytes become 8, and 16 bytes become 24 because a full
    // block of padding is added. Decryption only shrinks its input, so this size is enough both
    // ways.
    QByteArray out(input.size() + kBlock, Qt::Uninitialized);
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int last = 0;
    // On decryption, the final step fails when the padding does not check out, as it usually does
    // under a wrong key, and nullopt is returned.
    if (c->cipherUpdate(
            ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            != 1
        || c->cipherFinal(ctx.get(), dst + written, &last) != 1)
        return std::nullopt;
    // The buffer is cut to the bytes actually written by both steps together.
    out.truncate(written + last);
    return out;
}

bool isBase64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// This is called only on characters that passed isBase64Letter, so the final fallback of 63 always
// stands for '/'.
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
    // Each Latin-1 character maps to one byte, so indexes in ascii match the text's own.
    const QByteArray ascii = text.toLatin1(); // anything outside Latin-1 becomes "?", refused below
    qsizetype padding = 0;
    // At most two "=" count as padding. A third one from the end stays among the letters and is
    // refused there.
    while (padding < 2 && ascii[ascii.size() - 1 - padding] == '=')
        ++padding;
    const qsizetype letters = ascii.size() - padding;
    for (qsizetype i = 0; i < letters; ++i) {
        if (!isBase64Letter(ascii[i]))
            return std::nullopt;
    }
    // With one "=", the last letter carries 2 unused low bits, and with two "=", 4 unused bits.
    // "QQ==" passes ('Q' is 16, low four bits zero) and decodes to "A", while "QR==" ('R' is 17)
    // is refused.
    const int lastBits = base64Value(ascii[letters - 1]);
    if ((padding == 1 && (lastBits & 0x3) != 0) || (padding == 2 && (lastBits & 0xf) != 0))
        return std::nullopt;
    return QByteArray::fromBase64(ascii);
}

} // namespace

QString DES3Util::encrypt(const QString& text)
{
    // Empty text still encrypts to one full padding block, so the result is empty only when run()
    // fails.
    const auto cipher = run(text.toUtf8(), true);
    if (!cipher)
        return {};
    return QString::fromLatin1(cipher->toBase64());
}

std::optional<QString> DES3Util::decrypt(const QString& base64)
{
    const auto decoded = strictBase64(base64);
    // A cipher text is a whole number of 8-byte blocks and at least one block, so anything else is
    // refused before the library is touched.
    if (!decoded || decoded->isEmpty() || decoded->size() % kBlock != 0)
        return std::nullopt;
    const auto plain = run(*decoded, false);
    if (!plain)
        return std::nullopt;
    // Every character is kept, a leading byte-order mark too.
    QStringDecoder toUtf16(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Stateless decoding carries nothing over between calls. Any invalid UTF-8 sequence sets
    // hasError, and the whole result is then refused.
    QString text = toUtf16(*plain);
    if (toUtf16.hasError())
        return std::nullopt;
    return text;
}
