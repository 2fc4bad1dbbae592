#pragma once

#include "platform/BundleImage.h"

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// A bundle image that stretches between fixed caps: the caps keep their size
// and the one column after the left cap and the one row after the top cap
// fill the rest. A cap of 0 scales that direction as a whole. Sizes and caps
// are in device-independent pixels.
struct StretchableImage {
    QPixmap pixmap;
    int leftCap = 0;
    int topCap = 0;

    bool isNull() const { return pixmap.isNull(); }
    QSize size() const;
    void paint(QPainter& painter, const QRectF& target) const;

    // Caps at the given fractions of the width and height, cut to whole
    // pixels and kept inside the image (at most one less than its size).
    static StretchableImage withCapFractions(const QPixmap& pixmap, double left, double top);
};

// The bundle picture of that name (BundleImage::pixmap); a null pixmap when
// there is none.
QPixmap imageWithName(const QString& name);
// The named image with its caps at half its width and height.
StretchableImage stretchImageWithName(const QString& name);
// The named image with its caps at the given fractions.
StretchableImage resizedImage(const QString& name, double left = 0.5, double top = 0.5);
// On a screen 568 high (the app's window), the image named with "-568h@2x"
// before its extension; otherwise the named image.
QPixmap fullscreenImageWithName(const QString& name, int screenHeight = 568);
