/*
 * The city step of the region choice: a region list whose query address is built from the stored
 * province code, and whose rows push the district step.
 */
#pragma once

#include "profile/RegionTableViewController.h"

// The cities of one province.
class CityTableViewController : public RegionTableViewController
{
    Q_OBJECT
public:
    explicit CityTableViewController(QWidget* parent = nullptr);

    QString proCode() const { return m_proCode; }
    void setProCode(const QString& code) { m_proCode = code; }

protected:
    QString queryUrl() const override;
    QString rowText(const AreaCodeModel& row) const override;
    void didSelect(const AreaCodeModel& row) override;

private:
    QString m_proCode;
};
