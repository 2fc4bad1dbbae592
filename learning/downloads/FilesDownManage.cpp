#include "learning/downloads/FilesDownManage.h"

#include "frame/TextNumber.h"
#include "learning/downloads/CommonHelper.h"
#include "learning/downloads/DownloadDelegate.h"
#include "learning/downloads/PropertyList.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/Storage.h"
#include "platform/SystemSound.h"
#include "platform/UserDefaults.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkAccessManager>
#include <algorithm>
#include <climits>

const QString FilesDownManage::kDownLoadFinish = QStringLiteral("downLoadFinish");
const QString FilesDownManage::kMaxRequestCountKey = QStringLiteral("kMaxRequestCount");
const QString FilesDownManage::kAudioAlertSettingKey = QStringLiteral("kAudioAlertSetting");
const QString FilesDownManage::kFinishedListName = QStringLiteral("finishPlist.plist");

namespace
{
QMutex g_sharedLock;
FilesDownManage* g_shared = nullptr;

const QString kRecordSuffix = QStringLiteral(".plist");
// Beside the record's own keys: readers that do not know it pass it by.
const QString kValidatorKey = QStringLiteral("validator");
// Written just before a finished file is moved into place: where it goes and
// its size (see FileModel::placingPath).
const QString kPlacingPathKey = QStringLiteral("placingpath");
const QString kPlacingSizeKey = QStringLiteral("placingsize");
const QString kDownloadingStatus = QStringLiteral("下载中");

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A dictionary of text values stops at its first missing value.
void appendUntilMissing(PropertyList::OrderedDict& dict, bool& open, const QString& key, const Field& value)
{
    if (!open || value.isAbsent()) {
        open = false;
        return;
    }
    dict.append({ key, value.text() });
}

// A text value of a read record: strings as they are, whole numbers as their
// text (another program may write sizes as integers); anything else absent.
Field textOf(const QVariantMap& dict, const QString& key)
{
    const QVariant value = dict.value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    return std::nullopt;
}

QImage imageOf(const QVariantMap& dict, const QString& key)
{
    const QVariant value = dict.value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return {};
    return QImage::fromData(value.toByteArray(), "PNG");
}

qint64 sizeOf(const Field& text)
{
    bool ok = false;
    const qint64 v = text.text().trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

// Deletes one file of ours when it is there; a link goes itself, and nothing
// is deleted through one (the storage layer refuses).
void removeStored(const QString& path, const char* what)
{
    if (CommonHelper::isExistFile(path) && !Storage::removeFile(path))
        qCWarning(lcStorage) << "could not delete" << what;
}

// Empties a folder of ours of what an ended process left there, after
// taking away a link found in its place or above it in the temporary folder;
// nothing is listed behind a link, and subfolders (never ours) stay.
void emptyFolder(const QString& folder)
{
    Storage::removeLinksInTemporaryFolder(folder);
    if (Storage::linkOnTheWay(folder))
        return;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            removeStored(entry.filePath(), "an unfinished whole reply");
    }
}

QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Whether a finished list's entry names the file of `file`: its path, or
// for an entry written without one, its name.
bool namesFileOf(const FileModel& entry, const FileModel& file)
{
    return entry.targetPath.isEmpty() ? entry.fileName == file.fileName
                                      : absoluteClean(entry.targetPath) == absoluteClean(file.targetPath);
}

// Whether the process ended after it moved the download's finished file into
// place: the record was marked with that very file just before the move,
// once nothing was left of an earlier one there. A file's times, or a size
// that merely agrees, tell nothing of whose it is.
bool movedIntoPlace(const FileModel& file)
{
    if (file.placingSize < 0 || file.placingPath.isEmpty() || file.targetPath.isEmpty()
        || absoluteClean(file.placingPath) != absoluteClean(file.targetPath))
        return false;
    const QFileInfo target(file.targetPath);
    return !Storage::linkOnTheWay(file.targetPath) && target.isFile() && target.size() == file.placingSize;
}
} // namespace

// ---- the shared manager

FilesDownManage& FilesDownManage::sharedFilesDownManageWithBasepath(
    const QString& basepath, const QStringList& targetPathArr)
{
    {
        QMutexLocker lock(&g_sharedLock);
        if (!g_shared)
            g_shared = new FilesDownManage(basepath, targetPathArr);
    }
    FilesDownManage& manager = *g_shared;
    if (manager.m_basepath != basepath) {
        manager.cleanLastInfo();
        manager.m_basepath = basepath;
        manager.loadTempfiles();
        manager.loadFinishedfiles();
    }
    manager.m_basepath = basepath;
    manager.m_targetPathArray = targetPathArr;
    return manager;
}

FilesDownManage& FilesDownManage::sharedFilesDownManage()
{
    QMutexLocker lock(&g_sharedLock);
    if (!g_shared)
        g_shared = new FilesDownManage;
    return *g_shared;
}

void FilesDownManage::releaseShared()
{
    FilesDownManage* shared = nullptr;
    {
        QMutexLocker lock(&g_sharedLock);
        shared = std::exchange(g_shared, nullptr);
    }
    delete shared;
}

FilesDownManage::FilesDownManage(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

FilesDownManage::FilesDownManage(const QString& basepath, const QStringList& targetPathArr, QObject* parent)
    : FilesDownManage(parent)
{
    m_basepath = basepath;
    m_targetPathArray = targetPathArr;
    m_maxcount = maxRequestCount();
    m_isFistLoadSound = true;
    m_count = 0;
    if (!m_basepath.isEmpty()) {
        loadFinishedfiles();
        loadTempfiles();
    }
}

FilesDownManage::~FilesDownManage()
{
    // Transfers stop where they are; their partial files and records stay
    // for the next manager.
    for (DownloadRequest* request : std::as_const(m_downinglist)) {
        request->delegate = nullptr;
        releaseOverlay(request);
        delete request;
    }
    m_downinglist.clear();
}

int FilesDownManage::maxRequestCount()
{
    std::optional<QString> text = UserDefaults::string(kMaxRequestCountKey);
    if (!text) {
        UserDefaults::setString(kMaxRequestCountKey, QStringLiteral("5"));
        UserDefaults::synchronize();
        text = QStringLiteral("5");
    }
    const qint64 value = TextNumber::integerValue(*text);
    return int(std::clamp<qint64>(value, 1, INT_MAX));
}

// ---- delegates

void FilesDownManage::setDownloadDelegate(QObject* delegate)
{
    m_downloadDelegate = delegate;
}

void FilesDownManage::setVCdelegate(QObject* delegate)
{
    m_vcDelegate = delegate;
}

DownloadDelegate* FilesDownManage::delegateOf(const QPointer<QObject>& holder) const
{
    return holder ? dynamic_cast<DownloadDelegate*>(holder.data()) : nullptr;
}

void FilesDownManage::tellProgress(DownloadRequest* request)
{
    if (DownloadDelegate* delegate = delegateOf(m_downloadDelegate))
        delegate->updateCellProgress(request);
}

// ---- lookups

DownloadRequest* FilesDownManage::requestFor(const FileModelPtr& file) const
{
    for (DownloadRequest* request : m_downinglist) {
        if (request->file == file)
            return request;
    }
    return nullptr;
}

FileModelPtr FilesDownManage::fileNamed(const QString& fileName) const
{
    for (const FileModelPtr& file : m_filelist) {
        if (file->fileName == fileName)
            return file;
    }
    return nullptr;
}

int FilesDownManage::runningCount() const
{
    return int(
        std::count_if(m_downinglist.begin(), m_downinglist.end(), [](DownloadRequest* r) { return r->isExecuting(); }));
}

// ---- queueing and scheduling

bool FilesDownManage::downFileUrl(
    const QString& url, const QString& filename, const QString& filetarget, const QImage& fileimage)
{
    // Names come from the server: none may leave the download folder.
    if (!CommonHelper::isSafeFileName(filename) || !CommonHelper::isSafeFileName(filetarget)
        || !CommonHelper::isSafeFileName(m_basepath)) {
        qCWarning(lcStorage) << "refusing a download name that leaves the download folder";
        return false;
    }
    m_targetSubPath = filetarget;

    auto file = std::make_shared<FileModel>();
    file->fileName = filename;
    file->fileURL = url;
    file->time = CommonHelper::dateToString(Scheduler::instance().now());
    file->fileType = FileModel::extensionOf(filename);
    file->targetPath = CommonHelper::getTargetPathWithBasepath(m_basepath, filetarget) + QLatin1Char('/') + filename;
    file->fileimage = fileimage;
    m_fileImage = fileimage;
    file->isDownloading = true;
    file->willDownloading = true;
    file->isFirstReceived = true;
    file->error = false;
    file->tempPath = CommonHelper::getTempFolderPathWithBasepath(m_basepath) + QLatin1Char('/') + filename;
    m_fileInfo = file;

    // A file behind a link is not ours to open: it is fetched, or refused.
    if (CommonHelper::isExistFile(file->targetPath) && !Storage::linkOnTheWay(file->targetPath)) {
        NotificationCenter::defaultCenter().post(kDownLoadFinish, file->targetPath);
        return true;
    }
    if (const FileModelPtr listed = fileNamed(filename)) {
        const bool moved = listed->fileURL != url;
        if (moved)
            moveDownload(listed, url);
        // Asking again for a paused or failed download resumes it; one that
        // is downloading or waiting goes on as it is.
        const FileModel::State state = listed->state();
        if (state == FileModel::State::Paused || state == FileModel::State::Failed)
            resumeDownload(listed);
        else if (moved)
            startLoad();
        return true;
    }
    // A record without a listed download is one that could not be read
    // back: the new download's record replaces it.
    m_filelist.append(file);
    startLoad();
    if (DownloadDelegate* delegate = delegateOf(m_vcDelegate))
        delegate->allowNextRequest();
    return true;
}

void FilesDownManage::startLoad()
{
    const int limit = maxRequestCount();
    int running = 0;
    for (const FileModelPtr& file : std::as_const(m_filelist)) {
        if (file->error || !file->isDownloading)
            continue;
        file->willDownloading = false;
        if (running < limit) {
            ++running;
        } else {
            file->isDownloading = false;
            file->willDownloading = true;
        }
    }
    for (const FileModelPtr& file : std::as_const(m_filelist)) {
        if (running >= limit)
            break;
        if (!file->error && !file->isDownloading && file->willDownloading) {
            file->isDownloading = true;
            file->willDownloading = false;
            ++running;
        }
    }
    const QList<FileModelPtr> files = m_filelist;
    for (const FileModelPtr& file : files) {
        if (!file->error && m_filelist.contains(file))
            beginRequest(file, file->isDownloading);
    }
    m_count = int(m_filelist.size());
}

void FilesDownManage::beginRequest(const FileModelPtr& file, bool isBeginDown)
{
    DownloadRequest* existing = requestFor(file);
    if (existing && existing->isExecuting()) {
        if (isBeginDown)
            return;
        existing->cancel();
        tellProgress(existing);
        return;
    }

    saveDownloadFile(file);
    file->isFirstReceived = true;
    file->fileReceivedSize = QString::number(Storage::fileSize(file->tempPath));

    auto* request = new DownloadRequest(m_network, file->fileURL, this);
    request->downloadDestinationPath = file->targetPath;
    request->temporaryFileDownloadPath = file->tempPath;
    request->allowResumeForFileDownloads = true;
    request->numberOfTimesToRetryOnTimeout = kRetriesOnTimeout;
    request->timeOutSeconds = kTimeOutSeconds;
    // "0" is what a reply without a length leaves: no size known.
    const qint64 known = sizeOf(file->fileSize);
    request->knownTotalSize = known > 0 ? known : -1;
    request->validator = file->validator.toLatin1();
    request->file = file;
    request->delegate = this;

    if (existing) {
        m_downinglist.replace(m_downinglist.indexOf(existing), request);
        existing->delegate = nullptr;
        existing->cancel();
        releaseOverlay(existing);
        existing->deleteLater();
    } else {
        m_downinglist.append(request);
    }
    if (isBeginDown)
        request->startAsynchronous();
    tellProgress(request);
}

// ---- transfer callbacks

void FilesDownManage::requestStarted(DownloadRequest* request)
{
    if (!m_overlayHolders.contains(request)) {
        m_overlayHolders.insert(request);
        ProgressOverlay::instance().show(kDownloadingStatus);
    }
}

void FilesDownManage::releaseOverlay(DownloadRequest* request)
{
    if (m_overlayHolders.remove(request))
        ProgressOverlay::instance().hide();
}

void FilesDownManage::didReceiveResponseHeaders(DownloadRequest* request, const QHash<QByteArray, QByteArray>& headers)
{
    Q_UNUSED(headers);
    const FileModelPtr file = request->file;
    // A reply written beside the partial file leaves it, and so its record,
    // as they are until it has replaced them.
    if (!file || request->writesBeside())
        return;
    bool changed = false;
    const QString validator = QString::fromLatin1(request->responseValidator());
    if (validator != file->validator) {
        file->validator = validator;
        changed = true;
    }
    // The whole size: a resumed reply's Content-Range names it, where its
    // Content-Length counts only the rest. The size never shrinks while the
    // partial file grows; a whole reply starts it again, at its own size.
    const qint64 total = std::max<qint64>(request->totalSize(), 0);
    const bool replaces = request->startedFromZero() && total != sizeOf(file->fileSize);
    if (file->fileSize.isAbsent() || total > sizeOf(file->fileSize) || replaces) {
        file->fileSize = QString::number(total);
        changed = true;
    }
    if (changed)
        saveDownloadFile(file);
}

void FilesDownManage::partialFileReplaced(DownloadRequest* request)
{
    const FileModelPtr file = request->file;
    if (!file)
        return;
    file->validator = QString::fromLatin1(request->validator);
    file->fileSize = QString::number(std::max<qint64>(request->knownTotalSize, 0));
    file->fileReceivedSize = QString::number(request->receivedBytes());
    saveDownloadFile(file);
}

void FilesDownManage::didReceiveBytes(DownloadRequest* request, qint64 bytes)
{
    Q_UNUSED(bytes);
    const FileModelPtr file = request->file;
    if (!file)
        return;
    // The transfer knows the partial file's length, whatever its replies did.
    file->isFirstReceived = false;
    file->fileReceivedSize = QString::number(request->receivedBytes());
    tellProgress(request);
}

void FilesDownManage::requestFinished(DownloadRequest* request)
{
    releaseOverlay(request);
    playDownloadSound();
    const FileModelPtr file = request->file;
    const qint64 finishedSize = QFileInfo(file->targetPath).size();
    file->fileSize = QString::number(finishedSize);
    file->fileReceivedSize = QString::number(finishedSize);
    file->isDownloading = false;
    file->willDownloading = false;
    // Fetched again (its file gone meanwhile): listed once, as the latest.
    m_finishedlist.removeIf([&](const FileModelPtr& entry) { return namesFileOf(*entry, *file); });
    m_finishedlist.append(file);
    m_filelist.removeOne(file);
    m_downinglist.removeOne(request);
    // The record goes only once the list on disk names the file: ended in
    // between, the next start finds one of them, and the record's mark.
    if (saveFinishedFile())
        removeStored(file->tempPath + kRecordSuffix, "a download record");
    startLoad();
    if (DownloadDelegate* delegate = delegateOf(m_downloadDelegate))
        delegate->finishedDownload(request);
    request->deleteLater();
    NotificationCenter::defaultCenter().post(kDownLoadFinish, file->targetPath);
}

void FilesDownManage::willPlaceFile(DownloadRequest* request, qint64 size)
{
    const FileModelPtr file = request->file;
    if (!file)
        return;
    file->placingPath = request->downloadDestinationPath;
    file->placingSize = size;
    saveDownloadFile(file);
    // Only this move is marked: the record written again drops the mark.
    file->placingPath.clear();
    file->placingSize = -1;
}

void FilesDownManage::requestFailed(DownloadRequest* request)
{
    qCInfo(lcNet).noquote() << "download failed:" << request->errorString();
    releaseOverlay(request);
    if (request->wasCancelled())
        return;
    const FileModelPtr file = request->file;
    if (!file)
        return;
    // A size that no version backs, refused by the server's replies, no
    // longer holds the next attempt, after a restart too.
    if (file->validator.isEmpty() && request->knownTotalSize < 0 && sizeOf(file->fileSize) > 0) {
        file->fileSize = QStringLiteral("0");
        saveDownloadFile(file);
    }
    file->setState(FileModel::State::Failed);
    for (const FileModelPtr& listed : std::as_const(m_filelist)) {
        if (listed->fileName == file->fileName)
            listed->setState(FileModel::State::Failed);
    }
    tellProgress(request);
    // A waiting download takes the freed place at once.
    startLoad();
}

// ---- list operations

void FilesDownManage::stopRequest(DownloadRequest* request)
{
    if (!request || !request->file)
        return;
    const int limit = maxRequestCount();
    if (request->isExecuting())
        request->cancel();
    if (const FileModelPtr file = fileNamed(request->file->fileName))
        file->setState(FileModel::State::Paused);
    const int downloading = int(std::count_if(m_filelist.begin(), m_filelist.end(),
        [](const FileModelPtr& f) { return f->state() == FileModel::State::Downloading; }));
    if (downloading < limit) {
        for (const FileModelPtr& file : std::as_const(m_filelist)) {
            if (file->state() == FileModel::State::Waiting) {
                file->setState(FileModel::State::Downloading);
                break;
            }
        }
    }
    startLoad();
}

void FilesDownManage::resumeRequest(DownloadRequest* request)
{
    if (!request || !request->file)
        return;
    const QString name = request->file->fileName;
    const int limit = maxRequestCount();
    int downloading = 0;
    FileModelPtr last;
    for (const FileModelPtr& file : std::as_const(m_filelist)) {
        if (file->state() == FileModel::State::Downloading && ++downloading == limit)
            last = file;
    }
    if (downloading == limit && last && last->fileName != name)
        last->setState(FileModel::State::Waiting);
    for (const FileModelPtr& file : std::as_const(m_filelist)) {
        if (file->fileName == name)
            file->setState(FileModel::State::Downloading);
    }
    startLoad();
}

void FilesDownManage::resumeDownload(const FileModelPtr& file)
{
    DownloadRequest* request = requestFor(file);
    if (!request) {
        // No transfer made yet: the pass makes one.
        file->setState(FileModel::State::Downloading);
        startLoad();
        return;
    }
    resumeRequest(request);
}

void FilesDownManage::moveDownload(const FileModelPtr& file, const QString& url)
{
    // The address asked for now wins over the one a record kept: an old
    // address may be gone for good.
    if (DownloadRequest* request = requestFor(file); request && request->isExecuting())
        request->cancel();
    file->fileURL = url;
    // A partial file without a validator stays: the resume's overlap tells
    // whether the new address serves the file it was cut from.
    file->fileReceivedSize = QString::number(Storage::fileSize(file->tempPath));
    saveDownloadFile(file);
}

void FilesDownManage::deletePartial(const FileModelPtr& file)
{
    if (!file || file->tempPath.isEmpty())
        return;
    for (const QString& path :
        { file->tempPath, file->tempPath + kRecordSuffix, DownloadRequest::besidePath(file->tempPath) })
        removeStored(path, "a partial download");
}

void FilesDownManage::removeRequest(DownloadRequest* request)
{
    m_downinglist.removeOne(request);
    request->delegate = nullptr;
    releaseOverlay(request);
    request->deleteLater();
}

void FilesDownManage::deleteRequest(DownloadRequest* request)
{
    if (!request || !m_downinglist.contains(request))
        return;
    const bool wasRunning = request->isExecuting();
    if (wasRunning)
        request->cancel();
    deletePartial(request->file);
    if (request->file) {
        if (const FileModelPtr file = fileNamed(request->file->fileName))
            m_filelist.removeOne(file);
    }
    removeRequest(request);
    if (wasRunning)
        startLoad();
    m_count = int(m_filelist.size());
}

void FilesDownManage::clearAllRquests()
{
    const QList<DownloadRequest*> requests = m_downinglist;
    for (DownloadRequest* request : requests) {
        if (request->isExecuting())
            request->cancel();
        deletePartial(request->file);
        removeRequest(request);
    }
    for (const FileModelPtr& file : std::as_const(m_filelist))
        deletePartial(file);
    m_downinglist.clear();
    m_filelist.clear();
}

void FilesDownManage::clearAllFinished()
{
    m_finishedlist.clear();
}

void FilesDownManage::deleteFinishFile(const FileModelPtr& file)
{
    m_finishedlist.removeOne(file);
}

void FilesDownManage::cleanLastInfo()
{
    const QList<DownloadRequest*> requests = m_downinglist;
    for (DownloadRequest* request : requests) {
        if (request->isExecuting())
            request->cancel();
    }
    saveFinishedFile();
    for (DownloadRequest* request : requests)
        removeRequest(request);
    m_downinglist.clear();
    m_finishedlist.clear();
    m_filelist.clear();
}

void FilesDownManage::restartAllRquests()
{
    const QList<DownloadRequest*> requests = m_downinglist;
    for (DownloadRequest* request : requests) {
        if (request->isExecuting())
            request->cancel();
    }
    startLoad();
}

// ---- records

void FilesDownManage::saveDownloadFile(const FileModelPtr& file)
{
    if (!file || file->tempPath.isEmpty())
        return;
    PropertyList::OrderedDict dict;
    bool open = true;
    appendUntilMissing(dict, open, QStringLiteral("filename"), file->fileName);
    appendUntilMissing(dict, open, QStringLiteral("fileurl"), file->fileURL);
    appendUntilMissing(dict, open, QStringLiteral("time"), file->time);
    appendUntilMissing(dict, open, QStringLiteral("basepath"), m_basepath);
    appendUntilMissing(dict, open, QStringLiteral("tarpath"), m_targetSubPath);
    appendUntilMissing(dict, open, QStringLiteral("filesize"), file->fileSize);
    appendUntilMissing(dict, open, QStringLiteral("filerecievesize"), file->fileReceivedSize);
    if (open && !file->fileimage.isNull())
        dict.append({ QStringLiteral("fileimage"), pngOf(file->fileimage) });
    if (!file->validator.isEmpty())
        dict.append({ kValidatorKey, file->validator });
    if (file->placingSize >= 0 && !file->placingPath.isEmpty()) {
        dict.append({ kPlacingPathKey, file->placingPath });
        dict.append({ kPlacingSizeKey, QString::number(file->placingSize) });
    }
    if (!Storage::writeFileAtomically(file->tempPath + kRecordSuffix, PropertyList::dictToXml(dict)))
        qCWarning(lcStorage) << "write plist fail";
}

FileModelPtr FilesDownManage::getTempfile(const QString& path)
{
    const std::optional<QByteArray> bytes = Storage::readFile(path);
    const std::optional<QVariant> root = bytes ? PropertyList::parse(*bytes) : std::nullopt;
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        qCWarning(lcStorage) << "skipping an unreadable download record";
        return nullptr;
    }
    const QVariantMap dict = root->toMap();
    const Field fileName = textOf(dict, QStringLiteral("filename"));
    const Field fileURL = textOf(dict, QStringLiteral("fileurl"));
    QString ownName = QFileInfo(path).fileName();
    ownName.chop(kRecordSuffix.size());
    if (fileName.isEmpty() || fileURL.isEmpty() || fileName.text() != ownName
        || !CommonHelper::isSafeFileName(fileName.text())) {
        qCWarning(lcStorage) << "skipping a download record without its own file name or address";
        return nullptr;
    }

    auto file = std::make_shared<FileModel>();
    file->fileName = fileName.text();
    file->fileType = FileModel::extensionOf(file->fileName);
    file->fileURL = fileURL.text();
    file->fileSize = textOf(dict, QStringLiteral("filesize"));
    file->fileReceivedSize = textOf(dict, QStringLiteral("filerecievesize"));

    // A record names the folders it was written for; a missing or unsafe
    // one leaves the manager's own.
    const Field base = textOf(dict, QStringLiteral("basepath"));
    if (CommonHelper::isSafeFileName(base.text()))
        m_basepath = base.text();
    const Field target = textOf(dict, QStringLiteral("tarpath"));
    if (CommonHelper::isSafeFileName(target.text()))
        m_targetSubPath = target.text();

    file->targetPath
        = CommonHelper::getTargetPathWithBasepath(m_basepath, m_targetSubPath) + QLatin1Char('/') + file->fileName;
    file->tempPath = CommonHelper::getTempFolderPathWithBasepath(m_basepath) + QLatin1Char('/') + file->fileName;
    file->time = textOf(dict, QStringLiteral("time")).text();
    file->fileimage = imageOf(dict, QStringLiteral("fileimage"));
    file->validator = textOf(dict, kValidatorKey).text();
    bool sized = false;
    const qint64 placing = textOf(dict, kPlacingSizeKey).text().trimmed().toLongLong(&sized);
    file->placingPath = textOf(dict, kPlacingPathKey).text();
    file->placingSize = sized && placing >= 0 && !file->placingPath.isEmpty() ? placing : -1;
    file->setState(FileModel::State::Paused);
    file->fileReceivedSize = QString::number(Storage::fileSize(file->tempPath));
    return file;
}

void FilesDownManage::loadTempfiles()
{
    const QString folder = CommonHelper::getTempFolderPathWithBasepath(m_basepath);
    QDir dir(folder);
    if (!dir.exists()) {
        qCWarning(lcStorage) << "could not list the partial downloads";
        return;
    }
    // Whole replies an ended process was writing: never resumed, as nothing
    // records the version they named.
    emptyFolder(DownloadRequest::besideFolder(folder));
    // Earlier versions wrote them in a folder among the partial files, where
    // a file of that name belongs: only a real folder there, with no link on
    // the way, is that folder.
    const QString earlier = folder + QStringLiteral("/.incoming");
    if (!Storage::linkOnTheWay(earlier) && QFileInfo(earlier).isDir()) {
        emptyFolder(earlier);
        if (!QDir().rmdir(earlier))
            qCWarning(lcStorage) << "could not remove an earlier folder of whole replies";
    }
    // Not even the names behind a link are ours to read.
    if (Storage::linkOnTheWay(folder)) {
        qCWarning(lcStorage) << "the partial downloads' folder is a link: not listed";
        return;
    }
    QList<FileModelPtr> read;
    QList<FileModelPtr> placed;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        if (QFileInfo(entry).suffix() != QLatin1String("plist"))
            continue;
        const QString record = folder + QLatin1Char('/') + entry;
        const FileModelPtr file = getTempfile(record);
        if (!file)
            continue;
        if (movedIntoPlace(*file)) {
            placed << file;
            continue;
        }
        // A mark that proves nothing now never will: its file was not moved,
        // or what is there is not it.
        if (file->placingSize >= 0) {
            file->placingPath.clear();
            file->placingSize = -1;
            saveDownloadFile(file);
        }
        read << file;
    }
    // Ended between moving a finished file into place and removing its
    // record: the file joins the finished list.
    if (!placed.isEmpty())
        listPlacedFiles(sortbyTime(placed));
    for (const FileModelPtr& file : sortbyTime(read)) {
        if (!fileNamed(file->fileName))
            m_filelist.append(file);
    }
    startLoad();
}

void FilesDownManage::listPlacedFiles(const QList<FileModelPtr>& placed)
{
    // Added to the list on disk, which this start may not have read yet.
    const bool read = readFinishedList();
    for (const FileModelPtr& file : placed) {
        // Ended after the list was saved: it names the file already.
        const bool listed = std::any_of(m_finishedlist.begin(), m_finishedlist.end(),
            [&](const FileModelPtr& entry) { return namesFileOf(*entry, *file); });
        if (listed)
            continue;
        file->fileSize = QString::number(file->placingSize);
        file->fileReceivedSize = file->fileSize;
        m_finishedlist.append(file);
    }
    // Their partial files and records go only once the list on disk names
    // them; until then every start lists them again, once.
    if (!read || !saveFinishedFile())
        return;
    for (const FileModelPtr& file : placed)
        deletePartial(file);
}

void FilesDownManage::loadFinishedfiles()
{
    readFinishedList();
}

bool FilesDownManage::readFinishedList()
{
    const QString path
        = CommonHelper::getDocumentPath() + QLatin1Char('/') + m_basepath + QLatin1Char('/') + kFinishedListName;
    if (!CommonHelper::isExistFile(path)) {
        m_finishedlist.clear();
        return true;
    }
    const std::optional<QByteArray> bytes = Storage::readFile(path);
    const std::optional<QVariant> root = bytes ? PropertyList::parse(*bytes) : std::nullopt;
    if (!root || root->typeId() != QMetaType::QVariantList) {
        qCWarning(lcStorage) << "skipping an unreadable finished list";
        return false;
    }
    m_finishedlist.clear();
    for (const QVariant& entry : root->toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap dict = entry.toMap();
        const Field fileName = textOf(dict, QStringLiteral("filename"));
        if (fileName.isEmpty())
            continue;
        auto file = std::make_shared<FileModel>();
        file->fileName = fileName.text();
        file->fileType = FileModel::extensionOf(file->fileName);
        file->fileSize = textOf(dict, QStringLiteral("filesize"));
        file->targetPath = textOf(dict, QStringLiteral("filepath")).text();
        file->time = textOf(dict, QStringLiteral("time")).text();
        file->fileimage = imageOf(dict, QStringLiteral("fileimage"));
        m_finishedlist.append(file);
    }
    return true;
}

bool FilesDownManage::saveFinishedFile()
{
    if (m_basepath.isEmpty())
        return false;
    QList<PropertyList::OrderedDict> array;
    for (const FileModelPtr& file : std::as_const(m_finishedlist)) {
        PropertyList::OrderedDict dict;
        bool open = true;
        appendUntilMissing(dict, open, QStringLiteral("filename"), file->fileName);
        appendUntilMissing(dict, open, QStringLiteral("time"), file->time);
        appendUntilMissing(dict, open, QStringLiteral("filesize"), file->fileSize);
        appendUntilMissing(dict, open, QStringLiteral("filepath"), file->targetPath);
        if (open && !file->fileimage.isNull())
            dict.append({ QStringLiteral("fileimage"), pngOf(file->fileimage) });
        array << dict;
    }
    const QString path
        = CommonHelper::getDocumentPath() + QLatin1Char('/') + m_basepath + QLatin1Char('/') + kFinishedListName;
    if (!Storage::writeFileAtomically(path, PropertyList::arrayToXml(array))) {
        qCWarning(lcStorage) << "write plist fail";
        return false;
    }
    return true;
}

QList<FileModelPtr> FilesDownManage::sortbyTime(const QList<FileModelPtr>& files)
{
    QList<QPair<std::optional<QDateTime>, FileModelPtr>> keyed;
    for (const FileModelPtr& file : files)
        keyed.append({ CommonHelper::makeDate(file->time), file });
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (!a.first)
            return false;
        return !b.first || *a.first < *b.first;
    });
    QList<FileModelPtr> sorted;
    for (const auto& [date, file] : keyed)
        sorted << file;
    return sorted;
}

QList<DownloadRequest*> FilesDownManage::sortRequestArrbyTime(const QList<DownloadRequest*>& requests)
{
    QList<DownloadRequest*> sorted = requests;
    std::stable_sort(sorted.begin(), sorted.end(), [](DownloadRequest* a, DownloadRequest* b) {
        const auto da = a->file ? CommonHelper::makeDate(a->file->time) : std::nullopt;
        const auto db = b->file ? CommonHelper::makeDate(b->file->time) : std::nullopt;
        if (!da)
            return false;
        return !db || *da < *db;
    });
    return sorted;
}

// ---- sounds

void FilesDownManage::playDownloadSound()
{
    const std::optional<QString> setting = UserDefaults::string(kAudioAlertSettingKey);
    if (!UserDefaults::boolValue(setting))
        return;
    // Only "YES" plays aloud; another true text plays silently.
    SystemSound::instance().playAtVolume(
        QStringLiteral("download-complete.wav"), *setting == QLatin1String("YES") ? 1.0 : 0.0);
}

void FilesDownManage::playButtonSound()
{
    const std::optional<QString> setting = UserDefaults::string(kAudioAlertSettingKey);
    if (!UserDefaults::boolValue(setting))
        return;
    SystemSound::instance().playAtVolume(QStringLiteral("btnEffect.wav"), *setting == QLatin1String("YES") ? 1.0 : 0.0);
}
