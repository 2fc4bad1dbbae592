#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

// A one-column wheel: rows scroll past a highlighted middle row and snap to it.
// The caller supplies the rows through a data source and hears the user's
// choices through a delegate; both are held weakly (by their owner object), so
// a screen that has gone is never called. Only the user's moves (and the row
// taken on a confirm) are reported, never the initial or a programmatic selection.
class WheelPickerView : public QWidget
{
    Q_OBJECT
public:
    using RowCount = std::function<int()>;
    using RowTitle = std::function<QString(int row)>;
    using DidSelectRow = std::function<void(int row)>;

    static constexpr int kRowHeight = 40;

    explicit WheelPickerView(QWidget* parent = nullptr);

    // Sets the data source and loads the rows from it.
    void setDataSource(QObject* owner, RowCount numberOfRows, RowTitle titleForRow);
    void setDelegate(QObject* owner, DidSelectRow didSelectRow);
    // Asks the data source again; the selection stays where it can.
    void reloadAllComponents();

    int numberOfRows() const { return int(m_titles.size()); }
    QString titleForRow(int row) const { return m_titles.value(row); }
    // -1 while there are no rows.
    int selectedRow() const { return m_selected; }
    // Selects a row without reporting it.
    void selectRow(int row);
    // Reports the row shown to the delegate, as if the user had turned to it
    // (a wheel confirmed unturned); nothing while there are no rows.
    void chooseSelectedRow();

    void setShowsSelectionIndicator(bool shows);
    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }

    // Where a row is drawn now (it may lie outside the wheel).
    QRect rectForRow(int row) const;

Q_SIGNALS:
    // A row the user turned to, or one taken by chooseSelectedRow().
    void rowChosen(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveByUser(int row);
    void report(int row);
    int rowAt(int y) const;

    QPointer<QObject> m_sourceOwner;
    QPointer<QObject> m_delegateOwner;
    RowCount m_numberOfRows;
    RowTitle m_titleForRow;
    DidSelectRow m_didSelectRow;
    QStringList m_titles;
    int m_selected = -1;
    bool m_showsSelectionIndicator = true;
    // Drag in progress: how far the rows follow the finger.
    bool m_pressed = false;
    bool m_dragging = false;
    int m_pressY = 0;
    int m_dragOffset = 0;
    int m_wheelDelta = 0;
};
