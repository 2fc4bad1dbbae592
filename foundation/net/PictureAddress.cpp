/*
 * Builds a user's picture address from the user id and a picture code, names the bundled
 * placeholder for each known code, and shows pictures through the shared ImageLoader. The two
 * display helpers pass the same address and placeholder and differ only in the last flag: false
 * for buttons, true for labels.
 */
#include "foundation/net/PictureAddress.h"

#include "foundation/net/RequestUrl.h"
#include "platform/ImageLoader.h"

namespace PictureAddress
{

QString url(const QString& userId, const QString& picCode)
{
    return RequestUrl::servlet(QStringLiteral("DownPicServet"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("picCode"), picCode } });
}

QString placeholderName(const QString& picCode)
{
    // Codes are compared in turn; any other code, an empty one included, falls through to an empty
    // name.
    if (picCode == kIcon)
        return QStringLiteral("pot01.png");
    if (picCode == kCardFront)
        return QStringLiteral("pot05.png");
    if (picCode == kCardBack)
        return QStringLiteral("pot06.png");
    // Both certificate codes share one placeholder.
    if (picCode == kFirstCertificate || picCode == kSecondCertificate)
        return QStringLiteral("pot11.png");
    return {};
}

void showOnButton(QAbstractButton* button, const QString& userId, const QString& picCode, const QImage& placeholder)
{
    // The address is rebuilt on each call, so a changed user id or code takes effect on the next
    // display.
    ImageLoader::instance().showOnButton(button, url(userId, picCode), placeholder, false);
}

void showCachedOnLabel(QLabel* label, const QString& userId, const QString& picCode, const QImage& placeholder)
{
    ImageLoader::instance().showOnLabel(label, url(userId, picCode), placeholder, true);
}

} // namespace PictureAddress
