/*
 * Builds request URLs by appending a query to either the service root plus the fixed REST path and
 * operation, or the servlet root plus a servlet name. Keys go in as given and only values are
 * percent-encoded.
 */
#include "foundation/net/RequestUrl.h"

#include "platform/AppSettings.h"

#include <QUrl>

namespace RequestUrl
{

QString encodeValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString queryString(const Query& query)
{
    QString out;
    // Pairs are joined with "&" in list order, and duplicate keys are all kept: ("a", "1 2") then
    // ("b", "x") gives "a=1%202&b=x".
    for (const auto& [key, value] : query) {
        if (!out.isEmpty())
            out += QLatin1Char('&');
        out += key + QLatin1Char('=') + encodeValue(value);
    }
    return out;
}

static QString withQuery(QString url, const Query& query)
{
    // An empty query adds no "?" at all, so the URL ends with the operation or servlet name.
    if (!query.isEmpty())
        url += QLatin1Char('?') + queryString(query);
    return url;
}

QString service(const QString& operation, const Query& query)
{
    return withQuery(
        AppSettings::instance().serviceRoot + QStringLiteral("nonsec_rest/ztAppService/") + operation, query);
}

QString servlet(const QString& name, const Query& query)
{
    return withQuery(AppSettings::instance().servletRoot + name, query);
}

} // namespace RequestUrl
