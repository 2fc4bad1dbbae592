#pragma once

#include <QString>
#include <optional>

// Triple-DES (three keys) in CBC mode with PKCS#7 padding over UTF-8 text,
// Base64 on the outside. Key and IV are the settings' des3Key (24 bytes) and
// des3Iv (8 bytes); neither is ever logged.
class DES3Util
{
public:
    // Base64 (no line breaks) of the cipher text. The empty text gives one
    // padded block. Empty only when the settings' key or IV has the wrong
    // length.
    static QString encrypt(const QString& text);
    // The plain text, or nullopt for anything that is not valid Base64 of a
    // cipher text under the same key and IV holding UTF-8 text.
    static std::optional<QString> decrypt(const QString& base64);
};
