/*
 * The province list at the head of the region chain: it queries with both codes empty, shows each
 * row's province name, and on a tap pushes the city list for that row.
 */
#include "profile/ProTableViewController.h"

#include "profile/CityTableViewController.h"
#include "profile/RegionChoice.h"

ProTableViewController::ProTableViewController(QWidget* parent)
    : RegionTableViewController(parent)
{
    setObjectName(QStringLiteral("ProTableViewController"));
}

QString ProTableViewController::queryUrl() const
{
    return RegionChoice::queryUrl(QString(), QString());
}

QString ProTableViewController::rowText(const AreaCodeModel& row) const
{
    return row.provName.text();
}

void ProTableViewController::didSelect(const AreaCodeModel& row)
{
    auto* city = new CityTableViewController;
    // The city list is keyed by the row's areaCode, not its provCode.
    city->setProCode(row.areaCode.text());
    city->setTitleStr(QStringLiteral("选择市"));
    // The opener is passed on so the choice at the end of the chain still knows its form.
    city->setOpener(opener());
    push(city);
}
