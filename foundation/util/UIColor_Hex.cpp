/*
 * Builds a QColor from a packed 0xRRGGBB integer; 0x007AFF gives red 0, green 122/255 and blue
 * 1.0.
 */
#include "foundation/util/UIColor_Hex.h"

#include <algorithm>
#include <cmath>

QColor UIColor_Hex::colorWithHex(int rgb, double alpha)
{
    // NaN would pass through std::clamp unchanged, so it is mapped to opaque first.
    const double a = std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0);
    QColor color = QColor::fromRgbF(
        float(((rgb >> 16) & 0xFF) / 255.0), float(((rgb >> 8) & 0xFF) / 255.0), float((rgb & 0xFF) / 255.0), float(a));
    return color;
}
