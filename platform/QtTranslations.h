#pragma once

#include <QString>

class QTranslator;

// Qt's own texts (the file dialog, a text field's context menu, standard
// buttons) in Chinese, from the translations the system's Qt installs
// (Debian: qt6-translations-l10n), so they read as the rest of the app.
namespace QtTranslations
{
inline constexpr char kFileName[] = "qtbase_zh_CN.qm";

// Qt's translations folder.
QString defaultDirectory();

// Loads kFileName from `directory` and installs it for the application,
// once: later calls return the translator already in use. When the file is
// missing or unreadable, Qt's texts stay English, one warning is logged and
// null is returned. The translator belongs to the application.
QTranslator* install(const QString& directory = defaultDirectory());
} // namespace QtTranslations
