/*
 * Draws a single-column wheel of titles fetched from data-source callbacks, with the selected row
 * in the vertical middle and its neighbours fading above and below. Drags, taps, the mouse wheel
 * and the arrow and page keys all end in moveByUser. moveByUser clamps the row and reports it,
 * only when it changed, to the delegate callback and the rowChosen signal. selectRow moves without
 * reporting, and chooseSelectedRow reports the current row unchanged. A reload leaves m_selected
 * at -1 when there are no titles.
 */
#include "foundation/widgets/WheelPickerView.h"

#include "foundation/widgets/WidgetStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace
{
// Farther than this, a press is a drag rather than a tap.
constexpr int kDragThreshold = 6;
} // namespace

WheelPickerView::WheelPickerView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void WheelPickerView::setDataSource(QObject* owner, RowCount numberOfRows, RowTitle titleForRow)
{
    // Reloads at once, so the titles are fetched before this returns.
    m_sourceOwner = owner;
    m_numberOfRows = std::move(numberOfRows);
    m_titleForRow = std::move(titleForRow);
    reloadAllComponents();
}

void WheelPickerView::setDelegate(QObject* owner, DidSelectRow didSelectRow)
{
    m_delegateOwner = owner;
    m_didSelectRow = std::move(didSelectRow);
}

void WheelPickerView::reloadAllComponents()
{
    QStringList titles;
    if (m_sourceOwner && m_numberOfRows) {
        // A negative row count gives no rows, and the owner is checked again on every row.
        const int rows = std::max(0, m_numberOfRows());
        titles.reserve(rows);
        for (int row = 0; row < rows && m_sourceOwner; ++row)
            titles.append(m_titleForRow ? m_titleForRow(row) : QString());
    }
    m_titles = titles;
    // The old selection survives a reload where it fits: selected 7 with 5 new rows becomes 4, and
    // no rows gives -1.
    m_selected = m_titles.isEmpty() ? -1 : std::clamp(m_selected, 0, int(m_titles.size()) - 1);
    m_dragOffset = 0;
    update();
}

void WheelPickerView::selectRow(int row)
{
    if (m_titles.isEmpty())
        return;
    m_selected = std::clamp(row, 0, int(m_titles.size()) - 1);
    m_dragOffset = 0;
    update();
}

void WheelPickerView::setShowsSelectionIndicator(bool shows)
{
    m_showsSelectionIndicator = shows;
    update();
}

QRect WheelPickerView::rectForRow(int row) const
{
    const int middleTop = height() / 2 - kRowHeight / 2;
    // Row r lies (r - selected) row heights from the middle slot, shifted by the drag; a selection
    // of -1 counts as 0.
    return QRect(0, middleTop + (row - std::max(0, m_selected)) * kRowHeight + m_dragOffset, width(), kRowHeight);
}

int WheelPickerView::rowAt(int y) const
{
    const int middleTop = height() / 2 - kRowHeight / 2;
    // Floor rather than truncation, so a point above the middle slot gives a negative step; the
    // result may lie outside the rows, and callers check it.
    const int steps = int(std::floor(qreal(y - middleTop - m_dragOffset) / kRowHeight));
    return std::max(0, m_selected) + steps;
}

void WheelPickerView::moveByUser(int row)
{
    m_dragOffset = 0;
    if (m_titles.isEmpty()) {
        update();
        return;
    }
    row = std::clamp(row, 0, int(m_titles.size()) - 1);
    const bool changed = row != m_selected;
    m_selected = row;
    update();
    // Only a change is reported, so a drag back to the same row stays silent.
    if (changed)
        report(row);
}

void WheelPickerView::chooseSelectedRow()
{
    if (m_selected >= 0 && m_selected < m_titles.size())
        report(m_selected);
}

void WheelPickerView::report(int row)
{
    // The callback runs only while its owner is set, but the signal always goes out.
    if (m_delegateOwner && m_didSelectRow)
        m_didSelectRow(row);
    Q_EMIT rowChosen(row);
}

void WheelPickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect middle(0, height() / 2 - kRowHeight / 2, width(), kRowHeight);
    if (m_showsSelectionIndicator) {
        painter.fillRect(middle, QColor(0xF4, 0xF6, 0xF8));
        painter.setPen(QPen(WidgetStyle::lineGrey(), 1));
        painter.drawLine(middle.topLeft(), middle.topRight());
        painter.drawLine(middle.bottomLeft(), middle.bottomRight());
    }
    const int centreY = middle.center().y();
    for (int row = 0; row < m_titles.size(); ++row) {
        const QRect r = rectForRow(row);
        if (!r.intersects(rect()))
            continue;
        // Rows fade and shrink away from the middle, as on a turning wheel.
        const qreal distance = std::min(1.0, std::abs(r.center().y() - centreY) / qreal(height() / 2 + 1));
        const bool current = std::abs(r.center().y() - centreY) < kRowHeight / 2;
        // A row halfway to the edge (distance 0.5) gets 18 points and alpha 0.7; a row at the edge
        // gets 16 points and alpha 0.4.
        painter.setFont(WidgetStyle::systemFont(current ? 21 : 19 - int(3 * distance)));
        QColor colour = current ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80);
        colour.setAlphaF(current ? 1.0 : 1.0 - 0.6 * distance);
        painter.setPen(colour);
        painter.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter, m_titles.at(row));
    }
}

void WheelPickerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressY = qRound(event->position().y());
    event->accept();
}

void WheelPickerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const int dy = qRound(event->position().y()) - m_pressY;
    // Once the threshold is crossed, the press stays a drag, even if it returns near its start.
    if (!m_dragging && std::abs(dy) < kDragThreshold)
        return;
    m_dragging = true;
    // The rows follow the finger, but not beyond the first and last row.
    const int maxDown = std::max(0, m_selected) * kRowHeight;
    const int maxUp = std::max(0, int(m_titles.size()) - 1 - std::max(0, m_selected)) * kRowHeight;
    // For example, with row 2 of 5 selected, the rows can move two row heights down or two up.
    m_dragOffset = std::clamp(dy, -maxUp, maxDown);
    update();
}

void WheelPickerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (m_dragging) {
        // Snap to the row nearest the middle.
        m_dragging = false;
        // A drag of 1.6 row heights downward rounds to 2 and selects the row two earlier.
        moveByUser(m_selected - int(std::lround(qreal(m_dragOffset) / kRowHeight)));
    } else {
        // A tap on a row turns the wheel to it.
        const int row = rowAt(qRound(event->position().y()));
        if (row >= 0 && row < m_titles.size())
            moveByUser(row);
    }
    event->accept();
}

void WheelPickerView::wheelEvent(QWheelEvent* event)
{
    // Deltas add up to 120 per notch, so three deltas of 40 from a touchpad make one step; the
    // remainder carries over to the next event.
    m_wheelDelta += event->angleDelta().y();
    const int steps = m_wheelDelta / 120;
    if (steps != 0) {
        // Integer division truncates towards zero: -130 gives one row later and keeps -10.
        m_wheelDelta -= steps * 120;
        moveByUser(m_selected - steps);
    }
    event->accept();
}

void WheelPickerView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveByUser(m_selected - 1);
        break;
    case Qt::Key_Down:
        moveByUser(m_selected + 1);
        break;
    case Qt::Key_PageUp:
        // A page is as many rows as fit in the height.
        moveByUser(m_selected - height() / kRowHeight);
        break;
    case Qt::Key_PageDown:
        moveByUser(m_selected + height() / kRowHeight);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
