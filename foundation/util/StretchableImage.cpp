/*
 * Draws a bundle pixmap nine-sliced. Caps in device-independent pixels keep their size, while the
 * single column and row just past the left and top caps stretch to fill the target.
 * withCapFractions turns fractions into whole-pixel caps through capAt. paint turns the caps into
 * a source span and a target span per direction, then draws up to nine pieces. The free functions
 * load named bundle images into this form.
 */
#include "foundation/util/StretchableImage.h"

#include "foundation/util/StringExtras.h"
#include "platform/BundleImage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{

int capAt(double fraction, int length)
{
    // Images one pixel long or less get no cap, and so do zero, negative or NaN fractions;
    // !(fraction > 0) is true for NaN.
    if (length <= 1 || !(fraction > 0))
        return 0;
    // Fraction 0.5 of a width of 21 gives floor(10.5) = 10. Fraction 1.0 gives 21, which is
    // clamped to 20 so the stretched pixel still exists.
    const int cap = int(std::floor(std::min(fraction, 1.0) * length));
    return std::clamp(cap, 0, length - 1);
}

// The stretched span of one direction: (cap, 1) or, with no cap, the whole.
struct Span {
    qreal start;
    qreal middle;
    qreal end;
};

Span sourceSpan(int cap, int length)
{
    // With no cap the whole length is the middle, so that direction scales evenly.
    if (cap <= 0)
        return { 0, qreal(length), 0 };
    // For example, cap 10 of length 21 gives start 10, the single pixel at 10 as the middle, and
    // an end of 10.
    return { qreal(cap), 1, qreal(length - cap - 1) };
}

Span targetSpan(const Span& source, qreal length)
{
    const qreal caps = source.start + source.end;
    if (caps <= 0)
        return { 0, length, 0 };
    // For example, caps of 10 + 10 in a target of 15 give a scale of 0.75: each cap is drawn 7.5
    // wide and the middle gets nothing.
    if (caps >= length) {
        // Too small for the caps: they shrink in proportion.
        const qreal scale = length / caps;
        return { source.start * scale, 0, source.end * scale };
    }
    return { source.start, length - caps, source.end };
}

} // namespace

QSize StretchableImage::size() const
{
    // deviceIndependentSize divides the pixel size by the pixmap's device pixel ratio.
    return pixmap.deviceIndependentSize().toSize();
}

StretchableImage StretchableImage::withCapFractions(const QPixmap& pixmap, double left, double top)
{
    const QSize logical = pixmap.deviceIndependentSize().toSize();
    return { pixmap, capAt(left, logical.width()), capAt(top, logical.height()) };
}

void StretchableImage::paint(QPainter& painter, const QRectF& target) const
{
    if (isNull() || target.isEmpty())
        return;
    const QSize logical = size();
    const qreal dpr = pixmap.devicePixelRatio();
    // leftCap and topCap are public fields that may hold any value, so they are limited again here
    // to keep the stretched column and row inside the image.
    const Span sx = sourceSpan(std::min(leftCap, logical.width() - 1), logical.width());
    const Span sy = sourceSpan(std::min(topCap, logical.height() - 1), logical.height());
    const Span tx = targetSpan(sx, target.width());
    const Span ty = targetSpan(sy, target.height());

    // Indices 0, 1 and 2 are the start cap, the stretched middle and the end cap, each offset by
    // the widths before it.
    const qreal srcX[] = { 0, sx.start, sx.start + sx.middle };
    const qreal srcW[] = { sx.start, sx.middle, sx.end };
    const qreal dstX[] = { 0, tx.start, tx.start + tx.middle };
    const qreal dstW[] = { tx.start, tx.middle, tx.end };
    const qreal srcY[] = { 0, sy.start, sy.start + sy.middle };
    const qreal srcH[] = { sy.start, sy.middle, sy.end };
    const qreal dstY[] = { 0, ty.start, ty.start + ty.middle };
    const qreal dstH[] = { ty.start, ty.middle, ty.end };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Empty pieces are skipped: with no caps only the middle remains, and with shrunken
            // caps there is no middle.
            if (srcW[col] <= 0 || srcH[row] <= 0 || dstW[col] <= 0 || dstH[row] <= 0)
                continue;
            const QRectF dst(target.x() + dstX[col], target.y() + dstY[row], dstW[col], dstH[row]);
            // Source rectangles are in the pixmap's device pixels, so logical values are
            // multiplied by its ratio. At ratio 2, a cap of 10 reads 20 device pixels.
            const QRectF src(srcX[col] * dpr, srcY[row] * dpr, srcW[col] * dpr, srcH[row] * dpr);
            painter.drawPixmap(dst, pixmap, src);
        }
    }
}

QPixmap imageWithName(const QString& name)
{
    return BundleImage::pixmap(name);
}

StretchableImage resizedImage(const QString& name, double left, double top)
{
    return StretchableImage::withCapFractions(imageWithName(name), left, top);
}

StretchableImage stretchImageWithName(const QString& name)
{
    return resizedImage(name, 0.5, 0.5);
}

QPixmap fullscreenImageWithName(const QString& name, int screenHeight)
{
    // Only an exact height of 568 picks the tall variant.
    if (screenHeight == 568)
        return imageWithName(filenameAppend(name, QStringLiteral("-568h@2x")));
    return imageWithName(name);
}
