/*
 * Drives a server-backed paged list. reload asks for page 1 under a new generation, the pull-up
 * footer asks for the page after the current one, and the two reply handlers drop any reply whose
 * generation or page no longer fits before the subclass replaces or appends rows. LoadRetry
 * watches page-1 requests and can run reload again while no rows are shown. The footer is removed
 * after the last page and added back when a later page-1 reply reports more than one page.
 */
#include "frame/PagedList.h"

#include "foundation/net/QFHttpManager.h"
#include "foundation/net/Request.h"
#include "frame/EmptyListNotice.h"
#include "frame/LoadRetry.h"
#include "platform/TableView.h"

#include <QVariantMap>
#include <algorithm>
#include <limits>

PagedListBase::PagedListBase(int requestType, PageUrl pageUrl, QObject* parent)
    : QObject(parent)
    , m_requestType(requestType)
    , m_pageUrl(std::move(pageUrl))
    , m_retry(new LoadRetry([this] { reload(); }, [this] { return rowCount() == 0; }, this))
{
}

PagedListBase::~PagedListBase() = default;

void PagedListBase::setEmptyNotice(EmptyListNotice* notice)
{
    m_retry->setNotice(notice);
}

EmptyListNotice* PagedListBase::notice() const
{
    return m_retry->notice();
}

bool PagedListBase::hasFailed() const
{
    return m_retry->hasFailed();
}

void PagedListBase::attach(TableView* table, bool withHeader, bool withFooter)
{
    m_table = table;
    m_retry->watch(table);
    if (withHeader) {
        RefreshControl* header = table->addHeader();
        connect(header, &RefreshControl::refreshingStarted, this, &PagedListBase::headerRereshing);
    }
    m_wantsFooter = withFooter;
    if (withFooter)
        addFooter();
}

void PagedListBase::addFooter()
{
    if (!m_table)
        return;
    m_footerRemoved = false;
    RefreshControl* footer = m_table->addFooter();
    // Qt::UniqueConnection means that if addFooter hands back a control already connected, the
    // slot is not connected a second time, so one pull never loads two pages.
    connect(footer, &RefreshControl::refreshingStarted, this, &PagedListBase::footerRereshing, Qt::UniqueConnection);
}

void PagedListBase::reload()
{
    // Bumping the generation makes every reply still in flight, of page 1 or of later pages, fail
    // the generation check in both handlers.
    ++m_generation;
    m_currentPage = 1;
    // Stays set until a page-1 map arrives, so footer pulls in the meantime only end their
    // refreshing.
    m_awaitingFirstPage = true;
    // Copied into the callback so the reply can be matched against the reload that asked for it.
    const quint64 generation = m_generation;
    const QString url = m_pageUrl(1);
    m_retry->started(url);
    Request::get(
        this, url, m_requestType, [this, generation](const QVariant& result) { updateData(generation, result); });
}

void PagedListBase::headerRereshing()
{
    reload();
    // Ended at once, not when the reply comes.
    if (m_table)
        m_table->headerEndRefreshing();
}

void PagedListBase::footerRereshing()
{
    const int page = m_currentPage;
    if (m_awaitingFirstPage) {
        // The rows shown belong to an older page 1; wait for the new one.
        if (m_table)
            m_table->footerEndRefreshing();
        return;
    }
    // m_pageCount stays 0 until a page-1 reply gives it, so no later page is asked before then;
    // e.g. with 3 pages and page 2 shown, page 3 is asked.
    if (page < m_pageCount) {
        const quint64 generation = m_generation;
        const PageUrl& url = m_laterPageUrl ? m_laterPageUrl : m_pageUrl;
        // page is captured so the reply is taken only if m_currentPage has not moved meanwhile;
        // the footer's refreshing ends now, not when the reply comes.
        Request::get(this, url(page + 1), m_requestType,
            [this, generation, page](const QVariant& result) { updateData22222(generation, page + 1, result); });
        if (m_table)
            m_table->footerEndRefreshing();
        return;
    }
    // Reached on the pull after the last page: the footer goes away until a page-1 reply reports
    // more than one page.
    if (m_table) {
        m_table->footerEndRefreshing();
        m_table->removeFooter();
    }
    m_footerRemoved = true;
}

int PagedListBase::integerValue(const QVariant& value)
{
    // Takes an optional sign and the leading digits only: " 42abc" gives 42, "-7.5" gives -7,
    // "abc" or an empty value gives 0. Values beyond int are clamped, e.g. "99999999999" gives
    // 2147483647; digits too many for a 64-bit number make toLongLong fail, giving 0.
    const QString text = value.toString().trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
        ++end;
    // The unicode() test keeps to ASCII digits, since isDigit also accepts the digits of other
    // scripts.
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    bool ok = false;
    const qlonglong number = text.left(end).toLongLong(&ok);
    if (!ok)
        return 0;
    return int(std::clamp<qlonglong>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void PagedListBase::updateData(quint64 generation, const QVariant& result)
{
    // A non-map result returns before m_awaitingFirstPage is cleared, so footer pulls keep waiting
    // for the real page-1 reply.
    if (generation != m_generation || result.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap record = result.toMap();
    m_awaitingFirstPage = false;
    m_currentPage = 1;
    replaceRows(record.value(QStringLiteral("array")));
    m_retry->arrived();
    // A notice of the list's own tells an empty first page.
    if (!m_retry->ownsNotice() && m_retry->notice())
        m_retry->notice()->setShown(rowCount() == 0);
    // Read after the rows are replaced; a missing or non-numeric count gives 0, and then no later
    // page is ever asked.
    m_pageCount = integerValue(record.value(QStringLiteral("pageCount")));
    // More pages than one: the footer is wanted again, even after removal.
    if (m_wantsFooter && m_footerRemoved && m_pageCount > 1)
        addFooter();
    Q_EMIT firstPageLoaded();
    Q_EMIT rowsChanged();
}

void PagedListBase::updateData22222(quint64 generation, int page, const QVariant& result)
{
    // Only the very next page is taken: a duplicate or out-of-order reply, e.g. page 3 arriving
    // while page 1 is current, is dropped.
    if (generation != m_generation || page != m_currentPage + 1 || result.typeId() != QMetaType::QVariantMap)
        return;
    appendRows(result.toMap().value(QStringLiteral("array")));
    m_currentPage = page;
    Q_EMIT rowsChanged();
}
