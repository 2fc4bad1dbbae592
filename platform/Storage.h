#pragma once

#include <QByteArray>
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

bool ensurePrivateDir(const QString& path);
bool writeFileAtomically(const QString& path, const QByteArray& bytes);
std::optional<QByteArray> readFile(const QString& path);
// Deletes a file, or a link itself (never its target); refuses a path with a
// linked folder on the way.
bool removeFile(const QString& path);

} // namespace Storage
