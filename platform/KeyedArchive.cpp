/*
 * Keeps ordered pairs of a key and optional text, and turns them into and out of a QDataStream
 * layout: magic, version, entry count, then for each entry the key, a presence byte and the text
 * if present. Lookups scan the list in order, and encode and decode keep that order. decode
 * rejects a wrong header, an oversized count, a presence byte above 1, a read error or trailing
 * bytes.
 */
#include "platform/KeyedArchive.h"

#include "platform/Storage.h"

#include <QDataStream>
#include <QIODevice>

namespace
{
constexpr quint32 kMagic = 0x5A544B41; // "ZTKA"
constexpr quint32 kVersion = 1;
// The largest entry count decode accepts from a header; any larger count fails before a single
// entry is read.
constexpr quint32 kMaxEntries = 4096;
} // namespace

// Replacing a value keeps the key in its place; a new key goes to the end. decode does not check
// for repeated keys, and when a key repeats, value returns the first one.
void KeyedArchive::setValue(const QString& key, const std::optional<QString>& value)
{
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({ key, value });
}

// nullopt both for a missing key and for a key stored without a value; contains tells the two
// apart.
std::optional<QString> KeyedArchive::value(const QString& key) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

bool KeyedArchive::contains(const QString& key) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

QStringList KeyedArchive::keys() const
{
    QStringList out;
    for (const auto& entry : m_entries)
        out << entry.first;
    return out;
}

QByteArray KeyedArchive::encode() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed, so the layout of strings and integers does not change with the
    // Qt version running.
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << quint32(m_entries.size());
    for (const auto& [key, value] : m_entries) {
        // Presence byte 1 is followed by the text and 0 by nothing, which keeps an absent value
        // apart from empty text.
        out << key << quint8(value ? 1 : 0);
        if (value)
            out << *value;
    }
    return bytes;
}

std::optional<KeyedArchive> KeyedArchive::decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, count = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || count > kMaxEntries)
        return std::nullopt;
    KeyedArchive archive;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        quint8 present = 0;
        in >> key >> present;
        if (present > 1)
            return std::nullopt;
        std::optional<QString> value;
        if (present) {
            QString text;
            in >> text;
            value = text;
        }
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        archive.m_entries.append({ key, value });
    }
    // Bytes left after the last entry mean another layout, so the whole archive is rejected.
    if (!in.atEnd())
        return std::nullopt;
    return archive;
}

bool KeyedArchive::writeTo(const QString& path) const
{
    return Storage::writeFileAtomically(path, encode());
}

std::optional<KeyedArchive> KeyedArchive::readFrom(const QString& path)
{
    const auto bytes = Storage::readFile(path);
    if (!bytes)
        return std::nullopt;
    // nullopt for a missing file and for bytes decode rejects alike.
    return decode(*bytes);
}
