#include "platform/UserDefaults.h"

#include "platform/Storage.h"

#include <QSettings>

namespace
{
QString defaultsPath()
{
    const QString folder = Storage::root() + QStringLiteral("/Preferences");
    Storage::ensurePrivateDir(folder);
    return folder + QStringLiteral("/defaults.ini");
}
} // namespace

namespace UserDefaults
{

std::optional<QString> string(const QString& key)
{
    QSettings settings(defaultsPath(), QSettings::IniFormat);
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void setString(const QString& key, const QString& value)
{
    QSettings settings(defaultsPath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

void remove(const QString& key)
{
    QSettings settings(defaultsPath(), QSettings::IniFormat);
    settings.remove(key);
}

void synchronize()
{
    QSettings settings(defaultsPath(), QSettings::IniFormat);
    settings.sync();
}

bool boolValue(const std::optional<QString>& text)
{
    if (!text)
        return false;
    for (const QChar c : *text) {
        if (c == QLatin1Char(' '))
            continue;
        return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
            || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    }
    return false;
}

} // namespace UserDefaults
