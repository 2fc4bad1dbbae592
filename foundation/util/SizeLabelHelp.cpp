#include "foundation/util/SizeLabelHelp.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

namespace
{
constexpr int kUnwrapped = 1000000;
}

QSize SizeLabelHelp::sizeFromString(const Field& text, const QSize& size, const QFont& font)
{
    if (text.isEmpty())
        return { 0, 0 };

    // A label lays its text out in `font` completed from the application's
    // (the style hint, which picks the fallback for characters the font
    // lacks), through QFontMetrics::boundingRect with its own flags. The same
    // here: line heights, spacing and wrapping then match whatever font the
    // machine substitutes.
    const QFontMetrics metrics(font.resolve(QApplication::font("QLabel")));
    const bool wraps = size.width() > 0;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | (wraps ? Qt::TextWordWrap : 0);
    const QRect bounds
        = metrics.boundingRect(QRect(0, 0, wraps ? size.width() : kUnwrapped, kHeightLimit), flags, text.text());
    const int w = wraps ? std::min(bounds.width(), size.width()) : bounds.width();
    return { w, std::min(bounds.height(), kHeightLimit) };
}
