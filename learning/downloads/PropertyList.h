#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

// Property lists through libplist: written in the XML form that any other
// plist reader understands, read from XML or binary.
namespace PropertyList
{

// A dictionary in the order its keys are written; values are QString
// (string) or QByteArray (data).
using OrderedDict = QList<QPair<QString, QVariant>>;

QByteArray dictToXml(const OrderedDict& dict);
QByteArray arrayToXml(const QList<OrderedDict>& array);

// The whole list as QVariant: a dictionary becomes a QVariantMap, an array a
// QVariantList, a string a QString, data a QByteArray, an integer a qint64,
// a real a double, a boolean a bool. None when the bytes are no plist.
std::optional<QVariant> parse(const QByteArray& bytes);

} // namespace PropertyList
