#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A small versioned key -> text archive. A key may hold no value (absent),
// which is kept apart from the empty text.
class KeyedArchive
{
public:
    void setValue(const QString& key, const std::optional<QString>& value);
    std::optional<QString> value(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    QByteArray encode() const;
    static std::optional<KeyedArchive> decode(const QByteArray& bytes);

    // Atomic private write; read gives nullopt for a missing or corrupt file.
    bool writeTo(const QString& path) const;
    static std::optional<KeyedArchive> readFrom(const QString& path);

private:
    QList<QPair<QString, std::optional<QString>>> m_entries;
};
