#pragma once

#include "profile/RegionTableViewController.h"

// The first of the three region lists: the provinces.
class ProTableViewController : public RegionTableViewController
{
    Q_OBJECT
public:
    explicit ProTableViewController(QWidget* parent = nullptr);

protected:
    QString queryUrl() const override;
    QString rowText(const AreaCodeModel& row) const override;
    void didSelect(const AreaCodeModel& row) override;
};
