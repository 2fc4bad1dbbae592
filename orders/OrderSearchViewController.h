#pragma once

#include "foundation/model/GrabModel.h"
#include "foundation/model/ZTUser.h"
#include "frame/MyViewController.h"
#include "frame/PagedList.h"
#include "platform/TableView.h"

#include <optional>

class SearchBar;

// The assessor's orders that match a keyword, twenty to a page, with a
// search bar for another keyword; a tap hands the order to the work-side app.
class OrderSearchViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
    Q_PROPERTY(QString keyWords READ keyWords WRITE setKeyWords)
public:
    static constexpr int kRowHeight = 71;
    static constexpr int kPageSize = 20;
    static constexpr int kListType = 110;

    explicit OrderSearchViewController(QWidget* parent = nullptr);

    // The keyword the screen is opened with; set before it loads.
    QString keyWords() const { return m_keyWords; }
    void setKeyWords(const QString& keyWords) { m_keyWords = keyWords; }

    static QString pageUrl(const QString& userId, const QString& keyWords, int page);

    SearchBar* searchBar() const { return m_searchBar; }
    TableView* tableView() const { return m_table; }
    const PagedList<GrabModel>& list() const { return *m_list; }

    // Page 1 for `keyWords`.
    void reloadDataWithKeyWords(const QString& keyWords);
    void searchBarSearchButtonClicked();

    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

protected:
    void viewDidLoad() override;

private:
    void didSelectRow(int row);
    QString userId() const;

    QString m_keyWords;
    // The keyword of the page 1 shown, which its later pages keep.
    QString m_pageKeyWords;
    SearchBar* m_searchBar;
    TableView* m_table;
    PagedList<GrabModel>* m_list = nullptr;
    std::optional<ZTUser> m_user;
};
