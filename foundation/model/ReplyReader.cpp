/*
 * Parses reply bodies with simdjson's on-demand API and turns their values into Field text by the
 * same rules as Qt's reader. readDocument copies the body into a padded thread-local buffer,
 * retries once with control characters escaped, runs the caller's reader, then requires that
 * nothing follows the document. Helpers throw Broken on any malformed value, and readDocument
 * catches it and returns false. RowReader fills model fields through a FieldTable and caches each
 * slot's last raw bytes and text. ModelReading's fillFrom and appendFrom connect the generic
 * models to these readers.
 */
#include "foundation/model/ReplyReader.h"

#include <QString>
#include <cstring>
#include <memory>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ReplyReader
{

namespace
{

using simdjson::ondemand::json_type;

// Far deeper than any reply; a value nested beyond it is refused, as Qt's
// reader did.
constexpr int kMaxDepth = 1000;

// Shared strings, so each boolean value copies an existing QString instead of building a new one.
const QString kTrue = QStringLiteral("1");
const QString kFalse = QStringLiteral("0");

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Only the end is trimmed: raw tokens start at their first byte but may run on over the blanks
// that follow them.
std::string_view trimmed(std::string_view token)
{
    while (!token.empty() && isSpace(token.back()))
        token.remove_suffix(1);
    return token;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `text` is exactly one JSON number.
bool isNumber(std::string_view text)
{
    // Follows the JSON number grammar step by step. "-0.5e+3" passes, "012" fails because a
    // leading zero takes no more digits, and "1." fails because no digit follows the dot.
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && text[i] == '-')
        ++i;
    if (i >= n || !isDigit(text[i]))
        return false;
    if (text[i] == '0')
        ++i;
    else
        while (i < n && isDigit(text[i]))
            ++i;
    if (i < n && text[i] == '.') {
        // digits marks where the fraction starts; if i has not moved past it, the dot had no
        // digits.
        const size_t digits = ++i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i == digits)
            return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        const size_t digits = i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i == digits)
            return false;
    }
    return i == n;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// UTF-8 that simdjson has already checked, as UTF-16 code units; unlike
// QString::fromUtf8 it keeps a leading byte-order mark.
QChar* appendUtf8(QChar* out, const unsigned char* p, const unsigned char* end)
{
    // Trusts the lead byte to give the sequence length and reads continuation bytes without
    // checking them. A four-byte code becomes a surrogate pair, e.g. U+1F600 gives 0xD83D then
    // 0xDE00.
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            *out++ = QChar(c);
            ++p;
        } else if (c < 0xE0) {
            *out++ = QChar(char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F)));
            p += 2;
        } else if (c < 0xF0) {
            *out++ = QChar(char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
            p += 3;
        } else {
            const char32_t code = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
            p += 4;
        }
    }
    return out;
}

// The text of a string's content (between its quotes), escapes resolved.
// Like Qt's reader, \u escapes are taken as UTF-16 code units (a lone
// surrogate stays) and an unknown escape of an ASCII character stands for
// that character.
QString decodeString(std::string_view raw)
{
    // With no backslash and no leading byte-order mark, fromUtf8 already gives the right text;
    // otherwise the loop below copies runs of plain bytes and resolves each escape.
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const auto* end = p + raw.size();
    const void* firstEscape = std::memchr(p, '\\', raw.size());
    if (!firstEscape) {
        // QString::fromUtf8 drops byte-order marks that open the text.
        static const char bom[] = "\xEF\xBB\xBF";
        // A leading mark must reach the manual path so that it is kept.
        if (raw.size() < 3 || std::memcmp(p, bom, 3) != 0)
            return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    }
    // One UTF-16 unit per input byte is always enough: a UTF-8 sequence of n bytes gives at most n
    // units, and an escape of 2 or 6 bytes gives one. The unused tail is cut off at the end.
    QString text(qsizetype(raw.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // run is the first byte not yet copied; each plain stretch is converted in one call when an
    // escape or the end is reached.
    const unsigned char* run = p;
    while (p < end) {
        if (*p != '\\') {
            ++p;
            continue;
        }
        out = appendUtf8(out, run, p);
        // A backslash as the last byte has nothing to escape.
        if (end - p < 2)
            throw Broken();
        const unsigned char escaped = p[1];
        p += 2;
        switch (escaped) {
        case 'b':
            *out++ = QChar(u'\b');
            break;
        case 'f':
            *out++ = QChar(u'\f');
            break;
        case 'n':
            *out++ = QChar(u'\n');
            break;
        case 'r':
            *out++ = QChar(u'\r');
            break;
        case 't':
            *out++ = QChar(u'\t');
            break;
        case 'u': {
            if (end - p < 4)
                throw Broken();
            int unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexValue(char(p[i]));
                if (digit < 0)
                    throw Broken();
                unit = unit * 16 + digit;
            }
            *out++ = QChar(char16_t(unit));
            p += 4;
            break;
        }
        default:
            if (escaped >= 0x80)
                throw Broken();
            *out++ = QChar(escaped);
            break;
        }
        run = p;
    }
    out = appendUtf8(out, run, end);
    text.truncate(out - text.constData());
    return text;
}

// The content of a string token (quotes and trailing blanks removed).
std::string_view stringContent(Value& value)
{
    // A string token must begin and end with a quote once trailing blanks are trimmed.
    const std::string_view token = trimmed(value.raw_json_token());
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        throw Broken();
    return token.substr(1, token.size() - 2);
}

std::string_view numberToken(Value& value)
{
    // The token is returned as sent, so "1.50" stays "1.50" and large integers keep every digit.
    const std::string_view token = trimmed(value.raw_json_token());
    if (!isNumber(token))
        throw Broken();
    return token;
}

json_type typeOf(Value& value)
{
    json_type type {};
    detail::expect(value.type().get(type));
    return type;
}

// Confirms that the token really is null; any other token throws Broken.
bool isNull(Value& value)
{
    bool null = false;
    detail::expect(value.is_null().get(null));
    if (!null)
        throw Broken();
    return true;
}

bool boolean(Value& value)
{
    bool flag = false;
    detail::expect(value.get_bool().get(flag));
    return flag;
}

void skipValue(Value& value, int depth);

// The body's top value is at depth 0 and each nesting level adds one, so a value nested more than
// 1000 levels deep throws Broken.
void skipContainer(Value& value, json_type type, int depth)
{
    if (depth > kMaxDepth)
        throw Broken();
    if (type == json_type::object) {
        forEachMember(value, [depth](std::string_view, Value& member) { skipValue(member, depth + 1); });
    } else {
        forEachElement(value, [depth](Value& element) { skipValue(element, depth + 1); });
    }
}

void skipValue(Value& value, int depth)
{
    // Scalars are decoded or checked rather than stepped over, so a malformed value anywhere in
    // the body fails the whole read.
    switch (typeOf(value)) {
    case json_type::object:
        skipContainer(value, json_type::object, depth);
        break;
    case json_type::array:
        skipContainer(value, json_type::array, depth);
        break;
    case json_type::string:
        decodeString(stringContent(value));
        break;
    case json_type::number:
        numberToken(value);
        break;
    case json_type::boolean:
        boolean(value);
        break;
    case json_type::null:
        isNull(value);
        break;
    }
}

// The body's bytes with the padding simdjson reads past the end, kept from
// one reply to the next.
struct Input {
    // Grows but never shrinks, and lives per thread in readDocument, so later bodies of similar
    // size need no allocation.
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;

    const char* hold(const char* data, size_t size)
    {
        const size_t needed = size + simdjson::SIMDJSON_PADDING;
        if (needed > capacity) {
            // Doubling keeps regrowth rare: with a capacity of 4096 and 5000 bytes needed, the new
            // capacity is 8192.
            capacity = std::max(needed, capacity * 2);
            bytes.reset(new char[capacity]);
        }
        std::memcpy(bytes.get(), data, size);
        // simdjson may read into the padding, so it is zeroed after each copy.
        std::memset(bytes.get() + size, 0, simdjson::SIMDJSON_PADDING);
        return bytes.get();
    }
};

// The body with control characters inside strings written as \u escapes,
// which simdjson refuses raw and Qt's reader took as they were.
QByteArray escapeControlsInStrings(std::string_view body)
{
    // Tracks whether the scan is inside a string. Outside a string, bytes are copied unchanged,
    // and a quote starts a string.
    QByteArray out;
    out.reserve(qsizetype(body.size() + 64));
    bool inString = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (!inString) {
            inString = c == '"';
            out.append(char(c));
        } else if (c == '\\' && i + 1 < body.size()) {
            out.append(char(c));
            out.append(body[++i]);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out.append("\\u00");
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        } else {
            inString = c != '"';
            out.append(char(c));
        }
    }
    return out;
}

simdjson::ondemand::parser& parser()
{
    // One parser per thread, reused for every body. A document depends on its parser, so each
    // thread reads one body at a time.
    thread_local simdjson::ondemand::parser instance;
    return instance;
}

// Runs `read` on the body's document; false when the body is not valid JSON
// or `read` found it broken.
template <class F> bool readDocument(const QByteArray& body, F&& read)
{
    std::string_view text(body.constData(), size_t(body.size()));
    // Byte-order marks before the document are not part of it.
    while (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // The padded copy stays valid until the next body on this thread. Views into it, such as keys
    // and RowReader's cached tokens, must not be used after that.
    thread_local Input input;
    simdjson::ondemand::document document;
    const char* bytes = input.hold(text.data(), text.size());
    simdjson::error_code error = parser().iterate(bytes, text.size(), input.capacity).get(document);
    // Only raw control characters inside strings trigger the single retry; any other parse error
    // fails at once.
    if (error == simdjson::UNESCAPED_CHARS) {
        const QByteArray escaped = escapeControlsInStrings(text);
        bytes = input.hold(escaped.constData(), size_t(escaped.size()));
        error = parser().iterate(bytes, size_t(escaped.size()), input.capacity).get(document);
    }
    if (error)
        return false;
    try {
        if (!read(document))
            return false;
        // Nothing may follow the document.
        return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
    } catch (const Broken&) {
        return false;
    }
}

} // namespace

namespace detail
{

// Any simdjson error becomes Broken, which readDocument catches.
void expect(simdjson::error_code error)
{
    if (error)
        throw Broken();
}

// The fast path returns a view into the padded buffer without copying.
std::string_view key(simdjson::ondemand::field& field)
{
    // The key's bytes run to the first quote that no backslash escapes.
    const char* begin = field.key().raw();
    const char* end = begin;
    while (*end != '"')
        end += *end == '\\' ? 2 : 1;
    const std::string_view raw(begin, size_t(end - begin));
    if (raw.find('\\') == std::string_view::npos)
        return raw;
    // An escaped key is decoded into this per-thread string, so its view lasts only until the next
    // escaped key on the thread.
    thread_local std::string decoded;
    decoded = decodeString(raw).toStdString();
    return decoded;
}

void preferLargePages(void* block, size_t bytes)
{
#ifdef __linux__
    // A list of many thousand rows is touched once, page by page; in 2 MB
    // pages that costs a few dozen faults instead of one every 4 KB, which
    // took longer than reading the rows. Blocks this big are mapped on their
    // own, so the advice concerns nothing else.
    constexpr uintptr_t kLargePage = 2 * 1024 * 1024;
    // Only whole 2 MB pages inside the block are advised. A 5 MB block at 0x200100 gives begin
    // 0x400000 and end 0x600000, which is one large page.
    const auto begin = (reinterpret_cast<uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(block);
    Q_UNUSED(bytes);
#endif
}

// Not-an-object gives false without calling onMember. Each member's key and value go to the
// callback in order.
bool readObject(const QByteArray& body, void* context, void (*onMember)(void*, std::string_view, Value&))
{
    return readDocument(body, [&](simdjson::ondemand::document& document) {
        simdjson::ondemand::object object;
        if (document.get_object().get(object))
            return false;
        for (auto member : object) {
            simdjson::ondemand::field field;
            expect(std::move(member).get(field));
            onMember(context, key(field), field.value());
        }
        return true;
    });
}

// Like readObject, but for a top-level array, calling onElement once per element.
bool readArray(const QByteArray& body, void* context, void (*onElement)(void*, Value&))
{
    return readDocument(body, [&](simdjson::ondemand::document& document) {
        simdjson::ondemand::array array;
        if (document.get_array().get(array))
            return false;
        for (auto element : array) {
            Value value;
            expect(std::move(element).get(value));
            onElement(context, value);
        }
        return true;
    });
}

} // namespace detail

// Strings are decoded, numbers keep their sent digits as Latin-1, booleans give the shared "1" or
// "0", and null is checked and absent. Arrays and objects are checked through skip and are also
// absent.
Field text(Value& value)
{
    switch (typeOf(value)) {
    case json_type::string:
        return decodeString(stringContent(value));
    case json_type::number: {
        const std::string_view digits = numberToken(value);
        return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
    }
    case json_type::boolean:
        return boolean(value) ? kTrue : kFalse;
    case json_type::null:
        isNull(value);
        return {};
    case json_type::array:
    case json_type::object:
        skip(value);
        return {};
    }
    // Any other type gives an absent field.
    return {};
}

// Depth counting starts at 0 for every skipped value.
void skip(Value& value)
{
    skipValue(value, 0);
}

// Searches the whole table from its start and caches nothing, unlike RowReader. When it returns
// false the caller must still skip the value.
bool fillField(const FieldTable& table, std::string_view key, Value& value, void* model)
{
    const size_t slot = table.find(key, 0);
    if (slot == table.size())
        return false;
    FieldTable::at(model, table[slot]) = text(value);
    return true;
}

// m_last holds one empty entry per slot, and lookups start at slot 0.
RowReader::RowReader(const FieldTable& table)
    : m_table(table)
    , m_last(table.size())
{
}

// Members whose keys are not in the table are skipped, which still checks them; forEachMember
// skips a value that is not an object.
void RowReader::fill(Value& value, void* model)
{
    forEachMember(value, [&](std::string_view key, Value& member) {
        if (!fillMember(key, member, model))
            skip(member);
    });
}

bool RowReader::fillMember(std::string_view key, Value& value, void* model)
{
    // m_next carries over between rows. With table keys a, b, c, a row in that order matches on
    // each first try; when the next row starts with a, the first loop finds nothing and the second
    // finds it at 0.
    const size_t slot = m_table.find(key, m_next);
    if (slot == m_table.size())
        return false;
    m_next = slot + 1;
    Field& field = FieldTable::at(model, m_table[slot]);
    Last& last = m_last[slot];
    // A string's raw token keeps its quotes, so "5" and 5 never share a cache entry.
    std::string_view raw;
    switch (typeOf(value)) {
    case json_type::string:
        raw = trimmed(value.raw_json_token());
        if (raw.size() < 2 || raw.back() != '"')
            throw Broken();
        break;
    case json_type::number:
        raw = numberToken(value);
        break;
    // Booleans, null and containers are read directly and not cached.
    default:
        field = text(value);
        return true;
    }
    // The same bytes as the row before give the same text, shared.
    if (!last.raw.empty() && last.raw == raw) {
        field = last.text;
        return true;
    }
    if (raw.front() == '"')
        field = decodeString(raw.substr(1, raw.size() - 2));
    else
        field = QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    last.raw = raw;
    last.text = field;
    return true;
}

} // namespace ReplyReader

namespace ModelReading
{

// One RowReader serves the single object. If the read fails, every keyed field is cleared, so no
// partial result remains.
bool fillFrom(const QByteArray& json, const FieldTable& table, void* model)
{
    ReplyReader::RowReader rows(table);
    const bool read = ReplyReader::readObject(json, [&](std::string_view key, ReplyReader::Value& value) {
        if (!rows.fillMember(key, value, model))
            ReplyReader::skip(value);
    });
    if (!read)
        table.clear(model);
    return read;
}

// Context bundles the reader, list and append function for the plain function-pointer callback.
// One RowReader spans all elements, so key order and repeated values carry over from row to row.
// On failure the caller drops whatever was appended.
bool appendFrom(const QByteArray& json, const FieldTable& table, void* list, void* (*append)(void* list))
{
    ReplyReader::RowReader rows(table);
    struct Context {
        ReplyReader::RowReader* rows;
        void* list;
        void* (*append)(void*);
    } context { &rows, list, append };
    return ReplyReader::detail::readArray(json, &context, [](void* c, ReplyReader::Value& element) {
        auto* ctx = static_cast<Context*>(c);
        ctx->rows->fill(element, ctx->append(ctx->list));
    });
}

} // namespace ModelReading
