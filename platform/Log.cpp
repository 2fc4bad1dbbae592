#include "platform/Log.h"

// Per-request trace lines are debug messages, off unless asked for with
// QT_LOGGING_RULES="zt.net.debug=true"; failures are logged at info.
Q_LOGGING_CATEGORY(lcNet, "zt.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStorage, "zt.storage")
Q_LOGGING_CATEGORY(lcApp, "zt.app")

namespace Log
{
QString withoutQuery(const QString& url)
{
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    return q < 0 ? url : url.left(q);
}
} // namespace Log
