#pragma once

#include <QString>
#include <optional>

// A reply field: text that may be absent. Absent differs from the empty
// text in comparisons and counts as empty in length tests.
class Field
{
public:
    Field() = default;
    Field(std::nullopt_t) { }
    Field(const QString& text)
        : m_value(text)
    {
    }
    Field(QString&& text)
        : m_value(std::move(text))
    {
    }
    Field(const char* utf8)
        : m_value(QString::fromUtf8(utf8))
    {
    }
    Field(const std::optional<QString>& value)
        : m_value(value)
    {
    }

    bool isAbsent() const { return !m_value.has_value(); }
    bool hasValue() const { return m_value.has_value(); }
    // Absent or empty.
    bool isEmpty() const { return !m_value || m_value->isEmpty(); }
    qsizetype length() const { return m_value ? m_value->size() : 0; }
    // The text, or the empty text when absent.
    QString text() const { return m_value.value_or(QString()); }
    const std::optional<QString>& optional() const { return m_value; }

    bool operator==(const Field& other) const = default;
    bool operator==(const QString& text) const { return m_value && *m_value == text; }
    bool operator==(const char* utf8) const { return m_value && *m_value == QString::fromUtf8(utf8); }

private:
    std::optional<QString> m_value;
};
// An optional QString holds no pointer into itself: it moves by a plain copy
// of its bytes.
Q_DECLARE_TYPEINFO(Field, Q_RELOCATABLE_TYPE);
