/*
 * Turns a JSON value built in code into Field text.
 */
#include "foundation/model/ModelFields.h"

#include <QCborValue>
#include <QLocale>

Field jsonText(const QJsonValue& value)
{
    // The CBOR type sorts the value into the cases below; anything else, such as undefined, null,
    // arrays and objects, gives an absent field.
    const QCborValue cbor = QCborValue::fromJsonValue(value);
    switch (cbor.type()) {
    case QCborValue::String:
        return cbor.toString();
    case QCborValue::Integer:
        return QString::number(cbor.toInteger());
    case QCborValue::Double:
        return QString::number(cbor.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QCborValue::True:
        return QStringLiteral("1");
    case QCborValue::False:
        return QStringLiteral("0");
    default:
        return {};
    }
}
