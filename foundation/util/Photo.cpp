/*
 * Converts pictures to and from Base64 JPEG text, and scales or clips them with Qt's image
 * classes. The anonymous jpeg helper encodes into memory at a given quality: 30 for the upload
 * text and 90 for scaleData. An empty or undecodable input gives a null image or empty bytes or
 * text.
 */
#include "foundation/util/Photo.h"

#include "platform/Log.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

namespace
{

constexpr int kUploadQuality = 30;
constexpr int kScaledQuality = 90;

QByteArray jpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode gives empty bytes, which image2String then turns into empty text.
    if (!image.save(&buffer, "JPEG", quality))
        return {};
    return bytes;
}

} // namespace

QString Photo::image2String(const QImage& image)
{
    if (image.isNull()) {
        qCDebug(lcApp) << "photo: empty picture";
        return {};
    }
    const QByteArray bytes = jpeg(image, kUploadQuality);
    // Sizes only: the picture itself is the user's.
    qCDebug(lcApp) << "photo:" << image.width() << "x" << image.height() << "->" << bytes.size() << "JPEG bytes";
    if (bytes.isEmpty())
        return {};
    return QString::fromLatin1(bytes.toBase64());
}

QImage Photo::string2Image(const QString& base64)
{
    // AbortOnBase64DecodingErrors rejects the whole text on any character outside Base64 instead
    // of skipping it. Characters outside Latin-1 become '?' in toLatin1 and are rejected the same
    // way.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    return QImage::fromData(*decoded);
}

QImage Photo::createRoundedRectImage(const QImage& image, const QSize& size, qreal radius)
{
    if (image.isNull() || size.isEmpty())
        return {};
    // Premultiplied ARGB filled with transparent leaves the corners outside the rounded clip
    // see-through.
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    painter.setClipPath(clip);
    // Drawing into the full target rectangle stretches the picture to `size` and ignores its
    // aspect ratio.
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    return out;
}

QImage Photo::scaleImage(const QImage& image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray Photo::scaleData(const QByteArray& data, int width, int height)
{
    // QImage::fromData gives a null image for bytes that are no picture, and scaleImage passes
    // that null on.
    const QImage scaled = scaleImage(QImage::fromData(data), width, height);
    if (scaled.isNull())
        return {};
    return jpeg(scaled, kScaledQuality);
}
