#include "foundation/net/QFHttpManager.h"

#include "foundation/net/ReplyParsers.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/Scheduler.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace
{
const QString kLoading = QStringLiteral("加载中...");
}

QFHttpManager& QFHttpManager::sharedManager()
{
    static QFHttpManager* manager = new QFHttpManager;
    return *manager;
}

QFHttpManager::QFHttpManager()
    : m_network(new QNetworkAccessManager(this))
{
}

QFHttpDownload* QFHttpManager::createTask(const QString& url, int type)
{
    auto* download = new QFHttpDownload(m_network, this);
    download->delegate = this;
    download->apiType = type;
    download->httpUrl = url;
    taskDict.insert(url, download);
    return download;
}

void QFHttpManager::addGetTask(const QString& url, int type, bool isASI)
{
    if (url.isEmpty())
        return;
    if (type != 20 && type != 21)
        ProgressOverlay::instance().show(kLoading);
    if (taskDict.contains(url)) {
        qCInfo(lcNet).noquote() << "下载任务已存在：" + Log::withoutQuery(url);
        ProgressOverlay::instance().hide();
        NotificationCenter::defaultCenter().post(url);
        return;
    }
    QFHttpDownload* download = createTask(url, type);
    if (isASI)
        download->downloadFromUrlASI(url);
    else
        download->downloadFromUrl(url);
}

void QFHttpManager::addPostTask(const QString& url, int type, const QVariantMap& dict, const QByteArray& data)
{
    Q_UNUSED(dict);
    if (url.isEmpty())
        return;
    ProgressOverlay::instance().show(kLoading);
    if (taskDict.contains(url)) {
        NotificationCenter::defaultCenter().post(url);
        ProgressOverlay::instance().hide();
        return;
    }
    createTask(url, type)->postRequest(url, data);
}

QVariant QFHttpManager::objectForKey(const QString& url) const
{
    return resultDict.value(url);
}

void QFHttpManager::setObject(const QVariant& object, const QString& url)
{
    if (url.isEmpty())
        return;
    if (resultDict.contains(url)) {
        qCInfo(lcNet) << "下载结果已存在";
        ProgressOverlay::instance().hide();
        return;
    }
    resultDict.insert(url, object);
}

bool QFHttpManager::isPending(const QString& url) const
{
    const QFHttpDownload* download = taskDict.value(url);
    return download && !download->finished;
}

void QFHttpManager::removeTask(const QString& url)
{
    resultDict.remove(url);
    if (QFHttpDownload* download = taskDict.take(url))
        download->deleteLater();
}

void QFHttpManager::scheduleRemoval(QFHttpDownload* download, int ms)
{
    const QString url = download->httpUrl;
    QPointer<QFHttpDownload> guard(download);
    Scheduler::instance().singleShot(ms, this, [this, url, guard] {
        // Only the request that scheduled this removal is removed.
        if (guard && taskDict.value(url) == guard.data())
            removeTask(url);
    });
}

void QFHttpManager::downloadComplete(QFHttpDownload* download)
{
    download->finished = true;
    const QString url = download->httpUrl;
    if (auto result = ReplyParsers::parse(download->apiType, download->downloadData))
        setObject(*result, url);
    qCDebug(lcNet).noquote() << "hd.httpurl is " + Log::withoutQuery(url);
    NotificationCenter::defaultCenter().post(url);
    ProgressOverlay::instance().hide();
    scheduleRemoval(download, kRemoveAfterReplyMs);
}

void QFHttpManager::downloadError(QFHttpDownload* download)
{
    download->finished = true;
    qCInfo(lcNet) << "请求失败";
    ProgressOverlay::instance().hide();
    scheduleRemoval(download, kRemoveAfterFailureMs);
}
