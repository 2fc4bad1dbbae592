#pragma once

#include "profile/RegionTableViewController.h"

// The districts of one city; a row ends the choice and goes back to the
// screen under the province list.
class AreaTableViewController : public RegionTableViewController
{
    Q_OBJECT
public:
    explicit AreaTableViewController(QWidget* parent = nullptr);

    QString areaCode() const { return m_areaCode; }
    void setAreaCode(const QString& code) { m_areaCode = code; }

protected:
    QString queryUrl() const override;
    QString rowText(const AreaCodeModel& row) const override;
    bool hasDisclosure() const override { return false; }
    void didSelect(const AreaCodeModel& row) override;

private:
    QString m_areaCode;
};
