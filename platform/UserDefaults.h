#pragma once

#include <QString>
#include <optional>

// The user-defaults store: small text settings kept in an INI file in the
// private storage root ("Preferences/defaults.ini"), so a test that moves the
// root gets a fresh store.
namespace UserDefaults
{

std::optional<QString> string(const QString& key);
void setString(const QString& key, const QString& value);
void remove(const QString& key);
// Writes pending changes to disk.
void synchronize();

// A flag text as the platform reads one: after any leading spaces it begins
// with Y, y, T, t or a digit from 1 to 9. Absent reads as false.
bool boolValue(const std::optional<QString>& text);

} // namespace UserDefaults
