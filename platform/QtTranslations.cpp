/*
 * Loads Qt's own Chinese catalogue from a folder and installs it on the application, at most once
 * while it lives.
 */
#include "platform/QtTranslations.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace QtTranslations
{
QString defaultDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QTranslator* install(const QString& directory)
{
    // A QPointer goes null when the application deletes the translator, so a later call loads
    // again instead of returning a dangling pointer.
    static QPointer<QTranslator> installed;
    if (installed)
        return installed;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLatin1String(kFileName), directory)) {
        qCWarning(lcApp).noquote() << "Qt's Chinese texts not found:" << QDir(directory).filePath(kFileName)
                                   << "- standard dialogs and menus stay English";
        // Nothing is remembered on failure, so the next call tries the file again.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return translator;
}
} // namespace QtTranslations
