/*
 * Shows the signed-in user's orders that match a keyword, with a search bar stacked above a paged
 * table that fills the rest of the screen. The keyword set before loading is put into the bar and
 * searched at once. A search from the bar replaces m_pageKeyWords and reloads page 1, and every
 * page's URL reads that keyword. Rows use the order-centre row, and a tap hands the order to
 * WorkSideHandOver.
 */
#include "orders/OrderSearchViewController.h"

#include "foundation/model/UsersTool.h"
#include "foundation/net/RequestUrl.h"
#include "frame/WorkSideHandOver.h"
#include "orders/OrderCenterTableViewCell.h"
#include "platform/SearchBar.h"

#include <QLineEdit>
#include <QVBoxLayout>

OrderSearchViewController::OrderSearchViewController(QWidget* parent)
    : MyViewController(parent)
    , m_searchBar(new SearchBar(this))
    , m_table(new TableView(this))
{
    setObjectName(QStringLiteral("OrderSearchViewController"));
    m_table->setObjectName(QStringLiteral("tableView"));
    m_searchBar->setPlaceholder(QStringLiteral("搜索"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchBar);
    // Stretch 1 gives the table all the height the search bar does not take.
    layout->addWidget(m_table, 1);
}

QString OrderSearchViewController::pageUrl(const QString& userId, const QString& keyWords, int page)
{
    // The keyword is one query value: "&", "=", "+" or "#" in it stay part of it.
    return RequestUrl::service(QStringLiteral("searchMyOrder.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("keywords"), keyWords },
            { QStringLiteral("page"), QString::number(page) },
            { QStringLiteral("pageSize"), QString::number(kPageSize) } });
}

QString OrderSearchViewController::userId() const
{
    // Empty when no one is signed in.
    return m_user ? m_user->userId.text() : QString();
}

void OrderSearchViewController::viewDidLoad()
{
    m_user = UsersTool::signedInUser();
    m_table->setRowHeight(kRowHeight);
    m_table->setDataSource(this);
    // Later pages keep the keyword of the page 1 they follow, even when the
    // bar has been edited since: one list never mixes two searches.
    m_list = new PagedList<GrabModel>(
        kListType, [this](int page) { return pageUrl(userId(), m_pageKeyWords, page); }, this);
    connect(m_list, &PagedListBase::rowsChanged, m_table, &TableView::reloadData);
    m_list->attach(m_table, false, true);
    connect(m_table, &TableView::rowTapped, this, &OrderSearchViewController::didSelectRow);
    connect(
        m_searchBar, &SearchBar::searchButtonClicked, this, &OrderSearchViewController::searchBarSearchButtonClicked);
    // Cancel only calls resignFirstResponder, so the results and m_pageKeyWords are left as they
    // are.
    connect(m_searchBar, &SearchBar::cancelButtonClicked, m_searchBar, &SearchBar::resignFirstResponder);
    // The results say what was searched.
    m_searchBar->textField()->setText(m_keyWords);
    reloadDataWithKeyWords(m_keyWords);
}

void OrderSearchViewController::reloadDataWithKeyWords(const QString& keyWords)
{
    loadViewIfNeeded();
    // Set before reload, so page 1's URL already carries the new keyword.
    m_pageKeyWords = keyWords;
    m_list->reload();
}

void OrderSearchViewController::searchBarSearchButtonClicked()
{
    // The bar gives up focus before the new search starts.
    m_searchBar->resignFirstResponder();
    reloadDataWithKeyWords(m_searchBar->text());
}

int OrderSearchViewController::numberOfRows(TableView*)
{
    return m_list ? m_list->rowCount() : 0;
}

QWidget* OrderSearchViewController::cellForRow(TableView* table, int row)
{
    // A row the list no longer has falls back to an empty GrabModel.
    return OrderCenterTableViewCell::rowFor(table, row, m_list->rowAt(row).value_or(GrabModel()));
}

void OrderSearchViewController::didSelectRow(int row)
{
    WorkSideHandOver::handOverOrder(this, m_list->rowAt(row));
}
