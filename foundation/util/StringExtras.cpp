/*
 * Holds small string helpers: locale-free fixed-point formatting of a double, inserting a suffix
 * before a file extension, percent-encoding UTF-8 bytes, and counting grapheme clusters. Each
 * works on its input alone and keeps no state.
 */
#include "foundation/util/StringExtras.h"

#include <QTextBoundaryFinder>
#include <charconv>
#include <cmath>
#include <string>

namespace
{
// Beyond this many digits every further fraction digit of a double is 0.
constexpr int kExactDigits = 1100;
} // namespace

std::optional<QString> stringWithDouble(double value, int fractionCount)
{
    if (fractionCount < 0)
        return std::nullopt;
    // Capping the precision keeps the buffer bounded for a huge count; the digits past the cap are
    // padded with zeros below.
    const int precision = std::min(fractionCount, kExactDigits);
    // std::to_chars ignores the process locale, unlike printf.
    std::string buffer(size_t(330 + precision), '\0');
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return std::nullopt;
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // Infinity and NaN print as words with no fraction, so they get no padding.
    if (fractionCount > precision && std::isfinite(value))
        text += QString(fractionCount - precision, QLatin1Char('0'));
    return text;
}

QString filenameAppend(const QString& path, const QString& suffix)
{
    // "dir/.hidden" and ".hidden" have the dot right after the slash, or at 0 with no slash, so
    // the suffix just goes at the end. "a.b/c" has its dot before the slash and gives "a.b/c-x".
    // "name." ends in its dot and gives "name.-x".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the file name (".hidden") or sits in a folder name
    // is no extension.
    if (dot <= slash + 1 || dot == path.size() - 1)
        return path + suffix;
    return path.left(dot) + suffix + path.mid(dot);
}

QString URLEncodedString(const QString& text)
{
    // Keeping '%' leaves an existing escape as it is, so "%20" stays "%20" rather than becoming
    // "%2520"; '#' stays too.
    static const QByteArray kept("!$&'()*+,-./:;=?@_~%#[]");
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    // Encoding works on the UTF-8 bytes, so "é" (C3 A9) becomes "%C3%A9" and a space becomes
    // "%20".
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || kept.contains(c)) {
            out += QLatin1Char(c);
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return out;
}

int visibleLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at position 0 and returns -1 once no boundary is left, so empty text
    // counts 0 and each later boundary closes one cluster.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
