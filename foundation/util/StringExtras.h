#pragma once

#include <QString>
#include <optional>

// The number in fixed-point notation with exactly `fractionCount` digits
// after the point, as "%.*f" writes it in the C locale; nullopt when the
// count is negative.
std::optional<QString> stringWithDouble(double value, int fractionCount);

// The path without its extension, then `suffix`, then "." and the
// extension the path had (left off when it had none):
// "bg.png" + "-568h@2x" -> "bg-568h@2x.png".
QString filenameAppend(const QString& path, const QString& suffix);

// The text percent-encoded as UTF-8, leaving ASCII letters, digits and
// "!$&'()*+,-./:;=?@_~%#[]" as they are.
QString URLEncodedString(const QString& text);

// How many characters a person sees in the text: grapheme clusters, so an
// emoji, a flag or a letter with combining marks counts once. Every length
// rule of the screens counts with this.
int visibleLength(const QString& text);
