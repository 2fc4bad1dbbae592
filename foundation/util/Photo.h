#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures as text for the photo upload, and small picture helpers.
class Photo
{
public:
    // Base64 (no line breaks) of the picture's JPEG form at quality 30 of
    // 100; the empty text for an empty picture.
    static QString image2String(const QImage& image);
    // The picture from Base64 text; a null image for anything else.
    static QImage string2Image(const QString& base64);

    // The picture scaled to `size` and clipped to a rectangle with rounded
    // corners; null for an empty picture or size.
    static QImage createRoundedRectImage(const QImage& image, const QSize& size, qreal radius = 10);
    // Scaled to exactly width x height; null for an empty picture or size.
    static QImage scaleImage(const QImage& image, int width, int height);
    // Encoded picture bytes scaled to width x height, as JPEG; empty when the
    // bytes are no picture.
    static QByteArray scaleData(const QByteArray& data, int width, int height);
};
