#pragma once

#include <QString>

// MD5 digests of typed text. The two password digests go to the server and
// the credential store only: never log them.
class MyMD5
{
public:
    // 32 lower-case hex digits of the text's UTF-8 bytes up to the first
    // zero byte.
    static QString md5(const QString& text);

    // The sign-in password digest: the password followed by the salt.
    static QString signInDigest(const QString& password);
    // The trade password digest: the password alone.
    static QString tradeDigest(const QString& password);
};
