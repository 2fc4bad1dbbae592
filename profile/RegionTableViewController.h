#pragma once

#include "foundation/model/AreaCodeModel.h"
#include "frame/MyViewController.h"
#include "platform/TableView.h"

#include <QList>
#include <QPointer>

// What the three region lists share: one plain table of region rows loaded
// by one region query when the list loads. `opener` is the form the chain
// was opened for; it travels down the chain to the choice.
class RegionTableViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    explicit RegionTableViewController(QWidget* parent = nullptr);

    const QList<AreaCodeModel>& proData() const { return m_proData; }
    TableView* tableView() const { return m_tableView; }
    void setOpener(QObject* opener) { m_opener = opener; }
    QObject* opener() const { return m_opener; }
    // The region query's reply: the rows, shown at once.
    void updateData(const QVariant& result);

    // TableViewDataSource
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

protected:
    void viewDidLoad() override;
    virtual QString queryUrl() const = 0;
    virtual QString rowText(const AreaCodeModel& row) const = 0;
    virtual bool hasDisclosure() const { return true; }
    virtual void didSelect(const AreaCodeModel& row) = 0;

private:
    void selectRow(int row);

    QList<AreaCodeModel> m_proData;
    TableView* m_tableView;
    QPointer<QObject> m_opener;
};
