/*
 * Converts between region rows and the key/value choice the pickers post, and builds the region
 * query URLs. The sender helpers add or strip a form pointer under kSender, so one payload carries
 * both the region and the form it is for. RegionSelection keeps the one-screen picker's selection,
 * clearing lower levels whenever a higher one changes to a different code.
 */
#include "profile/RegionChoice.h"

#include "foundation/net/RequestUrl.h"

namespace RegionChoice
{

QVariantMap fromDistrictRow(const AreaCodeModel& row)
{
    QVariantMap choice;
    // Empty fields are skipped rather than stored as empty strings, so a missing level is simply
    // absent from the map.
    auto put = [&choice](const QString& key, const Field& value) {
        if (!value.isEmpty())
            choice.insert(key, value.text());
    };
    put(kProvCode, row.provCode);
    put(kProvName, row.provName);
    // A district row's parentCode is its city's code and is stored as cityCode.
    put(kCityCode, row.parentCode);
    put(kCityName, row.cityName);
    put(kAreaCode, row.areaCode);
    put(kAreaName, row.areaName);
    return choice;
}

QString cityQueryCode(const QString& cityCode)
{
    // Example: "110100" gives "01", "110" gives "0" and "11" gives an empty string.
    return cityCode.mid(2, 2);
}

QString regionLine(const QVariantMap& choice)
{
    return choice.value(kProvName).toString() + choice.value(kCityName).toString() + choice.value(kAreaName).toString();
}

QVariantMap withoutSender(const QVariantMap& payload)
{
    QVariantMap choice = payload;
    choice.remove(kSender);
    return choice;
}

QObject* senderOf(const QVariantMap& payload)
{
    return payload.value(kSender).value<QObject*>();
}

QVariantMap withSender(QVariantMap choice, QObject* sender)
{
    if (sender)
        choice.insert(kSender, QVariant::fromValue(sender));
    return choice;
}

QString queryUrl(const QString& provCode, const QString& cityCode)
{
    // The city code is sent under the areaCode key, next to provCode.
    return RequestUrl::service(
        QStringLiteral("queryRegion.json"), { { QStringLiteral("provCode"), provCode }, { kAreaCode, cityCode } });
}

QString childrenUrl(const QString& parentCode)
{
    return RequestUrl::service(QStringLiteral("queryRegion.json"), { { QStringLiteral("parentCode"), parentCode } });
}

} // namespace RegionChoice

void RegionSelection::chooseProvince(const AreaCodeModel& row)
{
    const QString code = row.provCode.text();
    // Choosing the same province again keeps the city and district.
    if (code != provCode) {
        cityCode.clear();
        cityName.clear();
        areaCode.clear();
        areaName.clear();
    }
    provCode = code;
    provName = row.provName.text();
}

void RegionSelection::chooseCity(const AreaCodeModel& row)
{
    // A city row carries its own code in areaCode.
    const QString code = row.areaCode.text();
    if (code != cityCode) {
        areaCode.clear();
        areaName.clear();
    }
    cityCode = code;
    cityName = row.cityName.text();
}

void RegionSelection::chooseDistrict(const AreaCodeModel& row)
{
    areaCode = row.areaCode.text();
    areaName = row.areaName.text();
}

bool RegionSelection::isComplete() const
{
    for (const QString* value : { &provCode, &provName, &cityCode, &cityName, &areaCode, &areaName })
        if (value->isEmpty())
            return false;
    return true;
}

QVariantMap RegionSelection::choice() const
{
    using namespace RegionChoice;
    // Always all six keys, empty or not, unlike fromDistrictRow, which leaves empty ones out.
    return { { kProvCode, provCode }, { kProvName, provName }, { kCityCode, cityCode }, { kCityName, cityName },
        { kAreaCode, areaCode }, { kAreaName, areaName } };
}
