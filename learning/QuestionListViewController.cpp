/*
 * Lists one category's questions page by page. The constructor puts a search bar over a table,
 * creates a paged list whose page address is built from the current keyword and category title,
 * and loads the category it was given. The search button stores the bar's text as the keyword and
 * reloads the same category. Tapping a row pushes an article viewer for that question. The list's
 * rowsChanged signal reloads the table, and the table reads its rows back from the list.
 */
#include "learning/QuestionListViewController.h"

#include "foundation/net/RequestUrl.h"
#include "learning/LearnTextCell.h"
#include "learning/QuestionViewController.h"
#include "learning/TextViewController.h"
#include "platform/NavigationController.h"
#include "platform/SearchBar.h"
#include "platform/ShortText.h"

#include <QVBoxLayout>

QuestionListViewController::QuestionListViewController(const QString& notiTitle, QWidget* parent)
    : MyViewController(parent)
    , m_notiTitle(notiTitle)
    , m_searchBar(new SearchBar(this))
    , m_table(new TableView(this))
{
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_table->setObjectName(QStringLiteral("tableView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchBar);
    layout->addWidget(m_table);
    m_table->setRowHeight(LearnTextCell::kRowHeight);
    m_table->setDataSource(this);
    connect(m_table, &TableView::rowTapped, this, &QuestionListViewController::didSelectRow);
    connect(
        m_searchBar, &SearchBar::searchButtonClicked, this, &QuestionListViewController::searchBarSearchButtonClicked);
    connect(m_searchBar, &SearchBar::cancelButtonClicked, m_searchBar, &SearchBar::resignFirstResponder);

    // The lambda reads m_keyWord and m_noticeTitle each time a page is requested, so a later
    // search or reloadData changes the next request without rebuilding the list.
    m_list = new PagedList<helpModel>(
        kListType, [this](int page) { return pageUrl(m_keyWord, m_noticeTitle, page); }, this);
    connect(m_list, &PagedListBase::rowsChanged, m_table, &TableView::reloadData);
    m_list->attach(m_table, false, true);
    // m_notiTitle stays the title the controller was built with; only m_noticeTitle follows later
    // reloadData calls.
    reloadData(m_notiTitle);
}

QString QuestionListViewController::pageUrl(const QString& keyWord, const QString& title, int page)
{
    // A title that is not in QuestionViewController's table gives a null code. It is sent as
    // "(null)" rather than as an empty value.
    const QString code = QuestionViewController::codeOf(title);
    // For example, the second category title with keyword "abc" and page 3 sends noticeTitle=abc,
    // origion=1, page=3 and pageSize=10.
    return RequestUrl::service(QStringLiteral("queryCommonProlblem.json"),
        { { QStringLiteral("noticeTitle"), keyWord },
            { QStringLiteral("origion"), code.isNull() ? QStringLiteral("(null)") : code },
            { QStringLiteral("page"), QString::number(page) },
            { QStringLiteral("pageSize"), QString::number(kPageSize) } });
}

void QuestionListViewController::reloadData(const QString& title)
{
    m_noticeTitle = title;
    m_list->reload();
}

void QuestionListViewController::footerRereshing()
{
    m_list->footerRereshing();
}

void QuestionListViewController::searchBarSearchButtonClicked()
{
    m_keyWord = m_searchBar->text();
    // Only the keyword changes here; the category is passed back unchanged so the reload uses the
    // new keyword.
    reloadData(m_noticeTitle);
    m_searchBar->resignFirstResponder();
}

void QuestionListViewController::didSelectRow(int row)
{
    // An out-of-range row gives no question, and neither a missing question nor a missing
    // navigation stack opens anything.
    const std::optional<helpModel> question = m_list->rowAt(row);
    NavigationController* navigation = navigationController();
    if (!question || !navigation)
        return;
    auto* viewer = new TextViewController;
    // The category title becomes the viewer's source text. It must be set before setHelpModel,
    // which reads it immediately.
    viewer->setText(m_noticeTitle);
    viewer->setTitleStr(QStringLiteral("常见问题"));
    viewer->setHelpModel(*question);
    navigation->pushViewController(viewer);
}

int QuestionListViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    return m_list->rowCount();
}

QWidget* QuestionListViewController::cellForRow(TableView* table, int row)
{
    auto* cell = table->dequeueReusableCell<LearnTextCell>(row);
    if (!cell)
        cell = new LearnTextCell;
    // The row index is used directly, so it must be below the list's row count, which numberOfRows
    // passes to the table.
    cell->setText(ShortText::cut(m_list->rows().at(row).noticeTitle.text(), 1, LearnTextCell::kChars));
    return cell;
}
