#pragma once

#include <QString>

// Text from elsewhere (a server's message) put where only a little fits: a
// toast, an alert. Only the part kept is looked at, so a text of any length
// is shown at once and nothing holds on to the whole of it.
namespace ShortText
{
// The ellipsis that stands for what was cut.
inline constexpr char16_t kEllipsis = u'\u2026';

// The start of `text` that fills at most `maxLines` lines of
// `charsPerLine` characters, each counted as wide as a Chinese one and each
// line break ending its line; the ellipsis takes the last place. The text
// itself when it fits.
QString cut(const QString& text, int maxLines, int charsPerLine);
} // namespace ShortText
