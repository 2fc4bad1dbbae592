#pragma once
#include "foundation/model/helpModel.h"
#include "frame/MyViewController.h"
#include "frame/PagedList.h"
#include "platform/TableView.h"
#include <QString>

class SearchBar;

// The questions of one category, ten to a page, narrowed by the keyword of
// its own search bar; a tap opens the question in the article viewer.
class QuestionListViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr int kListType = 400;

    explicit QuestionListViewController(const QString& notiTitle, QWidget* parent = nullptr);

    // A title outside the category table is sent with the code "(null)".
    static QString pageUrl(const QString& keyWord, const QString& title, int page);

    QString notiTitle() const { return m_notiTitle; }
    QString noticeTitle() const { return m_noticeTitle; }
    QString keyWord() const { return m_keyWord; }
    const PagedList<helpModel>& list() const { return *m_list; }
    TableView* tableView() const { return m_table; }
    SearchBar* searchBar() const { return m_searchBar; }

    void reloadData(const QString& title);
    void footerRereshing();
    void searchBarSearchButtonClicked();
    void didSelectRow(int row);

    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

private:
    QString m_notiTitle;
    QString m_noticeTitle;
    QString m_keyWord;
    SearchBar* m_searchBar;
    TableView* m_table;
    PagedList<helpModel>* m_list;
};
