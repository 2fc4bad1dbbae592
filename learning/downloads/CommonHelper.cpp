/*
 * Static file helpers for the download code. Every folder path is built under Storage's documents
 * directory and passed through makeFolder, which asks Storage to make it private, logs on failure
 * and returns the path either way. Size helpers turn byte counts into texts ending in B, K or M
 * and back again. Date helpers read and write "MM-dd HH:mm:ss" with a fixed year. Disk helpers ask
 * QStorageInfo about the documents volume. The finished-file lister turns each plain file in the
 * given folders into a FileModel.
 */
#include "learning/downloads/CommonHelper.h"

#include "platform/Log.h"
#include "platform/Storage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTimeZone>

namespace
{
const QString kDatePattern = QStringLiteral("MM-dd HH:mm:ss");
// A leap year, so that "02-29" reads.
constexpr int kFixedYear = 2000;
} // namespace

QString CommonHelper::getDocumentPath()
{
    return Storage::documentsDirectory();
}

QString CommonHelper::makeFolder(const QString& path)
{
    // Private like every folder of ours, also when it was made wider before.
    if (!Storage::ensurePrivateDir(path))
        qCWarning(lcStorage) << "could not make folder" << path;
    // The path is returned even when the folder could not be made, so callers cannot assume it
    // exists.
    return path;
}

QString CommonHelper::getTargetPathWithBasepath(const QString& basepath, const QString& subpath)
{
    return makeFolder(getDocumentPath() + QLatin1Char('/') + basepath + QLatin1Char('/') + subpath);
}

QString CommonHelper::getTempFolderPathWithBasepath(const QString& basepath)
{
    return makeFolder(getDocumentPath() + QLatin1Char('/') + basepath + QStringLiteral("/Temp"));
}

bool CommonHelper::isExistFile(const QString& path)
{
    // QFileInfo::exists follows links, so a link whose target is gone is still counted through
    // isSymLink.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QString CommonHelper::getFileSizeString(const QString& size)
{
    bool ok = false;
    float v = size.trimmed().toFloat(&ok);
    // Text that cannot be read as a number counts as 0, which gives "0.00B".
    if (!ok)
        v = 0;
    // For example, "1536" is 1.5 kilobytes and gives "1.50K", and "1048576" gives "1.00M". Byte
    // counts below 1024 keep the B suffix.
    if (v >= 1048576.0f)
        return QString::asprintf("%1.2fM", double(v / 1024.0f / 1024.0f));
    if (v >= 1024.0f)
        return QString::asprintf("%1.2fK", double(v / 1024.0f));
    return QString::asprintf("%1.2fB", double(v));
}

qint64 CommonHelper::getFileSizeNumber(const QString& size)
{
    QString text = size.trimmed();
    double factor = 1;
    // Only one trailing suffix is removed. For example, "1.50K" becomes 1.5 × 1024 = 1536 and "2M"
    // becomes 2097152. The cast truncates any fraction toward zero.
    if (text.endsWith(QLatin1Char('M'))) {
        factor = 1024.0 * 1024.0;
        text.chop(1);
    } else if (text.endsWith(QLatin1Char('K'))) {
        factor = 1024.0;
        text.chop(1);
    } else if (text.endsWith(QLatin1Char('B'))) {
        text.chop(1);
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? qint64(value * factor) : 0;
}

float CommonHelper::getProgress(float totalSize, float currentSize)
{
    // The negated comparison also rejects a NaN total, since NaN > 0 is false. A total of zero or
    // less also gives 0.
    if (!(totalSize > 0.0f) || !std::isfinite(totalSize) || !std::isfinite(currentSize))
        return 0.0f;
    return currentSize / totalSize;
}

std::optional<QDateTime> CommonHelper::makeDate(const QString& text)
{
    // Date and time are read apart and joined in UTC, so no local
    // daylight-saving gap can make a valid text unreadable.
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return std::nullopt;
    const QDate date
        = QDate::fromString(QString::number(kFixedYear) + QLatin1Char('-') + parts.at(0), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(parts.at(1), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

QString CommonHelper::dateToString(const QDateTime& date)
{
    // The pattern has no year, so a date written here and read back by makeDate keeps month
    // through seconds but takes the fixed year.
    return date.toString(kDatePattern);
}

std::optional<QString> CommonHelper::getDiskSpaceInfo()
{
    const QStorageInfo info(getDocumentPath());
    // A volume that reports a zero total is treated like one that cannot be queried.
    if (!info.isValid() || info.bytesTotal() <= 0)
        return std::nullopt;
    const double gb = 1024.0 * 1024.0 * 1024.0;
    return QString::asprintf(
        "%.2f GB 可用/总共 %.2f GB", double(info.bytesAvailable()) / gb, double(info.bytesTotal()) / gb);
}

qint64 CommonHelper::getFreeDiskspace()
{
    const QStorageInfo info(getDocumentPath());
    return info.isValid() ? info.bytesAvailable() : 0;
}

qint64 CommonHelper::getTotalDiskspace()
{
    const QStorageInfo info(getDocumentPath());
    return info.isValid() ? info.bytesTotal() : 0;
}

QString CommonHelper::md5StringForData(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QString CommonHelper::md5StringForString(const QString& text)
{
    return md5StringForData(text.toUtf8());
}

QStringList CommonHelper::getTargetFloderPathWithBasepath(const QString& basepath, const QStringList& subpaths)
{
    QStringList folders;
    for (const QString& sub : subpaths)
        folders << getTargetPathWithBasepath(basepath, sub);
    return folders;
}

QList<FileModelPtr> CommonHelper::getAllFinishFilesListWithPatharr(const QStringList& folders)
{
    QList<FileModelPtr> files;
    for (const QString& folder : folders) {
        // Only files are listed, not subfolders, ordered by name within each folder and folder by
        // folder as given. A missing folder adds nothing.
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& entry : entries) {
            auto file = std::make_shared<FileModel>();
            file->fileName = entry.fileName();
            file->fileType = FileModel::extensionOf(file->fileName);
            // The size is stored as a plain byte count, which getFileSizeString later turns into a
            // text.
            file->fileSize = QString::number(entry.size());
            file->targetPath = entry.absoluteFilePath();
            file->time = dateToString(entry.lastModified());
            files << file;
        }
    }
    return files;
}

bool CommonHelper::isSafeFileName(const QString& name)
{
    // These checks keep the name to a single path part, so joining it to one of our folders cannot
    // climb out of that folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}
