#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class EmptyListNotice;
class LoadRetry;
class TableView;

// The paged list of the app's server lists: pages counted from 1, the total
// page count from the page-1 reply's "pageCount", a pull-down header that
// reloads page 1 and a pull-up footer that loads the next page while the
// last page loaded is below the page count and is removed on the pull after
// the last page.
//
// The page counter moves on only when a page's reply arrives, so a page whose
// request failed is asked again on the next pull. Each reload starts a new
// generation; replies of an older generation are dropped. A notification
// without a result (a repeat queueing while the URL is in flight) changes
// nothing and the list keeps observing, so the real reply still lands.
//
// When page 1 gets no reply and no rows are shown, the table shows the
// empty-list notice with the failure text instead of staying blank; the list
// then loads page 1 again when its table is shown again or its tab is
// selected again (besides the pull-down header): see LoadRetry.
class PagedListBase : public QObject
{
    Q_OBJECT
public:
    using PageUrl = std::function<QString(int page)>;

    // `pageUrl` builds the URL of every page; `laterPageUrl`, when given,
    // builds those after page 1.
    PagedListBase(int requestType, PageUrl pageUrl, QObject* parent = nullptr);
    ~PagedListBase() override;

    // The list's empty-list notice, shown when page 1 has no rows; set before
    // `attach`. A list without one gets a notice of its own for failures only.
    void setEmptyNotice(EmptyListNotice* notice);

    void setLaterPageUrl(PageUrl laterPageUrl) { m_laterPageUrl = std::move(laterPageUrl); }

    // Adds the pull-down header and/or the pull-up footer to `table` and
    // answers them.
    void attach(TableView* table, bool withHeader, bool withFooter);

    // Page 1 again (every reload notice).
    void reload();
    // The pull-down header: page 1 again; its refreshing ends at once.
    void headerRereshing();
    // The pull-up footer: the next page, or the footer's removal after the last page.
    void footerRereshing();

    virtual int rowCount() const = 0;
    // The last page whose rows are shown (1 after a reload).
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    bool isFooterRemoved() const { return m_footerRemoved; }
    // The last page-1 request got no reply.
    bool hasFailed() const;
    // The notice over the table: the list's own or the failure notice.
    EmptyListNotice* notice() const;

    // "pageCount" as an integer: its leading digits; 0 when absent or not a number.
    static int integerValue(const QVariant& value);

Q_SIGNALS:
    // The rows were replaced by a page-1 reply.
    void firstPageLoaded();
    // The rows changed (replaced or appended): redraw.
    void rowsChanged();

protected:
    virtual void replaceRows(const QVariant& array) = 0;
    virtual void appendRows(const QVariant& array) = 0;

private:
    void updateData(quint64 generation, const QVariant& result);
    void updateData22222(quint64 generation, int page, const QVariant& result);
    void addFooter();

    int m_requestType;
    PageUrl m_pageUrl;
    PageUrl m_laterPageUrl;
    QPointer<TableView> m_table;
    // Page 1 asked again after a failure; the failure text on the notice.
    LoadRetry* m_retry;
    bool m_wantsFooter = false;
    bool m_footerRemoved = false;
    int m_currentPage = 1;
    int m_pageCount = 0;
    // No page-1 reply yet in this generation: the footer waits for it.
    bool m_awaitingFirstPage = true;
    quint64 m_generation = 0;
};

// The rows of a paged list: the "array" of each keyed record, a QList<Row>.
template <class Row> class PagedList : public PagedListBase
{
public:
    using PagedListBase::PagedListBase;

    const QList<Row>& rows() const { return m_rows; }
    int rowCount() const override { return int(m_rows.size()); }
    std::optional<Row> rowAt(int row) const
    {
        if (row < 0 || row >= m_rows.size())
            return std::nullopt;
        return m_rows.at(row);
    }

protected:
    void replaceRows(const QVariant& array) override { m_rows = array.value<QList<Row>>(); }
    void appendRows(const QVariant& array) override { m_rows += array.value<QList<Row>>(); }

private:
    QList<Row> m_rows;
};
