#pragma once

#include "foundation/model/AreaCodeModel.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

// The region choice both pickers announce by "KGetSerVice": up to six keys,
// provCode, provName, cityCode, cityName, areaCode and areaName, always with
// whole codes as the region rows gave them.
namespace RegionChoice
{
inline const QString kGetSerVice = QStringLiteral("KGetSerVice");
inline const QString kGetSerViceOne = QStringLiteral("KGetSerViceOne");
inline const QString kProvCode = QStringLiteral("provCode");
inline const QString kProvName = QStringLiteral("provName");
inline const QString kCityCode = QStringLiteral("cityCode");
inline const QString kCityName = QStringLiteral("cityName");
inline const QString kAreaCode = QStringLiteral("areaCode");
inline const QString kAreaName = QStringLiteral("areaName");
// Not a region key: the form that opened the three-list chain, so that a
// second living form does not take another form's choice.
inline const QString kSender = QStringLiteral("sender");

// The chain's choice from a district row; empty values are left out.
QVariantMap fromDistrictRow(const AreaCodeModel& row);

// The two characters after the first two of a city code, as the region query
// wants them next to the province code; a short code gives what there is.
QString cityQueryCode(const QString& cityCode);

// "%@%@%@" of the three names; missing ones count as empty.
QString regionLine(const QVariantMap& choice);

// The posted payload as a region choice: the sender key removed.
QVariantMap withoutSender(const QVariantMap& payload);
// The form a payload was meant for, or null when it is for every form.
QObject* senderOf(const QVariantMap& payload);
QVariantMap withSender(QVariantMap choice, QObject* sender);

// The region query: both codes empty gives the provinces, a province code
// its cities, a province code and a two-character city code that city's
// districts.
QString queryUrl(const QString& provCode, const QString& cityCode);
// The children of a region code.
QString childrenUrl(const QString& parentCode);
inline constexpr int kRequestType = 60;
} // namespace RegionChoice

// The one-screen picker's choice. Choosing another province clears the city
// and the district, another city clears the district.
class RegionSelection
{
public:
    void chooseProvince(const AreaCodeModel& row);
    void chooseCity(const AreaCodeModel& row);
    void chooseDistrict(const AreaCodeModel& row);

    // All six values present and not empty.
    bool isComplete() const;
    QVariantMap choice() const;

    QString provCode, provName, cityCode, cityName, areaCode, areaName;
};
