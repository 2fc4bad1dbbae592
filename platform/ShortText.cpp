#include "platform/ShortText.h"

#include <algorithm>

namespace
{
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}
} // namespace

namespace ShortText
{
QString cut(const QString& text, int maxLines, int charsPerLine)
{
    const qsizetype perLine = std::max(1, charsPerLine);
    const qsizetype places = std::max(1, maxLines) * perLine;
    qsizetype used = 0;
    // The characters that still leave a place for the ellipsis.
    qsizetype keep = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        used = isLineBreak(text.at(i)) ? (used / perLine + 1) * perLine : used + 1;
        if (used > places)
            break;
        if (used < places)
            keep = i + 1;
        if (i + 1 == text.size())
            return text;
    }
    if (text.isEmpty())
        return text;
    // Never half of a surrogate pair.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    QString out = text.left(keep);
    out.append(QChar(kEllipsis));
    return out;
}
} // namespace ShortText
