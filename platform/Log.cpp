#include "Log.h"

Q_LOGGING_CATEGORY(lcNet, "zt.net")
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
