#include "platform/Log.h"

// A plain start shows warnings only. Info lines (notable events, failures the
// app recovers from) and debug lines (per-request traces, values a screen
// shows) wait for QT_LOGGING_RULES, e.g. "zt.*.info=true" or "zt.*=true".
Q_LOGGING_CATEGORY(lcNet, "zt.net", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStorage, "zt.storage", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "zt.app", QtWarningMsg)

namespace Log
{
QString withoutQuery(const QString& url)
{
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    return q < 0 ? url : url.left(q);
}
} // namespace Log
