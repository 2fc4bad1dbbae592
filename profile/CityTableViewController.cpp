/*
 * Lists the cities under the province code given by setProCode; a row pushes a district list for
 * its area code, handing on the same opener so the final choice reaches the first form.
 */
#include "profile/CityTableViewController.h"

#include "profile/AreaTableViewController.h"
#include "profile/RegionChoice.h"

CityTableViewController::CityTableViewController(QWidget* parent)
    : RegionTableViewController(parent)
{
    setObjectName(QStringLiteral("CityTableViewController"));
}

QString CityTableViewController::queryUrl() const
{
    return RegionChoice::childrenUrl(m_proCode);
}

QString CityTableViewController::rowText(const AreaCodeModel& row) const
{
    return row.cityName.text();
}

void CityTableViewController::didSelect(const AreaCodeModel& row)
{
    auto* area = new AreaTableViewController;
    area->setAreaCode(row.areaCode.text());
    area->setOpener(opener());
    push(area);
}
