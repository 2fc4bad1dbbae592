#include "ModelFields.h"

#include <QLocale>
#include <QVariant>

Field jsonText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return QString(value.toBool() ? QLatin1Char('1') : QLatin1Char('0'));
    case QJsonValue::Double: {
        // Integers keep every digit; other numbers take their shortest form.
        const QVariant v = value.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return QString::number(v.toLongLong());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    default:
        return {};
    }
}
