/*
 * Lists the districts under one area code and ends the region choice. Picking a row posts the
 * district, tagged with the screen that opened the chain, under RegionChoice::kGetSerVice, then
 * leaves the chain. It looks for the nearest ProTableViewController on the stack and pops to the
 * screen just beneath it, else pops one screen.
 */
#include "profile/AreaTableViewController.h"

#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "profile/ProTableViewController.h"
#include "profile/RegionChoice.h"

AreaTableViewController::AreaTableViewController(QWidget* parent)
    : RegionTableViewController(parent)
{
    setObjectName(QStringLiteral("AreaTableViewController"));
}

QString AreaTableViewController::queryUrl() const
{
    return RegionChoice::childrenUrl(m_areaCode);
}

QString AreaTableViewController::rowText(const AreaCodeModel& row) const
{
    return row.areaName.text();
}

void AreaTableViewController::didSelect(const AreaCodeModel& row)
{
    NavigationController* navigation = navigationController();
    // The choice is posted before the navigation check, so the opener gets the district even when
    // this screen has no navigation controller.
    const QVariantMap choice = RegionChoice::withSender(RegionChoice::fromDistrictRow(row), opener());
    NotificationCenter::defaultCenter().post(RegionChoice::kGetSerVice, choice);
    if (!navigation)
        return;
    // Back to the screen under the province list; the stack is checked
    // rather than counted, so a shorter chain never pops past its opener.
    const QList<ViewController*> stack = navigation->viewControllers();
    int province = -1;
    for (int i = int(stack.size()) - 1; i >= 0; --i) {
        if (qobject_cast<ProTableViewController*>(stack.at(i))) {
            province = i;
            break;
        }
    }
    // For a stack of form, province, city and district, province is 1 and the pop lands on index
    // 0, the form; a province list at index 0 or none at all gives a single pop.
    if (province >= 1)
        navigation->popToViewControllerAtIndex(province - 1);
    else
        navigation->popViewController();
}
