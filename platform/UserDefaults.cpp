/*
 * Keeps string settings in one INI file under the storage root, opening a fresh QSettings on that
 * path for each call, so nothing is held between calls. Reads only resolve the path. Every write,
 * removal or sync first goes through writablePath(), which creates the file owner-only or narrows
 * an existing one to owner-only, and leaves a symbolic link as it is.
 */
#include "platform/UserDefaults.h"

#include "platform/Storage.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace
{
QString defaultsPath()
{
    const QString folder = Storage::root() + QStringLiteral("/Preferences");
    Storage::ensurePrivateDir(folder);
    return folder + QStringLiteral("/defaults.ini");
}

// The store before a write: private like every file of ours. The settings
// writer replaces the file but keeps the permissions of the one it replaces.
QString writablePath()
{
    const QString path = defaultsPath();
    constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (QFileInfo(path).isSymLink())
        return path; // not ours to change
    if (!file.exists())
        file.open(QIODevice::WriteOnly, kPrivateFile);
    else
        file.setPermissions(kPrivateFile);
    return path;
}
} // namespace

namespace UserDefaults
{

std::optional<QString> string(const QString& key)
{
    QSettings settings(defaultsPath(), QSettings::IniFormat);
    const QVariant value = settings.value(key);
    // An absent key gives nullopt, so a caller can tell it apart from a key set to an empty
    // string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void setString(const QString& key, const QString& value)
{
    QSettings settings(writablePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

void remove(const QString& key)
{
    QSettings settings(writablePath(), QSettings::IniFormat);
    settings.remove(key);
}

void synchronize()
{
    QSettings settings(writablePath(), QSettings::IniFormat);
    settings.sync();
}

bool boolValue(const std::optional<QString>& text)
{
    if (!text)
        return false;
    // Only the first character that is not a space decides: "  yes" and "10" read true, while "0",
    // "-1", " no" and "" read false.
    for (const QChar c : *text) {
        if (c == QLatin1Char(' '))
            continue;
        return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
            || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    }
    return false;
}

} // namespace UserDefaults
