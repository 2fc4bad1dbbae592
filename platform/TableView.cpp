/*
 * Shows a virtual table in a scroll area: only rows in view hold widgets, which the data source
 * fills and which go back to a spare list when they leave. Row positions come from a fixed height,
 * or from m_tops, which measureRows rebuilds at each reload. layoutContent sizes the content,
 * places the header and footer, and matches the shown widgets to the visible range. It runs on
 * every scroll value change, and m_laying keeps it from running inside itself. Mouse and wheel
 * events drive a press, drag and long-press gesture; its overscroll (m_pull) opens the header or
 * footer and may start a refresh when let go.
 */
#include "platform/TableView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace
{

// The content: rows, header and footer. Mouse events that the rows leave
// unhandled arrive here and drive the table's gesture.
class TableContent : public QWidget
{
public:
    // Made without a parent; setWidget in the TableView constructor puts it into the scroll area.
    TableContent(TableView* table)
        : QWidget(nullptr)
        , m_table(table)
    {
        setObjectName(QStringLiteral("tableContent"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only the left button starts the gesture; other buttons get QWidget's default handling.
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_table->touchBegan(event->position().toPoint(), event->globalPosition().toPoint());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Moves are passed on whatever the button; touchMoved ignores them unless a press is in
        // progress.
        m_table->touchMoved(event->globalPosition().toPoint());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        m_table->touchEnded(event->position().toPoint());
        event->accept();
    }

private:
    TableView* m_table;
};

// Spare widgets kept beyond those in view, for a scroll that swaps rows.
constexpr int kMinSpares = 4;
// A touchpad pulls against this resistance, as a finger does.
constexpr double kPixelPullFactor = 0.5;

} // namespace

TableView::TableView(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new TableContent(this))
{
    setObjectName(QStringLiteral("tableView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(m_content);
    // Every scroll, whether from a drag, scrollToRow or the bar itself, lays out again, so rows
    // coming into view get widgets.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutContent(); });
    layoutContent();
}

TableView::~TableView()
{
    // Cancels the pending long-press and wheel-end timers, whose callbacks use the table's
    // members.
    cancelLongPress();
    if (m_wheelTurnEnd)
        Scheduler::instance().cancel(m_wheelTurnEnd);
}

void TableView::setRowHeight(int height)
{
    // A negative height becomes 0, which switches to measured rows; the tops are rebuilt and every
    // shown row is refilled.
    m_rowHeight = std::max(0, height);
    measureRows();
    layoutContent(Fill::All);
}

void TableView::reloadData()
{
    // A negative count from the data source counts as 0. A press on a row past the new end is
    // dropped, so the long-press timer and touchEnded cannot report it.
    m_count = m_dataSource ? std::max(0, m_dataSource->numberOfRows(this)) : 0;
    if (m_pressRow >= m_count)
        m_pressRow = -1;
    measureRows();
    layoutContent(Fill::All);
}

int TableView::rowTop(int row) const
{
    // With measured rows, a row outside m_tops gives 0, the QList::value default.
    return m_rowHeight > 0 ? row * m_rowHeight : m_tops.value(row);
}

int TableView::rowsHeight() const
{
    // Computed in 64 bits and capped at QWIDGETSIZE_MAX / 2, so a huge count times the height
    // cannot overflow int.
    if (m_rowHeight > 0)
        return int(std::min<qint64>(qint64(m_count) * m_rowHeight, QWIDGETSIZE_MAX / 2));
    return m_tops.isEmpty() ? 0 : m_tops.last();
}

int TableView::rowIndexAtOffset(int y) const
{
    // Gives -1 for offsets above 0, for offsets at or past the end of the rows, and when there are
    // no rows.
    if (y < 0 || y >= rowsHeight() || m_count == 0)
        return -1;
    if (m_rowHeight > 0)
        return std::min(y / m_rowHeight, m_count - 1);
    // m_tops holds m_count + 1 edges; the last row whose top is at or above y.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    // Example: tops 0, 30, 80, 100 and y 50. upper_bound over 0, 30, 80 stops at 80 (index 2), so
    // the row is 1.
    return int(std::distance(m_tops.begin(), it)) - 1;
}

void TableView::measureRows()
{
    // With a fixed height, m_tops stays empty and rowTop multiplies instead.
    m_tops.clear();
    if (m_rowHeight > 0)
        return;
    m_tops.reserve(m_count + 1);
    qint64 y = 0;
    for (int row = 0; row < m_count; ++row) {
        m_tops.append(int(y));
        // A height from the data source is used as given; 0 or less falls back to filling a widget
        // for the row and reading its size hint.
        int height = m_dataSource ? m_dataSource->heightForRow(this, row) : 0;
        if (height <= 0)
            height = measureRow(row);
        // Each height is raised to at least 0, and the running total is capped, so every row after
        // the cap starts at the cap.
        y = std::min<qint64>(y + std::max(0, height), QWIDGETSIZE_MAX / 2);
    }
    // The last entry is the total height, so m_tops holds m_count + 1 edges.
    m_tops.append(int(y));
}

int TableView::measureRow(int row)
{
    // A row without a given height: fill a spare widget and ask its size hint.
    QWidget* previous = m_shown.take(row);
    // The row's current widget, if any, is offered back to the data source for reuse.
    QWidget* cell = askDataSource(row, previous);
    if (!cell)
        return 0;
    const int height = cell->sizeHint().height();
    // The measuring widget leaves the shown set and becomes a hidden spare; the layout after the
    // reload asks for the row again when it is in view.
    m_shown.remove(row);
    recycle(cell);
    return height;
}

QWidget* TableView::askDataSource(int row, QWidget* previous)
{
    m_shown.remove(row);
    // These three fields only mean something during the data source call: dequeueReusableCell
    // checks m_askedRow before handing out m_previous or a spare.
    m_askedRow = row;
    m_previous = previous;
    m_lent.clear();
    QWidget* cell = m_dataSource ? m_dataSource->cellForRow(this, row) : nullptr;
    m_askedRow = -1;
    // Any widget the data source was offered but did not return goes back to the spares, hidden,
    // so none stays visible or goes untracked.
    if (m_previous && m_previous != cell)
        recycle(m_previous);
    m_previous = nullptr;
    for (QWidget* lent : std::as_const(m_lent)) {
        if (lent != cell)
            recycle(lent);
    }
    m_lent.clear();
    if (!cell)
        return nullptr;
    // The returned widget may have come from the spares, so it is taken off that list; a new
    // widget is moved into the content.
    m_spare.removeOne(cell);
    if (cell->parentWidget() != m_content)
        cell->setParent(m_content);
    m_shown.insert(row, cell);
    return cell;
}

QWidget* TableView::dequeueReusableCell(int row, const QMetaObject* type)
{
    // Answers only during a data source call for this same row; at any other time it returns null,
    // and the data source must make a widget.
    if (row != m_askedRow || row < 0)
        return nullptr;
    // The row's previous widget comes before any spare. With a type, only an exact metaObject
    // match counts; a subclass does not.
    if (m_previous && (!type || m_previous->metaObject() == type)) {
        QWidget* cell = m_previous;
        m_previous = nullptr;
        m_lent.append(cell);
        return cell;
    }
    // Spares are searched from the most recently recycled end.
    for (qsizetype i = m_spare.size() - 1; i >= 0; --i) {
        if (!type || m_spare.at(i)->metaObject() == type) {
            QWidget* cell = m_spare.takeAt(i);
            m_lent.append(cell);
            return cell;
        }
    }
    return nullptr;
}

QWidget* TableView::cellForRow(int row)
{
    // Asked by the data source while it fills `row`: a widget to recycle.
    if (m_askedRow >= 0)
        return dequeueReusableCell(row, nullptr);
    if (row < 0 || row >= m_count)
        return nullptr;
    if (QWidget* cell = m_shown.value(row))
        return cell;
    // Scrolling normally lays out through the scroll bar signal. When the value did not change, no
    // layout ran, so one is forced.
    scrollToRow(row);
    if (!m_shown.contains(row))
        layoutContent();
    return m_shown.value(row);
}

QWidget* TableView::visibleCellForRow(int row) const
{
    return m_shown.value(row);
}

QList<int> TableView::visibleRows() const
{
    QList<int> rows = m_shown.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TableView::scrollToRow(int row)
{
    const QRect rect = rectForRow(row);
    // A row out of range gives a null rect and no scroll.
    if (rect.isNull())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int height = std::max(1, viewport()->height());
    // A row above the view, or one at least as tall as the viewport, goes to the top; a row below
    // goes to the bottom; a row already in full view stays put. Example: viewport 400, value 0, a
    // row at 440 with height 44 has bottom 483, so the value becomes 84.
    if (rect.top() < bar->value() || rect.height() >= height)
        bar->setValue(rect.top());
    else if (rect.bottom() >= bar->value() + height)
        bar->setValue(rect.bottom() + 1 - height);
}

int TableView::rowAt(const QPoint& contentPos) const
{
    // Content coordinates include the header's current extent, which is taken off before the
    // lookup.
    return rowIndexAtOffset(contentPos.y() - headerExtent());
}

QRect TableView::rectForRow(int row) const
{
    if (row < 0 || row >= m_count)
        return {};
    const int top = rowTop(row);
    const int bottom = row + 1 < m_count ? rowTop(row + 1) : rowsHeight();
    // The last row runs to rowsHeight, so a capped total clips it.
    return QRect(0, headerExtent() + top, m_content->width(), bottom - top);
}

RefreshControl* TableView::addHeader()
{
    if (!m_header) {
        m_header = new RefreshControl(RefreshControl::Kind::Header, m_content);
        layoutContent();
    }
    return m_header;
}

void TableView::removeHeader()
{
    // Deleting through the QPointer leaves m_header null, and deleting null does nothing, so a
    // second removal is harmless.
    delete m_header.data();
    layoutContent();
}

RefreshControl* TableView::addFooter()
{
    if (!m_footer) {
        m_footer = new RefreshControl(RefreshControl::Kind::Footer, m_content);
        layoutContent();
    }
    return m_footer;
}

void TableView::removeFooter()
{
    // Removal may come from the footer's own signal: let the event unwind first.
    if (RefreshControl* footer = m_footer.data()) {
        // Cleared first so the layout below no longer places it, and hidden so it disappears at
        // once.
        m_footer = nullptr;
        footer->hide();
        footer->deleteLater();
    }
    // A pull past the bottom has nothing left to show, so it is dropped.
    if (m_pull < 0)
        m_pull = 0;
    layoutContent();
}

void TableView::headerEndRefreshing()
{
    if (m_header)
        m_header->endRefreshing();
    layoutContent();
}

void TableView::footerEndRefreshing()
{
    if (m_footer)
        m_footer->endRefreshing();
    layoutContent();
}

int TableView::headerExtent() const
{
    if (!m_header)
        return 0;
    // While refreshing, the header takes its full height; otherwise it takes as much as the pull
    // shows, from 0 to kHeight. A negative pull gives 0.
    if (m_header->isRefreshing())
        return RefreshControl::kHeight;
    return std::clamp(m_pull, 0, int(RefreshControl::kHeight));
}

void TableView::recycle(QWidget* cell)
{
    if (!cell)
        return;
    // A widget that is already a spare is not listed twice.
    cell->hide();
    if (!m_spare.contains(cell))
        m_spare.append(cell);
}

void TableView::trimSpares(int keep)
{
    // The oldest spares are deleted first.
    while (m_spare.size() > keep) {
        QWidget* cell = m_spare.takeFirst();
        // It may be mid-event (a button of the row reloading the table).
        cell->setParent(nullptr);
        cell->deleteLater();
    }
}

void TableView::placeControls(int rowsBottom)
{
    const int width = viewport()->width();
    if (m_header) {
        const int extent = headerExtent();
        m_header->setVisible(extent > 0);
        // The header's bottom edge sits at its extent, so when partly pulled only its lower part
        // lies inside the content.
        m_header->setGeometry(0, extent - RefreshControl::kHeight, width, RefreshControl::kHeight);
    }
    if (m_footer) {
        // The footer is shown only when there are rows, and sits right below them.
        const bool shown = m_count > 0;
        m_footer->setVisible(shown);
        if (shown)
            m_footer->setGeometry(0, rowsBottom, width, RefreshControl::kHeight);
    }
}

void TableView::layoutContent(Fill fill)
{
    // Calls from inside a layout are ignored: scroll bar changes made below, or a data source that
    // starts a layout of its own.
    if (m_laying)
        return;
    m_laying = true;
    const int width = viewport()->width();
    const int viewHeight = std::max(0, viewport()->height());
    const int extent = headerExtent();
    const int rowsBottom = extent + rowsHeight();
    placeControls(rowsBottom);
    const int total = rowsBottom + (m_footer && m_count > 0 ? RefreshControl::kHeight : 0);
    // The content is at least as tall as the viewport, so a short list still fills it.
    const QSize size(width, std::max(total, viewHeight));
    if (m_content->size() != size)
        m_content->resize(size);
    // Kept in step here: the scroll area only learns of the size once shown.
    QScrollBar* bar = verticalScrollBar();
    // Setting the range can clamp the value and emit valueChanged; the m_laying guard ignores the
    // layout that would start.
    bar->setRange(0, std::max(0, size.height() - viewHeight));
    bar->setPageStep(viewHeight);
    // The content is moved by hand to follow the scroll value.
    m_content->move(0, -bar->value());

    // The rows in view.
    int first = -1;
    int last = -1;
    if (m_count > 0 && viewHeight > 0) {
        // The scroll offset in row coordinates: negative while the header shows, and raised to 0
        // to find the first row.
        const int top = bar->value() - extent;
        first = rowIndexAtOffset(std::max(0, top));
        if (first >= 0) {
            last = rowIndexAtOffset(top + viewHeight - 1);
            // When the view reaches past the last row, last becomes the final row.
            if (last < 0)
                last = m_count - 1;
        }
    }
    const QList<int> shown = m_shown.keys();
    // Widgets of rows that left the range go back to the spares first, so the rows coming in can
    // reuse them.
    for (int row : shown) {
        if (row < first || row > last)
            recycle(m_shown.take(row));
    }
    for (int row = first; first >= 0 && row <= last; ++row) {
        QWidget* cell = m_shown.value(row);
        // Fill::All asks again for every visible row and offers its current widget back; Keep asks
        // only for rows that have no widget.
        if (!cell || fill == Fill::All)
            cell = askDataSource(row, cell);
        if (!cell)
            continue;
        const int top = rowTop(row);
        const int bottom = row + 1 < m_count ? rowTop(row + 1) : rowsHeight();
        const QRect frame(0, extent + top, width, bottom - top);
        if (cell->geometry() != frame)
            cell->setGeometry(frame);
        if (cell->isHidden())
            cell->show();
    }
    // Spares beyond the larger of kMinSpares and the number of shown rows are destroyed.
    trimSpares(std::max(kMinSpares, int(m_shown.size())));
    m_laying = false;
}

void TableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutContent();
}

void TableView::cancelLongPress()
{
    if (m_longPressTimer) {
        Scheduler::instance().cancel(m_longPressTimer);
        m_longPressTimer = 0;
    }
}

void TableView::touchBegan(const QPoint& contentPos, const QPoint& globalPos)
{
    // A new press resets the gesture and drops any leftover pull.
    cancelLongPress();
    m_pressed = true;
    m_pressRow = rowAt(contentPos);
    m_pressGlobal = m_lastGlobal = globalPos;
    m_dragging = false;
    m_longPressed = false;
    m_pull = 0;
    // A press outside the rows can still drag, but it starts no long-press timer.
    if (m_pressRow < 0)
        return;
    m_longPressTimer = Scheduler::instance().singleShot(kLongPressMs, this, [this] {
        m_longPressTimer = 0;
        // A reload that shrank the table does not cancel this timer, so the row is checked against
        // m_count again.
        if (!m_pressed || m_dragging || m_pressRow < 0 || m_pressRow >= m_count)
            return;
        m_longPressed = true;
        Q_EMIT rowLongPressed(m_pressRow);
    });
}

void TableView::touchMoved(const QPoint& globalPos)
{
    if (!m_pressed)
        return;
    if (!m_dragging) {
        // Below the slop nothing moves. Past it the drag starts, and the first move applies its
        // whole distance from the press point.
        if ((globalPos - m_pressGlobal).manhattanLength() < kTouchSlop)
            return;
        m_dragging = true;
        cancelLongPress();
    }
    // Only vertical movement counts.
    const int dy = globalPos.y() - m_lastGlobal.y();
    m_lastGlobal = globalPos;
    applyDrag(dy);
}

void TableView::applyDrag(int dy)
{
    // A finger moving down (dy > 0) shows what lies above.
    int remaining = dy;
    // An existing pull takes up the movement first; when the movement would carry it past zero,
    // the pull ends and the rest scrolls. Example: pull 20 and dy -30 give pull 0, and -10 scrolls
    // the view down by 10.
    if (m_pull != 0) {
        const int pull = m_pull + remaining;
        if ((m_pull > 0 && pull < 0) || (m_pull < 0 && pull > 0)) {
            remaining = pull;
            m_pull = 0;
        } else {
            m_pull = pull;
            remaining = 0;
        }
    }
    if (remaining != 0) {
        QScrollBar* bar = verticalScrollBar();
        const int target = bar->value() - remaining;
        // Movement past either end of the range becomes pull. Example: value 5 and dy 25 give
        // target -20, so the pull is 20 and the value stays at 0.
        if (target < bar->minimum()) {
            m_pull = bar->minimum() - target;
            bar->setValue(bar->minimum());
        } else if (target > bar->maximum()) {
            m_pull = bar->maximum() - target;
            bar->setValue(bar->maximum());
        } else {
            bar->setValue(target);
        }
    }
    updatePull();
}

void TableView::updatePull()
{
    // A pull with no control to show it is dropped; the footer also needs at least one row.
    if (m_pull > 0 && !m_header)
        m_pull = 0;
    if (m_pull < 0 && (!m_footer || m_count == 0))
        m_pull = 0;
    // Each control gets the distance for its own direction; the other one sees 0.
    if (m_header)
        m_header->setPullDistance(std::max(0, m_pull));
    if (m_footer)
        m_footer->setPullDistance(std::max(0, -m_pull));
    layoutContent();
}

void TableView::letGo(int pull)
{
    // m_pull is already 0 here, so this folds the controls; the saved pull decides whether a
    // refresh starts.
    updatePull();
    if (pull >= RefreshControl::kTriggerDistance && m_header)
        m_header->beginRefreshing();
    else if (-pull >= RefreshControl::kTriggerDistance && m_footer)
        m_footer->beginRefreshing();
    // Laid out again, since a header that started refreshing keeps its full height.
    layoutContent();
}

void TableView::touchEnded(const QPoint& contentPos)
{
    if (!m_pressed)
        return;
    cancelLongPress();
    m_pressed = false;
    // The pull is saved before it is cleared, for letGo.
    const int pull = m_pull;
    m_pull = 0;
    // A tap needs no drag, no long press, a press on a row, and a release over that same row.
    const bool tap = !m_dragging && !m_longPressed && m_pressRow >= 0 && rowAt(contentPos) == m_pressRow;
    const int row = m_pressRow;
    m_pressRow = -1;
    m_dragging = false;
    if (tap) {
        // A tap never starts a refresh; the controls are only folded before the signal.
        updatePull();
        Q_EMIT rowTapped(row);
        return;
    }
    letGo(pull);
}

void TableView::touchCancelled()
{
    // Ends the gesture with no tap and no refresh.
    cancelLongPress();
    m_pressed = false;
    m_pressRow = -1;
    m_dragging = false;
    m_pull = 0;
    updatePull();
}

bool TableView::wheelPull(QWheelEvent* event)
{
    // Past an edge the wheel pulls as a finger does, and letting go (the end
    // of the turn) refreshes when the pull went far enough. Only a turn that
    // starts at that edge pulls: the rest of a turn that scrolled there stops
    // at the edge, so notches overshooting the end never reload.
    if (m_pressed)
        return false;
    // ScrollEnd ends the turn at once, as the timer would.
    if (event->phase() == Qt::ScrollEnd) {
        endWheelTurn();
        return true;
    }
    // Momentum events neither pull nor start a turn; while the turn pulls, they are swallowed, so
    // inertia cannot scroll or add pull.
    if (event->phase() == Qt::ScrollMomentum)
        return m_wheelPulls;
    double delta = 0;
    // Pixel deltas pull at half their distance; angle deltas pull kWheelPullPerNotch per 120
    // units, so one notch pulls 15.
    if (!event->pixelDelta().isNull())
        delta = event->pixelDelta().y() * kPixelPullFactor;
    else
        delta = event->angleDelta().y() * kWheelPullPerNotch / 120.0;
    if (delta == 0)
        return m_wheelPulls;
    // The edge is checked once per turn, at its first event or at a ScrollBegin. A positive delta
    // at the top pulls the header, a negative one at the bottom pulls the footer, and a control
    // that is already refreshing is not pulled.
    if (!m_wheelTurn || event->phase() == Qt::ScrollBegin) {
        m_wheelTurn = true;
        m_wheelRemainder = 0;
        const QScrollBar* bar = verticalScrollBar();
        const bool atTop = bar->value() <= bar->minimum();
        const bool atBottom = bar->value() >= bar->maximum();
        m_wheelPulls = (delta > 0 && atTop && m_header && !m_header->isRefreshing())
            || (delta < 0 && atBottom && m_footer && m_count > 0 && !m_footer->isRefreshing());
    }
    // Each event pushes the end timer back, so the turn ends kWheelTurnEndMs after its last event.
    if (m_wheelTurnEnd)
        Scheduler::instance().cancel(m_wheelTurnEnd);
    m_wheelTurnEnd = Scheduler::instance().singleShot(kWheelTurnEndMs, this, [this] {
        m_wheelTurnEnd = 0;
        endWheelTurn();
    });
    // A turn that did not start at the edge goes on to normal scrolling.
    if (!m_wheelPulls)
        return false;
    // Fractions carry over between events: touchpad steps of 3 pixels (1.5 each) pull 1, then 2.
    m_wheelRemainder += delta;
    const int step = int(m_wheelRemainder);
    m_wheelRemainder -= step;
    applyDrag(step);
    return true;
}

void TableView::endWheelTurn()
{
    if (m_wheelTurnEnd) {
        Scheduler::instance().cancel(m_wheelTurnEnd);
        m_wheelTurnEnd = 0;
    }
    m_wheelTurn = false;
    if (!m_wheelPulls)
        return;
    m_wheelPulls = false;
    // The same release path as a finger: the pull is cleared, then letGo decides on a refresh.
    const int pull = m_pull;
    m_pull = 0;
    letGo(pull);
}

void TableView::wheelEvent(QWheelEvent* event)
{
    // Events taken by the pull are accepted and never reach the scroll area's own scrolling.
    if (wheelPull(event)) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}
