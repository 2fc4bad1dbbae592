#include "foundation/model/ModelFields.h"

#include <QJsonDocument>
#include <QLocale>
#include <cstring>

Field jsonText(const QJsonValue& value)
{
    return cborText(QCborValue::fromJsonValue(value));
}

Field cborText(const QCborValue& value)
{
    switch (value.type()) {
    case QCborValue::String:
        return value.toString();
    case QCborValue::Integer:
        return QString::number(value.toInteger());
    case QCborValue::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QCborValue::True:
        return QStringLiteral("1");
    case QCborValue::False:
        return QStringLiteral("0");
    default:
        return {};
    }
}

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

qsizetype skipDigits(const QByteArray& text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// The length of the JSON number that starts at `start`, or 0 when the text
// there is not one (so malformed text is left for the parser to refuse).
qsizetype numberLength(const QByteArray& text, qsizetype start)
{
    qsizetype i = start;
    if (text[i] == '-')
        ++i;
    if (i >= text.size() || !isDigit(text[i]))
        return 0;
    i = text[i] == '0' ? i + 1 : skipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        const qsizetype digits = i + 1;
        i = skipDigits(text, digits);
        if (i == digits)
            return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const qsizetype digits = i;
        i = skipDigits(text, digits);
        if (i == digits)
            return 0;
    }
    return i - start;
}

// Whether the JSON parser keeps the number exactly: a plain integer that
// fits in 64 bits. Everything else it would hold as a double.
bool keptExactly(const QByteArray& text, qsizetype start, qsizetype length)
{
    const bool negative = text[start] == '-';
    const qsizetype digits = length - (negative ? 1 : 0);
    if (digits > 18)
        return false;
    for (qsizetype i = start + (negative ? 1 : 0); i < start + length; ++i) {
        if (!isDigit(text[i]))
            return false;
    }
    return true;
}

// The index just past the string whose opening quote is at `open`, or the
// size when it never closes.
qsizetype skipString(const QByteArray& text, qsizetype open)
{
    const char* data = text.constData();
    qsizetype i = open + 1;
    while (i < text.size()) {
        const void* quote = std::memchr(data + i, '"', size_t(text.size() - i));
        if (!quote)
            return text.size();
        const qsizetype at = static_cast<const char*>(quote) - data;
        qsizetype backslashes = 0;
        while (at - backslashes > open + 1 && data[at - backslashes - 1] == '\\')
            ++backslashes;
        i = at + 1;
        if (backslashes % 2 == 0)
            return i;
    }
    return text.size();
}

// The body with every number that a double would round put in quotes, so it
// reads as the text the server sent. Copies only when there is one.
QByteArray withExactNumbers(const QByteArray& body)
{
    QByteArray out;
    qsizetype copied = 0;
    qsizetype i = 0;
    const qsizetype size = body.size();
    while (i < size) {
        const char c = body[i];
        if (c == '"') {
            i = skipString(body, i);
            continue;
        }
        if (c != '-' && !isDigit(c)) {
            ++i;
            continue;
        }
        const qsizetype length = numberLength(body, i);
        if (length == 0) {
            ++i;
            continue;
        }
        if (!keptExactly(body, i, length)) {
            if (out.isEmpty())
                out.reserve(size + size / 16 + 64);
            out.append(body.constData() + copied, i - copied);
            out.append('"');
            out.append(body.constData() + i, length);
            out.append('"');
            copied = i + length;
        }
        i += length;
    }
    if (copied == 0)
        return body;
    out.append(body.constData() + copied, size - copied);
    return out;
}

} // namespace

QJsonObject replyObject(const QByteArray& body)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    const QByteArray text = body.startsWith(utf8Bom) ? body.mid(utf8Bom.size()) : body;
    return QJsonDocument::fromJson(withExactNumbers(text)).object();
}
