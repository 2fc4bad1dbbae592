#pragma once

#include "foundation/model/Field.h"

#include <QFont>
#include <QSize>

// Measures text for labels that grow with their text.
class SizeLabelHelp
{
public:
    // The size `text` takes in a plain-text QLabel with `font` that wraps at
    // word boundaries to `size`'s width, as the label lays it out (a word
    // longer than a line runs past it; the width given back stays within
    // `size`'s), on any number of lines, up to a height of 2000; `size`'s
    // height is not used. A width of 0 or less does not wrap. Absent or empty
    // text gives 0 x 0.
    static QSize sizeFromString(const Field& text, const QSize& size, const QFont& font);

    static constexpr int kHeightLimit = 2000;
};
