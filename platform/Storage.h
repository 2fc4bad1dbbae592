#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

// The app's private storage: the phone's "temporary directory" and
// "documents folder" live under one root in the app's data location.
// Folders are 0700 and files 0600; writes are atomic and never follow a
// symlink. Tests point the root at a QTemporaryDir.
namespace Storage
{

QString root();
void setRoot(const QString& path); // empty restores the default
QString temporaryDirectory();
QString documentsDirectory();

// Joins a folder and a plain file name; nullopt when the name could leave
// the folder ("/", "\\", "..", empty).
std::optional<QString> childPath(const QString& folder, const QString& fileName);

// Whether a link stands between the root and `path`, `path` itself
// included (the root may be one where it was configured to be): nothing of
// ours is read, written, moved or deleted through one. A path outside the
// root is only looked at itself.
bool linkOnTheWay(const QString& path);

bool ensurePrivateDir(const QString& path);
// The temporary folder and every folder in it are the app's alone: a link
// found in place of one of them on the way to `path` is removed itself,
// never followed. Nothing elsewhere is touched.
bool removeLinksInTemporaryFolder(const QString& path);
bool writeFileAtomically(const QString& path, const QByteArray& bytes);
std::optional<QByteArray> readFile(const QString& path);
// Opens a file with no link on the way to it; one made is the owner's alone.
bool openFile(QFile& file, QIODevice::OpenMode mode);
// The length of a file with no link on the way to it; 0 when there is none.
qint64 fileSize(const QString& path);
// Puts a file in the place of another file or link at `to` (the link itself
// goes); refused when a link stands on the way to either.
bool moveFile(const QString& from, const QString& to);
// Deletes a file, or a link itself (never its target); refuses a path with a
// linked folder on the way.
bool removeFile(const QString& path);

} // namespace Storage
