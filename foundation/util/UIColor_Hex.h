#pragma once

#include <QColor>

// Fixed colours given as 0xRRGGBB.
class UIColor_Hex
{
public:
    // Alpha is clamped into 0..1; bits above the low 24 are ignored.
    static QColor colorWithHex(int rgb, double alpha = 1.0);
};
