// Sandbox routes of the root container: the version check answers the app's
// own version, so no download is offered; the product's web site, which a
// share links to, is a page of the sandbox.
#include "tools/sandbox/SandboxRoutes.h"

#include <QJsonDocument>
#include <QJsonObject>

ZT_SANDBOX_ROUTES(server)
{
    // "/" has an empty last segment.
    server.setHandler(QString(), [](const RecordedRequest& r) {
        return Sandbox::page(r, QStringLiteral("/"), QStringLiteral("Zentrel"),
            QStringLiteral(
                "沙盒里的产品网站页面：正式部署时，分享出去的链接（ZT_SHARE_REDIRECT_URL）指向产品的网站。"));
    });
    server.setHandler(QStringLiteral("getVersionInfo.json"), [](const RecordedRequest&) {
        const QJsonObject info { { QStringLiteral("versionId"), QStringLiteral("16") },
            { QStringLiteral("versionCode"), QStringLiteral("1.6") },
            { QStringLiteral("versionContent"), QStringLiteral("当前版本") },
            { QStringLiteral("versionDate"), QStringLiteral("2026-01-15") },
            { QStringLiteral("versionUrl"), QString() } };
        const QJsonObject body { { QStringLiteral("code"), QStringLiteral("success") },
            { QStringLiteral("message"), QString() }, { QStringLiteral("versionInfo"), info } };
        return CannedReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
    });
}
