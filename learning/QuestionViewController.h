#pragma once
#include "frame/MyViewController.h"
#include "platform/TableView.h"
#include <QStringList>

// The "常见问题" tab: the four audience categories; a tap asks the centre
// to open that category's questions.
class QuestionViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    explicit QuestionViewController(QWidget* parent = nullptr);

    // The category titles in list order.
    static QStringList categoryTitles();
    // The code a category is sent as; null for a title outside the table.
    static QString codeOf(const QString& title);

    const QStringList& dataArray() const { return m_dataArray; }
    TableView* tableView() const { return m_table; }
    void didSelectRow(int row);

    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

private:
    QStringList m_dataArray;
    TableView* m_table;
};
