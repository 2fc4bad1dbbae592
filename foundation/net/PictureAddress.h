#pragma once

#include <QImage>
#include <QString>

class QAbstractButton;
class QLabel;

// Where the server keeps a user's pictures, one address per picture code,
// and how screens show them: the placeholder at once, the picture when it
// has arrived (fetched off the main thread).
namespace PictureAddress
{
// Picture codes.
inline const QString kIcon = QStringLiteral("icon"); // avatar
inline const QString kCardFront = QStringLiteral("sfzz");
inline const QString kCardBack = QStringLiteral("sfzf");
inline const QString kFirstCertificate = QStringLiteral("ggzs");
inline const QString kSecondCertificate = QStringLiteral("jszs");

// The placeholder a screen shows for a picture code until the picture has
// arrived (and keeps when none arrives): "pot01.png" the avatar, "pot05.png"
// and "pot06.png" the card sides, "pot11.png" the certificates.
QString placeholderName(const QString& picCode);
// The order rows' avatar placeholder.
inline const QString kRowPlaceholder = QStringLiteral("zuoyezhong.png");

// The servlet root, "DownPicServet?userId=", the user id (percent-encoded)
// and "&picCode=" with the code.
QString url(const QString& userId, const QString& picCode);

// Direct fetch: read anew at every display, nothing cached.
void showOnButton(QAbstractButton* button, const QString& userId, const QString& picCode, const QImage& placeholder);
// Through the image downloader's memory and disk cache (order rows).
void showCachedOnLabel(QLabel* label, const QString& userId, const QString& picCode, const QImage& placeholder);
} // namespace PictureAddress
