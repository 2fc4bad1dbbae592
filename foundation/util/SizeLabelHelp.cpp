#include "foundation/util/SizeLabelHelp.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace
{
constexpr qreal kUnwrapped = 1e6;
}

QSize SizeLabelHelp::sizeFromString(const Field& text, const QSize& size, const QFont& font)
{
    if (text.isEmpty())
        return { 0, 0 };

    QString laidOut = text.text();
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    qreal width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(size.width() > 0 ? qreal(size.width()) : kUnwrapped);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
        if (height >= kHeightLimit)
            break;
    }
    layout.endLayout();

    const int w = size.width() > 0 ? std::min(int(std::ceil(width)), size.width()) : int(std::ceil(width));
    return { w, std::min(int(std::ceil(height)), kHeightLimit) };
}
