#include "platform/Storage.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>

namespace
{
QString g_root;

constexpr QFileDevice::Permissions kPrivateDir
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// `path`'s folder chain inside the root, the root first and `path` last; a
// path outside the root is only itself.
QStringList foldersFromRoot(const QString& path)
{
    const QString top = QDir::cleanPath(QFileInfo(Storage::root()).absoluteFilePath());
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!folder.startsWith(top + QLatin1Char('/')))
        return { folder };
    QStringList chain;
    while (folder != top && folder.startsWith(top + QLatin1Char('/'))) {
        chain.prepend(folder);
        folder = QFileInfo(folder).path();
    }
    chain.prepend(top);
    return chain;
}

constexpr const char* kTemporaryFolder = "tmp";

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
    return subFolder(kTemporaryFolder);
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

bool linkOnTheWay(const QString& path)
{
    const QStringList chain = foldersFromRoot(path);
    for (const QString& folder : chain.size() > 1 ? chain.mid(1) : chain)
        if (QFileInfo(folder).isSymLink())
            return true;
    return false;
}

bool ensurePrivateDir(const QString& path)
{
    // Folders from the root down, one at a time: a link planted anywhere on
    // the way is refused, never followed (mkpath would go through it). Every
    // folder from the root down ends up private, also when it existed wider.
    // The root itself may be a link where it was configured to be one.
    if (linkOnTheWay(path)) {
        qCWarning(lcStorage) << "refusing a symlinked folder";
        return false;
    }
    bool ok = true;
    for (const QString& folder : foldersFromRoot(path)) {
        const QFileInfo info(folder);
        if (!info.exists()) {
            if (!QDir().mkpath(folder))
                return false;
        } else if (!info.isDir()) {
            return false;
        }
        ok = QFile::setPermissions(folder, kPrivateDir) && ok;
    }
    return ok;
}

bool removeLinksInTemporaryFolder(const QString& path)
{
    const QString own
        = QDir::cleanPath(QFileInfo(root()).absoluteFilePath()) + QLatin1Char('/') + QLatin1String(kTemporaryFolder);
    // From the root down: once a link is gone, nothing below it is looked at
    // through it.
    for (const QString& folder : foldersFromRoot(path)) {
        if ((folder == own || folder.startsWith(own + QLatin1Char('/'))) && QFileInfo(folder).isSymLink()) {
            qCWarning(lcStorage) << "removing a link in place of a temporary folder";
            if (!QFile::remove(folder))
                return false;
        }
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (linkOnTheWay(path)) {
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
    QFile file(path);
    if (!QFileInfo(path).isFile() || !openFile(file, QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool openFile(QFile& file, QIODevice::OpenMode mode)
{
    if (linkOnTheWay(file.fileName())) {
        qCWarning(lcStorage) << "refusing to open a file through a symlink";
        return false;
    }
    return file.open(mode, kPrivateFile);
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return !linkOnTheWay(path) && info.isFile() ? info.size() : 0;
}

bool moveFile(const QString& from, const QString& to)
{
    if (linkOnTheWay(from) || linkOnTheWay(QFileInfo(to).path())) {
        qCWarning(lcStorage) << "refusing to move a file through a symlink";
        return false;
    }
    if (!QFileInfo(from).isFile())
        return false;
    // rename(2) replaces a file or a link at `to` whole, never following it.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    // Another file system: a copy in its place, then the file goes.
    if ((QFileInfo::exists(to) || QFileInfo(to).isSymLink()) && !removeFile(to))
        return false;
    if (!QFile::copy(from, to) || !QFile::setPermissions(to, kPrivateFile))
        return false;
    return QFile::remove(from);
}

bool removeFile(const QString& path)
{
    // QFile::remove deletes a symlink itself, never its target; a linked
    // folder on the way is refused, as for reads and writes.
    if (linkOnTheWay(QFileInfo(path).path())) {
        qCWarning(lcStorage) << "refusing to delete through a symlinked folder";
        return false;
    }
    return QFile::remove(path);
}

} // namespace Storage
