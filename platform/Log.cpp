#include "platform/Log.h"

// Debug lines (per-request traces, values a screen shows) stay off unless
// asked for, e.g. QT_LOGGING_RULES="zt.*.debug=true"; failures and notable
// events are logged at info and above.
Q_LOGGING_CATEGORY(lcNet, "zt.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStorage, "zt.storage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "zt.app", QtInfoMsg)

namespace Log
{
QString withoutQuery(const QString& url)
{
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    return q < 0 ? url : url.left(q);
}
} // namespace Log
