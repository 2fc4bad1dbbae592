#include "foundation/util/MyMD5.h"

#include "platform/AppSettings.h"

#include <QCryptographicHash>

QString MyMD5::md5(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // The digest has always been taken of a C string; the server's stored
    // digests depend on that.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString MyMD5::signInDigest(const QString& password)
{
    return md5(password + AppSettings::instance().passwordSalt);
}

QString MyMD5::tradeDigest(const QString& password)
{
    return md5(password);
}
