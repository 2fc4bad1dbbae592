#include "foundation/net/Request.h"

#include "foundation/net/QFHttpManager.h"
#include "platform/NotificationCenter.h"

#include <QPointer>

namespace
{
void observe(QObject* observer, const QString& url, Request::Handler handler)
{
    QPointer<QObject> guard(observer);
    NotificationCenter::defaultCenter().setObserver(observer, url, [guard, url, handler](const QVariant&) {
        auto& manager = QFHttpManager::sharedManager();
        // A repeat queueing of a URL still in flight re-posts its notification
        // with no result yet: keep observing so the real reply still lands.
        // A held failure is no reply either: it is reported as a failure.
        if (manager.isPending(url) || manager.hasFailed(url))
            return;
        const QVariant result = manager.objectForKey(url);
        if (guard)
            NotificationCenter::defaultCenter().removeObserver(guard.data(), url);
        handler(result);
    });
}
} // namespace

namespace Request
{

void get(QObject* observer, const QString& url, int type, Handler handler)
{
    observe(observer, url, std::move(handler));
    QFHttpManager::sharedManager().addGetTask(url, type, false);
}

void post(QObject* observer, const QString& url, int type, const QByteArray& body, Handler handler)
{
    observe(observer, url, std::move(handler));
    QFHttpManager::sharedManager().addPostTask(url, type, {}, body);
}

} // namespace Request
