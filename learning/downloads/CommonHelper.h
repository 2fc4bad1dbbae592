#pragma once

#include "learning/downloads/FileModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// File helpers of the download manager and the download list: paths under
// the documents folder, size texts, progress, dates and disk space.
class CommonHelper
{
public:
    static QString getDocumentPath();
    // Documents/base/sub, made (with its parents) when missing.
    static QString getTargetPathWithBasepath(const QString& basepath, const QString& subpath);
    // Documents/base/Temp, made when missing.
    static QString getTempFolderPathWithBasepath(const QString& basepath);
    static bool isExistFile(const QString& path);

    // "1023.00B", "1.00K", "1024.00K", "1.00M"; absent or unreadable text is 0.
    static QString getFileSizeString(const QString& size);
    // A size text back to a byte count ("1.50K" -> 1536).
    static qint64 getFileSizeNumber(const QString& size);
    // current / total, 0 when the total is 0 (never inf or nan).
    static float getProgress(float totalSize, float currentSize);

    // "MM-dd HH:mm:ss" read in a fixed leap year in UTC, so "02-29" reads and
    // two texts compare the same on every machine; none when unreadable.
    static std::optional<QDateTime> makeDate(const QString& text);
    static QString dateToString(const QDateTime& date);

    // "%.2f GB 可用/总共 %.2f GB", free first; none when the file system
    // cannot be asked.
    static std::optional<QString> getDiskSpaceInfo();
    static qint64 getFreeDiskspace();
    static qint64 getTotalDiskspace();

    static QString md5StringForData(const QByteArray& data);
    static QString md5StringForString(const QString& text);

    // One target folder per subfolder name, each made when missing.
    static QStringList getTargetFloderPathWithBasepath(const QString& basepath, const QStringList& subpaths);
    // A download record per file found in the given folders.
    static QList<FileModelPtr> getAllFinishFilesListWithPatharr(const QStringList& folders);

    // Whether a name may be used as one file or folder name inside our
    // folders: not empty, ".", "..", and no "/", "\\" or NUL.
    static bool isSafeFileName(const QString& name);

private:
    static QString makeFolder(const QString& path);
};
