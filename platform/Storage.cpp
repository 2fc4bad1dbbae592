#include "platform/Storage.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace
{
QString g_root;

constexpr QFileDevice::Permissions kPrivateDir
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString subFolder(const char* name)
{
    const QString path = Storage::root() + QLatin1Char('/') + QLatin1String(name);
    Storage::ensurePrivateDir(path);
    return path;
}
} // namespace

namespace Storage
{

QString root()
{
    if (!g_root.isEmpty())
        return g_root;
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share/assessor");
    return base;
}

void setRoot(const QString& path)
{
    g_root = path;
}

QString temporaryDirectory()
{
    return subFolder("tmp");
}

QString documentsDirectory()
{
    return subFolder("Documents");
}

std::optional<QString> childPath(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName.contains(QLatin1Char('/'))
        || fileName.contains(QLatin1Char('\\')) || fileName.contains(QLatin1String(".."))
        || fileName.contains(QChar(0)))
        return std::nullopt;
    return folder + QLatin1Char('/') + fileName;
}

bool ensurePrivateDir(const QString& path)
{
    QFileInfo info(path);
    if (info.isSymLink()) {
        qCWarning(lcStorage) << "refusing a symlinked folder";
        return false;
    }
    if (!info.exists() && !QDir().mkpath(path))
        return false;
    // mkpath makes the folders above with the usual modes, and a root made
    // earlier may have them too: every folder from the root down is private.
    const QString top = QDir::cleanPath(root());
    QString folder = QDir::cleanPath(info.absoluteFilePath());
    bool ok = true;
    for (;;) {
        ok = QFile::setPermissions(folder, kPrivateDir) && ok;
        if (!folder.startsWith(top + QLatin1Char('/')))
            break;
        folder = QFileInfo(folder).path();
    }
    return ok;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        qCWarning(lcStorage) << "refusing to write through a symlink";
        return false;
    }
    if (!ensurePrivateDir(info.absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kPrivateFile);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> readFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool removeFile(const QString& path)
{
    // QFile::remove deletes a symlink itself, never its target.
    return QFile::remove(path);
}

} // namespace Storage
