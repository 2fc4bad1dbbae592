#pragma once
#include "foundation/model/LeaningModel.h"
#include "frame/MyViewController.h"
#include "frame/PagedList.h"
#include "platform/TableView.h"

#include <QString>
#include <functional>

// The "新手教学" tab: the server's study files, ten to a page, by the keyword
// of the centre's search bar. A document is downloaded (or found) and
// previewed, a link opens in the system browser, an article in the viewer.
class NewLearnViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr int kListType = 200;

    // Hands a document to the download manager; true when it was accepted.
    using DocumentFetch
        = std::function<bool(const QString& fileName, const QString& url, const QString& name, const QString& target)>;

    explicit NewLearnViewController(QWidget* parent = nullptr);

    static QString pageUrl(const QString& keyWord, int page);
    static QString servletUrl(const LeaningModel& file);
    // The name a document is stored under: fileName "." the second piece of fileUrl.
    static QString storedName(const LeaningModel& file);
    // Where a document is stored: Documents/DownLoad/doc/<name>.
    static QString storedPath(const LeaningModel& file);

    void setDocumentFetch(DocumentFetch fetch) { m_fetch = std::move(fetch); }

    QString keyWord() const { return m_keyWord; }
    const PagedList<LeaningModel>& list() const { return *m_list; }
    TableView* tableView() const { return m_table; }
    // The row tapped last, kept selected until the rows change; -1 for none.
    int selectedRow() const { return m_selectedRow; }

    void search(const QString& keyWord);
    void footerRereshing();
    void didSelectRow(int row);

    // TableViewDataSource
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

private:
    QString m_keyWord;
    TableView* m_table;
    PagedList<LeaningModel>* m_list;
    DocumentFetch m_fetch;
    int m_selectedRow = -1;
};
