// Sandbox routes of the settings: the order sound (refused for an unknown
// user and for "游戏.wav", which the server has withdrawn) and feedback
// (an empty text is refused, everything else thanked).
#include "tools/sandbox/SandboxAccounts.h"
#include "tools/sandbox/SandboxRoutes.h"

using Sandbox::plain;
using Sandbox::state;

ZT_SANDBOX_ROUTES(server)
{
    server.setHandler(QStringLiteral("setSound.json"), [](const RecordedRequest& r) {
        if (!state().byId(r.queryValue(QStringLiteral("userId"))))
            return plain(false, QStringLiteral("用户不存在"));
        if (r.queryValue(QStringLiteral("sound")) == QStringLiteral("游戏.wav"))
            return plain(false, QStringLiteral("该提示音已停用，请另选一个"));
        return plain(true, QStringLiteral("提示音设置成功"));
    });
    server.setHandler(QStringLiteral("submitMyIdea.json"), [](const RecordedRequest& r) {
        if (!state().byId(r.queryValue(QStringLiteral("userId"))))
            return plain(false, QStringLiteral("用户不存在"));
        if (r.queryValue(QStringLiteral("ideaContent")).trimmed().isEmpty())
            return plain(false, QStringLiteral("反馈内容不能为空"));
        return plain(true, QStringLiteral("感谢您的反馈"));
    });
}
