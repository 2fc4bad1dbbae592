#pragma once

#include "learning/downloads/DownloadRequest.h"
#include "learning/downloads/FilesDownManage.h"
#include "learning/downloads/PropertyList.h"
#include "platform/Storage.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

// Bytes that differ everywhere, so a misplaced range shows in the digest.
inline QByteArray sampleBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(gen.generate() & 0xff);
    return bytes;
}

inline QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QString downloadRoot()
{
    return Storage::documentsDirectory() + QStringLiteral("/DownLoad");
}
inline QString docPath(const QString& name)
{
    return downloadRoot() + QStringLiteral("/doc/") + name;
}
inline QString tempPath(const QString& name)
{
    return downloadRoot() + QStringLiteral("/Temp/") + name;
}
inline QString recordPath(const QString& name)
{
    return tempPath(name) + QStringLiteral(".plist");
}

// A record as the manager writes one, for files left by an earlier run.
inline void writeRecord(const QString& name, const QString& url, const QString& time, const QString& size = {},
    const QString& validator = {})
{
    PropertyList::OrderedDict dict { { QStringLiteral("filename"), name }, { QStringLiteral("fileurl"), url },
        { QStringLiteral("time"), time }, { QStringLiteral("basepath"), QStringLiteral("DownLoad") },
        { QStringLiteral("tarpath"), QStringLiteral("doc") } };
    if (!size.isEmpty())
        dict.append({ QStringLiteral("filesize"), size });
    if (!validator.isEmpty())
        dict.append({ QStringLiteral("validator"), validator });
    writeBytes(recordPath(name), PropertyList::dictToXml(dict));
}

// The text values of a record as written on disk.
inline QVariantMap recordOnDisk(const QString& name)
{
    const auto root = PropertyList::parse(fileBytes(recordPath(name)));
    return root ? root->toMap() : QVariantMap();
}

// Every file under the Temp folder, its subfolders too, by path below it,
// and every whole reply written beside a partial file, as "beside/NAME".
inline QStringList filesInTemp()
{
    const QString root = downloadRoot() + QStringLiteral("/Temp/");
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next().mid(root.size());
    // Not through a link a test planted there: what lies behind is not ours.
    const QString beside = DownloadRequest::besideFolder(downloadRoot() + QStringLiteral("/Temp"));
    if (QFileInfo(beside).canonicalFilePath() != QDir::cleanPath(QFileInfo(beside).absoluteFilePath()))
        return found;
    QDirIterator besides(beside, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (besides.hasNext())
        found << QStringLiteral("beside") + besides.next().mid(beside.size());
    return found;
}
