#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The one builder of request URLs. Each query value is percent-encoded as
// UTF-8 on its own (all but letters, digits and "-._~"), so a typed value can
// neither end its parameter nor add another.
namespace RequestUrl
{

using Query = QList<QPair<QString, QString>>;

QString encodeValue(const QString& value);
QString queryString(const Query& query);

// The service root, "nonsec_rest/ztAppService/", the operation ("login.json")
// and, when given, "?" and the query in the order given.
QString service(const QString& operation, const Query& query = {});
// The servlet root, the servlet name and the query.
QString servlet(const QString& name, const Query& query = {});

} // namespace RequestUrl
