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
    TableContent(TableView* table)
        : QWidget(nullptr)
        , m_table(table)
    {
        setObjectName(QStringLiteral("tableContent"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_table->touchBegan(event->position().toPoint(), event->globalPosition().toPoint());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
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

constexpr int kWheelTrigger = 240; // two notches past the edge
constexpr int kWheelResetMs = 400;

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
    layoutContent();
}

TableView::~TableView()
{
    cancelLongPress();
    if (m_wheelReset)
        Scheduler::instance().cancel(m_wheelReset);
}

void TableView::setRowHeight(int height)
{
    m_rowHeight = std::max(0, height);
    layoutContent();
}

void TableView::reloadData()
{
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfRows(this)) : 0;
    QList<QPointer<QWidget>> cells;
    cells.reserve(count);
    for (int row = 0; row < count; ++row) {
        QWidget* cell = m_dataSource->cellForRow(this, row);
        if (cell && cell->parentWidget() != m_content)
            cell->setParent(m_content);
        cells.append(cell);
    }
    for (const QPointer<QWidget>& old : std::as_const(m_cells)) {
        if (old && !cells.contains(old)) {
            old->hide();
            old->deleteLater();
        }
    }
    m_cells = cells;
    if (m_pressRow >= count)
        m_pressRow = -1;
    layoutContent();
}

QWidget* TableView::cellForRow(int row) const
{
    return row >= 0 && row < m_cells.size() ? m_cells.at(row).data() : nullptr;
}

int TableView::rowAt(const QPoint& contentPos) const
{
    if (contentPos.y() < 0 || contentPos.y() >= m_rowsBottom || m_rowTops.isEmpty())
        return -1;
    const auto it = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), contentPos.y());
    if (it == m_rowTops.begin())
        return -1;
    return int(std::distance(m_rowTops.begin(), it)) - 1;
}

QRect TableView::rectForRow(int row) const
{
    if (row < 0 || row >= m_rowTops.size())
        return {};
    const int bottom = row + 1 < m_rowTops.size() ? m_rowTops.at(row + 1) : m_rowsBottom;
    return QRect(0, m_rowTops.at(row), m_content->width(), bottom - m_rowTops.at(row));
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
        m_footer = nullptr;
        footer->hide();
        footer->deleteLater();
    }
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

int TableView::heightOfRow(int row, QWidget* cell) const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    int height = m_dataSource ? m_dataSource->heightForRow(const_cast<TableView*>(this), row) : 0;
    if (height <= 0 && cell)
        height = cell->sizeHint().height();
    return std::max(0, height);
}

void TableView::layoutContent()
{
    const int width = viewport()->width();
    int y = 0;
    if (m_header) {
        int extent = 0;
        if (m_header->isRefreshing())
            extent = RefreshControl::kHeight;
        else if (m_pull > 0)
            extent = std::min(m_pull, RefreshControl::kHeight);
        m_header->setGeometry(0, 0, width, RefreshControl::kHeight);
        m_header->setVisible(extent > 0);
        if (extent > 0)
            m_header->setGeometry(0, extent - RefreshControl::kHeight, width, RefreshControl::kHeight);
        y = extent;
    }
    m_rowTops.clear();
    for (int row = 0; row < m_cells.size(); ++row) {
        QWidget* cell = m_cells.at(row);
        const int height = heightOfRow(row, cell);
        m_rowTops.append(y);
        if (cell) {
            cell->setGeometry(0, y, width, height);
            cell->show();
        }
        y += height;
    }
    m_rowsBottom = y;
    if (m_footer) {
        const bool shown = !m_cells.isEmpty();
        m_footer->setVisible(shown);
        if (shown) {
            m_footer->setGeometry(0, y, width, RefreshControl::kHeight);
            y += RefreshControl::kHeight;
        }
    }
    m_content->resize(width, std::max(y, viewport()->height()));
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
    cancelLongPress();
    m_pressed = true;
    m_pressRow = rowAt(contentPos);
    m_pressGlobal = m_lastGlobal = globalPos;
    m_dragging = false;
    m_longPressed = false;
    m_pull = 0;
    if (m_pressRow < 0)
        return;
    m_longPressTimer = Scheduler::instance().singleShot(kLongPressMs, this, [this] {
        m_longPressTimer = 0;
        if (!m_pressed || m_dragging || m_pressRow < 0 || m_pressRow >= m_cells.size())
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
        if ((globalPos - m_pressGlobal).manhattanLength() < kTouchSlop)
            return;
        m_dragging = true;
        cancelLongPress();
    }
    const int dy = globalPos.y() - m_lastGlobal.y();
    m_lastGlobal = globalPos;
    applyDrag(dy);
}

void TableView::applyDrag(int dy)
{
    // A finger moving down (dy > 0) shows what lies above.
    int remaining = dy;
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
    if (m_pull > 0 && !m_header)
        m_pull = 0;
    if (m_pull < 0 && (!m_footer || m_cells.isEmpty()))
        m_pull = 0;
    if (m_header)
        m_header->setPullDistance(std::max(0, m_pull));
    if (m_footer)
        m_footer->setPullDistance(std::max(0, -m_pull));
    layoutContent();
}

void TableView::touchEnded(const QPoint& contentPos)
{
    if (!m_pressed)
        return;
    cancelLongPress();
    m_pressed = false;
    const int pull = m_pull;
    m_pull = 0;
    const bool tap = !m_dragging && !m_longPressed && m_pressRow >= 0 && rowAt(contentPos) == m_pressRow;
    const int row = m_pressRow;
    m_pressRow = -1;
    m_dragging = false;
    updatePull();
    if (tap) {
        Q_EMIT rowTapped(row);
        return;
    }
    if (pull >= RefreshControl::kTriggerDistance && m_header)
        m_header->beginRefreshing();
    else if (-pull >= RefreshControl::kTriggerDistance && m_footer)
        m_footer->beginRefreshing();
    layoutContent();
}

void TableView::touchCancelled()
{
    cancelLongPress();
    m_pressed = false;
    m_pressRow = -1;
    m_dragging = false;
    m_pull = 0;
    updatePull();
}

void TableView::wheelEvent(QWheelEvent* event)
{
    // A wheel turned on past an edge is the desktop's pull.
    QScrollBar* bar = verticalScrollBar();
    const int delta = event->angleDelta().y();
    const bool atTop = bar->value() <= bar->minimum();
    const bool atBottom = bar->value() >= bar->maximum();
    if ((delta > 0 && atTop && m_header) || (delta < 0 && atBottom && m_footer && !m_cells.isEmpty())) {
        if ((m_wheelPull > 0) != (delta > 0))
            m_wheelPull = 0;
        m_wheelPull += delta;
        if (m_wheelReset)
            Scheduler::instance().cancel(m_wheelReset);
        m_wheelReset = Scheduler::instance().singleShot(kWheelResetMs, this, [this] {
            m_wheelReset = 0;
            m_wheelPull = 0;
        });
        if (m_wheelPull >= kWheelTrigger && m_header) {
            m_wheelPull = 0;
            m_header->beginRefreshing();
        } else if (-m_wheelPull >= kWheelTrigger && m_footer) {
            m_wheelPull = 0;
            m_footer->beginRefreshing();
        }
        layoutContent();
        event->accept();
        return;
    }
    m_wheelPull = 0;
    QScrollArea::wheelEvent(event);
}
