#pragma once

#include "platform/RefreshControl.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

class TableView;

// What a table asks of its owner. Rows are not pooled: the owner gives back
// the row already shown at that position (TableView::cellForRow) when there
// is one, else a new widget, filled with the record of that position.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRows(TableView* table) = 0;
    virtual QWidget* cellForRow(TableView* table, int row) = 0;
    // Measured rows (row height 0): a height of 0 or less asks the row's size hint.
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
class TableView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    // Movement beyond this many points turns a press into a drag.
    static constexpr int kTouchSlop = 8;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    // A fixed height for every row; 0 measures each row.
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }

    // Asks the data source for every row again.
    void reloadData();
    int numberOfRows() const { return int(m_cells.size()); }
    // The row widget shown at `row`, or null.
    QWidget* cellForRow(int row) const;
    // The row under a point of the content widget, or -1.
    int rowAt(const QPoint& contentPos) const;
    QRect rectForRow(int row) const;
    QWidget* contentView() const { return m_content; }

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
    void layoutContent();
    int heightOfRow(int row, QWidget* cell) const;
    void applyDrag(int dy);
    void updatePull();
    void cancelLongPress();

    TableViewDataSource* m_dataSource = nullptr;
    QWidget* m_content;
    QList<QPointer<QWidget>> m_cells;
    QList<int> m_rowTops;
    int m_rowsBottom = 0;
    int m_rowHeight = 44;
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
    // Overscroll of the drag: positive past the top, negative past the bottom.
    int m_pull = 0;
    int m_wheelPull = 0;
    Scheduler::TimerId m_wheelReset = 0;
};
