// Sandbox route of the root container: the version check answers the app's
// own version, so no download is offered.
#include "tools/sandbox/SandboxRoutes.h"

#include <QJsonDocument>
#include <QJsonObject>

ZT_SANDBOX_ROUTES(server)
{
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
