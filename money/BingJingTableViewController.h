#pragma once

#include "frame/MyViewController.h"
#include "platform/TableView.h"

#include <QStringList>

// The bank picker: a plain list of bank names; a tap hands the name back by
// "KchangeText" ("其他" as the empty text, for a bank typed by hand).
class BingJingTableViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    explicit BingJingTableViewController(QWidget* parent = nullptr);

    static const QStringList& banks();
    const QStringList& dataArray() const { return m_dataArray; }
    TableView* tableView() const { return m_tableView; }

    // TableViewDataSource
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

private:
    void didSelectRow(int row);

    QStringList m_dataArray;
    TableView* m_tableView;
};
