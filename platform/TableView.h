#pragma once

#include "platform/RefreshControl.h"
#include "platform/Scheduler.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

class TableView;

// What a table asks of its owner. Only the rows on screen have widgets: the
// table asks for a row when it comes into view (or after reloadData), and
// the owner fills a recycled widget, or makes one when none is offered:
//
//     auto* cell = table->dequeueReusableCell<GrabTableViewCell>(row);
//     if (!cell)
//         cell = new GrabTableViewCell;
//     cell->fillData(record(row));
//     return cell;
//
// Inside this call `table->cellForRow(row)` offers a recycled widget too (of
// any class), so lists of one row class may keep using it.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRows(TableView* table) = 0;
    virtual QWidget* cellForRow(TableView* table, int row) = 0;
    // Measured rows (row height 0): asked for every row at each reload, so it
    // should be cheap; a height of 0 or less measures a filled row's size hint.
    virtual int heightForRow(TableView* table, int row)
    {
        Q_UNUSED(table);
        Q_UNUSED(row);
        return 0;
    }
};

// A plain one-section table: rows stacked top to bottom, a tap on a row, a
// long press (reported once, when the press has been held long enough), and
// an optional pull-down header and pull-up footer.
//
// The table is virtual: it keeps widgets only for the rows in view, plus a
// few spare ones to recycle, so a frame costs the same with 20 rows loaded
// or 100,000. Rows are placed in the coordinates of contentView().
class TableView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    // Movement beyond this many points turns a press into a drag.
    static constexpr int kTouchSlop = 8;
    // A wheel turn that starts at an edge pulls this far per notch (120 units).
    static constexpr int kWheelPullPerNotch = 15;
    // A wheel turn ends (the pull is let go) after this long without a notch.
    static constexpr int kWheelTurnEndMs = 400;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    // A fixed height for every row; 0 measures each row.
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }

    // Asks for the row count (and measured heights) again and refills the rows in view.
    void reloadData();
    int numberOfRows() const { return m_count; }

    // For the data source, while it is asked for `row`: the widget that showed
    // `row` before, else a spare one of exactly class Cell, else null.
    template <class Cell> Cell* dequeueReusableCell(int row)
    {
        return static_cast<Cell*>(dequeueReusableCell(row, &Cell::staticMetaObject));
    }
    // `type` null: a spare widget of any class.
    QWidget* dequeueReusableCell(int row, const QMetaObject* type);

    // The widget of `row`, scrolling it into view first when it is not shown
    // (tests and callers that need the row's own widgets); null out of range.
    QWidget* cellForRow(int row);
    // The widget of `row` when it is in view, else null; never scrolls.
    QWidget* visibleCellForRow(int row) const;
    // The rows that have widgets now, top to bottom.
    QList<int> visibleRows() const;
    void scrollToRow(int row);

    // The row under a point of the content widget, or -1.
    int rowAt(const QPoint& contentPos) const;
    QRect rectForRow(int row) const;
    QWidget* contentView() const { return m_content; }
    // Widgets held for rows: those in view and the spare ones.
    int cellWidgetCount() const { return int(m_shown.size() + m_spare.size()); }

    RefreshControl* addHeader();
    RefreshControl* header() const { return m_header; }
    void removeHeader();
    RefreshControl* addFooter();
    RefreshControl* footer() const { return m_footer; }
    void removeFooter();
    void headerEndRefreshing();
    void footerEndRefreshing();

    // The gesture, fed by the content widget's mouse events (global positions).
    void touchBegan(const QPoint& contentPos, const QPoint& globalPos);
    void touchMoved(const QPoint& globalPos);
    void touchEnded(const QPoint& contentPos);
    void touchCancelled();

Q_SIGNALS:
    void rowTapped(int row);
    void rowLongPressed(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Fill { Keep, All };

    int rowTop(int row) const;
    int rowsHeight() const;
    int rowIndexAtOffset(int y) const;
    int headerExtent() const;
    void measureRows();
    int measureRow(int row);
    QWidget* askDataSource(int row, QWidget* previous);
    void layoutContent(Fill fill = Fill::Keep);
    void placeControls(int rowsBottom);
    void recycle(QWidget* cell);
    void trimSpares(int keep);
    void applyDrag(int dy);
    void updatePull();
    void letGo(int pull);
    void cancelLongPress();
    bool wheelPull(QWheelEvent* event);
    void endWheelTurn();

    TableViewDataSource* m_dataSource = nullptr;
    QWidget* m_content;
    int m_count = 0;
    int m_rowHeight = 44;
    // Measured rows only: the top of each row below the header, and the end.
    QList<int> m_tops;
    // Widgets of the rows in view, by row; spare widgets, hidden.
    QHash<int, QWidget*> m_shown;
    QList<QWidget*> m_spare;
    // While the data source is asked for a row: that row, the widget it had,
    // and the spare widgets lent out in the call.
    int m_askedRow = -1;
    QWidget* m_previous = nullptr;
    QList<QWidget*> m_lent;
    bool m_laying = false;

    QPointer<RefreshControl> m_header;
    QPointer<RefreshControl> m_footer;

    // The press in progress.
    bool m_pressed = false;
    int m_pressRow = -1;
    QPoint m_pressGlobal;
    QPoint m_lastGlobal;
    bool m_dragging = false;
    bool m_longPressed = false;
    Scheduler::TimerId m_longPressTimer = 0;
    // Overscroll of the drag or wheel turn: positive past the top, negative past the bottom.
    int m_pull = 0;

    // The wheel turn in progress: whether it started at the edge it pulls past.
    bool m_wheelTurn = false;
    bool m_wheelPulls = false;
    double m_wheelRemainder = 0;
    Scheduler::TimerId m_wheelTurnEnd = 0;
};
