// Position reports: accepted for any user id, refused without one. Only the
// online state is printed; positions are the assessor's own business.
#include "tools/sandbox/SandboxRoutes.h"

#include <QTextStream>

ZT_SANDBOX_ROUTES(server)
{
    server.setHandler(QStringLiteral("updatePersonLocation.json"), [](const RecordedRequest& r) {
        const QString userId = r.queryValue(QStringLiteral("userId"));
        if (userId.isEmpty())
            return CannedReply::json(R"({"code":"fail","message":"用户不存在"})");
        const bool online = r.queryValue(QStringLiteral("stat")) == QLatin1String("1");
        QTextStream(stdout) << "position report: user " << (online ? "online" : "offline") << Qt::endl;
        return CannedReply::json(R"({"code":"success","message":"位置更新成功"})");
    });
}
