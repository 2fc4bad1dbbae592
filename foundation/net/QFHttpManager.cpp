/*
 * Runs each queued request through a QFHttpDownload keyed by the exact URL text, and decides what
 * its reply becomes. A task is created and registered in taskDict, takes an overlay hold unless
 * its type is silent, and calls back downloadComplete or downloadError. A complete reply must be a
 * readable record with a fitting status; it is then parsed into resultDict and announced by a
 * notification named by the URL. A rejected reply goes through fail() into downloadError, which
 * records the URL in failedUrls and emits requestFailed. Either way the hold is released and the
 * task removed after a short delay, while repeats of the URL are answered from what is held.
 */
#include "foundation/net/QFHttpManager.h"

#include "foundation/net/ReplyParsers.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/Scheduler.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
const QString kLoading = QStringLiteral("加载中...");

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const unsigned char* p, const unsigned char* end)
{
    // Each pass consumes a run of ASCII and then exactly one character: one ASCII byte or one
    // whole multi-byte sequence.
    while (p < end) {
        // Eight ASCII bytes at a time: replies are mostly ASCII.
        while (end - p >= 8) {
            // memcpy avoids an unaligned read; the mask tests the top bit of all eight bytes, so
            // "abcdefgh" passes in one step and any non-ASCII byte falls through to the byte-wise
            // check.
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // low and high bound only the second byte: the continuation range 0x80..0xbf, narrowed
        // after E0 and F0 against overlong forms, after ED against surrogates and after F4 against
        // values above U+10FFFF.
        int extra;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (c >= 0xc2 && c <= 0xdf) {
            extra = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2;
            if (c == 0xe0)
                low = 0xa0;
            else if (c == 0xed)
                high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3;
            if (c == 0xf0)
                low = 0x90;
            else if (c == 0xf4)
                high = 0x8f;
        } else {
            // Continuation bytes used as a lead (0x80..0xbf), the overlong leads C0 and C1, and
            // leads from F5 up are rejected.
            return false;
        }
        // end - p counts the lead byte too, so a lead E2 with only one byte after it gives 2 <= 2
        // and fails as truncated.
        if (end - p <= extra)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        // The bytes after the second need only the 10xxxxxx pattern; the narrowed bounds were
        // already applied to the second.
        for (int i = 2; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
        }
        p += extra + 1;
    }
    return true;
}
} // namespace

bool QFHttpManager::isReadableRecord(const QByteArray& body)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(body.constData());
    const auto* end = begin + body.size();
    if (!isValidUtf8(begin, end))
        return false;
    // The byte-order mark was checked above as ordinary UTF-8; here it is only skipped.
    const char* first = body.constData();
    const char* last = first + body.size();
    if (body.startsWith("\xef\xbb\xbf"))
        first += 3;
    while (first < last && isJsonSpace(*first))
        ++first;
    while (last > first && isJsonSpace(last[-1]))
        --last;
    // Only the outer braces are checked: " {} \n" passes, while "[]", "{" and an empty body fail.
    return last - first >= 2 && *first == '{' && last[-1] == '}';
}

QFHttpManager& QFHttpManager::sharedManager()
{
    // Created on first call and never deleted; the network manager is its child.
    static QFHttpManager* manager = new QFHttpManager;
    return *manager;
}

QFHttpManager::QFHttpManager()
    : m_network(new QNetworkAccessManager(this))
{
}

QFHttpDownload* QFHttpManager::createTask(const QString& url, int type)
{
    // The task is this manager's child, reports back here through the delegate, and is keyed by
    // the URL text as given, so two spellings of one address are two tasks.
    auto* download = new QFHttpDownload(m_network, this);
    download->delegate = this;
    download->apiType = type;
    download->httpUrl = url;
    taskDict.insert(url, download);
    return download;
}

void QFHttpManager::holdOverlay(QFHttpDownload* download)
{
    download->holdsOverlay = true;
    ProgressOverlay::instance().retain(kLoading);
}

void QFHttpManager::releaseOverlay(QFHttpDownload* download)
{
    // std::exchange clears the flag and returns its old value, so a hold is released once even
    // though both the reply path and removeTask call this.
    if (std::exchange(download->holdsOverlay, false))
        ProgressOverlay::instance().release();
}

// A repeat of a URL still held neither shows nor takes down the overlay:
// the held request's own end does that.
void QFHttpManager::addGetTask(const QString& url, int type, bool isASI)
{
    if (url.isEmpty())
        return;
    // A task found here is either still in flight or finished and awaiting its delayed removal.
    if (taskDict.contains(url)) {
        qCInfo(lcNet).noquote() << "下载任务已存在：" + Log::withoutQuery(url);
        repostHeld(url);
        return;
    }
    QFHttpDownload* download = createTask(url, type);
    if (!isSilentRequestType(type))
        holdOverlay(download);
    if (isASI)
        download->downloadFromUrlASI(url);
    else
        download->downloadFromUrl(url);
}

void QFHttpManager::addPostTask(const QString& url, int type, const QVariantMap& dict, const QByteArray& data)
{
    // Only `data` is sent; the map is ignored.
    Q_UNUSED(dict);
    if (url.isEmpty())
        return;
    if (taskDict.contains(url)) {
        repostHeld(url);
        return;
    }
    QFHttpDownload* download = createTask(url, type);
    // A POST takes the overlay whatever its type, silent ones included.
    holdOverlay(download);
    download->postRequest(url, data);
}

// A held failure has no result to hand over: whoever queued the URL again is
// told of a failure, never handed an empty reply as if the server had answered.
void QFHttpManager::repostHeld(const QString& url)
{
    // The notification goes out whether the held request is pending, answered or failed.
    NotificationCenter::defaultCenter().post(url);
    if (failedUrls.contains(url))
        Q_EMIT requestFailed(url);
}

QVariant QFHttpManager::objectForKey(const QString& url) const
{
    return resultDict.value(url);
}

void QFHttpManager::setObject(const QVariant& object, const QString& url)
{
    if (url.isEmpty())
        return;
    // The first result for a URL stays until removeTask clears it; later ones are dropped.
    if (resultDict.contains(url)) {
        qCInfo(lcNet) << "下载结果已存在";
        return;
    }
    resultDict.insert(url, object);
}

bool QFHttpManager::isPending(const QString& url) const
{
    const QFHttpDownload* download = taskDict.value(url);
    return download && !download->finished;
}

int QFHttpManager::pendingCount() const
{
    return int(std::count_if(taskDict.cbegin(), taskDict.cend(), [](const QFHttpDownload* d) { return !d->finished; }));
}

void QFHttpManager::removeTask(const QString& url)
{
    // Clearing the result and the failure with the task means the next queueing of this URL starts
    // a fresh request.
    resultDict.remove(url);
    failedUrls.remove(url);
    if (QFHttpDownload* download = taskDict.take(url)) {
        releaseOverlay(download);
        download->deleteLater();
    }
}

void QFHttpManager::scheduleRemoval(QFHttpDownload* download, int ms)
{
    const QString url = download->httpUrl;
    // The guard covers a task deleted meanwhile, and the pointer comparison covers a URL removed
    // and queued again: a timer from the old task then finds a different task and leaves it.
    QPointer<QFHttpDownload> guard(download);
    Scheduler::instance().singleShot(ms, this, [this, url, guard] {
        // Only the request that scheduled this removal is removed.
        if (guard && taskDict.value(url) == guard.data())
            removeTask(url);
    });
}

bool QFHttpManager::isDeliverable(int status, int type, const QByteArray& body)
{
    // 200 with an image for the raw type is kept; 500 with a record whose code is "fail" is kept
    // as the server's refusal; 404 with an HTML page is not.
    const bool readable = isReadableRecord(body);
    if (status >= 200 && status < 300)
        return readable || type == kRawBytesType;
    return readable && ReplyParsers::envelope(body).code == "fail";
}

void QFHttpManager::downloadComplete(QFHttpDownload* download)
{
    const QString url = download->httpUrl;
    if (!isDeliverable(download->statusCode, download->apiType, download->downloadData)) {
        qCInfo(lcNet).noquote() << "not a usable reply (status" << download->statusCode
                                << "):" << Log::withoutQuery(url);
        // fail() marks the exchange failed and, through the delegate, lands in downloadError,
        // which sets finished.
        download->fail(); // on to downloadError
        return;
    }
    // Set before posting, so a listener sees the URL as no longer pending.
    download->finished = true;
    // A type with no parser, or a parser giving no value, stores nothing, yet the notification is
    // still posted.
    if (auto result = ReplyParsers::parse(download->apiType, download->downloadData))
        setObject(*result, url);
    qCDebug(lcNet).noquote() << "hd.httpurl is " + Log::withoutQuery(url);
    NotificationCenter::defaultCenter().post(url);
    releaseOverlay(download);
    scheduleRemoval(download, kRemoveAfterReplyMs);
}

void QFHttpManager::downloadError(QFHttpDownload* download)
{
    download->finished = true;
    failedUrls.insert(download->httpUrl);
    qCInfo(lcNet) << "请求失败";
    releaseOverlay(download);
    scheduleRemoval(download, kRemoveAfterFailureMs);
    // Emitted last, so a handler already sees hasFailed true and the removal scheduled.
    Q_EMIT requestFailed(download->httpUrl);
}

QString QFHttpManager::failureText()
{
    return QStringLiteral("亲,网络不给力哦！");
}
