#include "platform/Scheduler.h"
#include "platform/TableView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class Rows : public TableViewDataSource
{
public:
    int count = 0;
    int made = 0;
    QList<int> heights; // measured rows: the height each row asks for
    int numberOfRows(TableView*) override { return count; }
    QWidget* cellForRow(TableView* table, int row) override
    {
        auto* cell = qobject_cast<QLabel*>(table->cellForRow(row));
        if (!cell) {
            cell = new QLabel;
            ++made;
        }
        cell->setText(QStringLiteral("row %1").arg(row));
        return cell;
    }
    int heightForRow(TableView*, int row) override { return row < heights.size() ? heights.at(row) : 0; }
};

// What a signal carried, one entry per emission.
struct Spy {
    QList<int> values;
    int size() const { return int(values.size()); }
    int at(int i) const { return values.at(i); }
};
Spy* spyRows(TableView* table, void (TableView::*signal)(int), Spy* spy)
{
    QObject::connect(table, signal, table, [spy](int row) { spy->values << row; });
    return spy;
}
Spy* spyRefresh(RefreshControl* control, Spy* spy)
{
    QObject::connect(control, &RefreshControl::refreshingStarted, control, [spy] { spy->values << 1; });
    return spy;
}

void mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons = Qt::LeftButton)
{
    const QPoint global = target->mapToGlobal(local);
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class TableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table = std::make_unique<TableView>();
        table->resize(320, 300);
        table->setRowHeight(71);
        table->setDataSource(&rows);
        table->show();
    }
    void fill(int count)
    {
        rows.count = count;
        table->reloadData();
    }
    // A press on the given row's widget at its middle.
    QWidget* press(int row)
    {
        QWidget* cell = table->cellForRow(row);
        mouse(cell, QEvent::MouseButtonPress, cell->rect().center());
        return cell;
    }
    void release(QWidget* cell) { mouse(cell, QEvent::MouseButtonRelease, cell->rect().center(), Qt::NoButton); }
    // A drag of `dy` points on the content, in steps, then a release. The
    // finger stays put on the screen while the content moves under it.
    void drag(int dy)
    {
        QWidget* content = table->contentView();
        const QPoint start = table->viewport()->mapToGlobal(QPoint(160, 100));
        auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, content->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(content, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, start + QPoint(0, dy * i / steps), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(0, dy), Qt::NoButton);
    }
    void wheel(int delta)
    {
        QWheelEvent event(QPointF(160, 100), table->viewport()->mapToGlobal(QPointF(160, 100)), QPoint(),
            QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &event);
    }

    ScopedManualClock clock;
    Rows rows;
    std::unique_ptr<TableView> table;
};

} // namespace

TEST_F(TableViewTest, RowsStayAtTheirPositionAcrossReloads)
{
    fill(5);
    EXPECT_EQ(table->numberOfRows(), 5);
    EXPECT_EQ(rows.made, 5);
    QWidget* second = table->cellForRow(1);
    EXPECT_EQ(table->rectForRow(1), QRect(0, 71, table->viewport()->width(), 71));
    EXPECT_EQ(second->geometry(), table->rectForRow(1));

    fill(2); // fewer rows: the rows left keep their widgets, the others are put aside
    EXPECT_EQ(rows.made, 5);
    EXPECT_EQ(table->cellForRow(1), second);
    EXPECT_EQ(table->cellForRow(2), nullptr);
    EXPECT_EQ(table->visibleRows(), (QList<int> { 0, 1 }));
    fill(3);
    EXPECT_EQ(rows.made, 5); // the new row takes a widget put aside
    EXPECT_EQ(table->rowAt(QPoint(10, 71 * 2 + 70)), 2);
    EXPECT_EQ(table->rowAt(QPoint(10, 71 * 3)), -1);
}

TEST_F(TableViewTest, MeasuredRowsTakeTheirOwnHeights)
{
    table->setRowHeight(0);
    rows.heights = { 30, 91 };
    fill(3);
    EXPECT_EQ(table->rectForRow(0).height(), 30);
    EXPECT_EQ(table->rectForRow(1), QRect(0, 30, table->viewport()->width(), 91));
    // No height given: the row's own size hint.
    EXPECT_EQ(table->rectForRow(2).height(), table->cellForRow(2)->sizeHint().height());
    EXPECT_EQ(table->rowAt(QPoint(0, 29)), 0);
    EXPECT_EQ(table->rowAt(QPoint(0, 30)), 1);
}

TEST_F(TableViewTest, TapAndLongPressAreToldApart)
{
    fill(4);
    Spy taps, presses;
    spyRows(table.get(), &TableView::rowTapped, &taps);
    spyRows(table.get(), &TableView::rowLongPressed, &presses);

    release(press(2));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps.at(0), 2);

    QWidget* cell = press(1);
    clock.clock.advance(TableView::kLongPressMs - 1);
    EXPECT_EQ(presses.size(), 0);
    clock.clock.advance(1);
    ASSERT_EQ(presses.size(), 1); // reported when it begins, once
    EXPECT_EQ(presses.at(0), 1);
    clock.clock.advance(5000);
    release(cell);
    EXPECT_EQ(presses.size(), 1);
    EXPECT_EQ(taps.size(), 1); // a long press is no tap

    // A press that turns into a drag is neither.
    cell = press(0);
    mouse(cell, QEvent::MouseMove, cell->rect().center() + QPoint(0, TableView::kTouchSlop + 2));
    clock.clock.advance(TableView::kLongPressMs * 2);
    release(cell);
    EXPECT_EQ(presses.size(), 1);
    EXPECT_EQ(taps.size(), 1);

    // A release over another row is no tap either.
    cell = press(0);
    mouse(table->cellForRow(3), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(taps.size(), 1);
}

TEST_F(TableViewTest, LongPressDiesWithTheTable)
{
    fill(2);
    Spy presses;
    spyRows(table.get(), &TableView::rowLongPressed, &presses);
    press(0);
    table.reset();
    clock.clock.advance(TableView::kLongPressMs);
    EXPECT_EQ(presses.size(), 0);
}

TEST_F(TableViewTest, PullsStartTheHeaderAndFooter)
{
    fill(10); // 710 points in a 300-point view
    RefreshControl* header = table->addHeader();
    RefreshControl* footer = table->addFooter();
    Spy headerSpy, footerSpy;
    spyRefresh(header, &headerSpy);
    spyRefresh(footer, &footerSpy);

    drag(RefreshControl::kTriggerDistance / 2); // not far enough
    EXPECT_EQ(headerSpy.size(), 0);
    EXPECT_EQ(header->state(), RefreshControl::State::Idle);
    drag(RefreshControl::kTriggerDistance + 20);
    EXPECT_EQ(headerSpy.size(), 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(header->text(), QStringLiteral("正在帮你刷新中..."));
    drag(RefreshControl::kTriggerDistance + 20); // already refreshing: not announced again
    EXPECT_EQ(headerSpy.size(), 1);
    table->headerEndRefreshing();
    EXPECT_EQ(header->state(), RefreshControl::State::Idle);

    // Dragging up scrolls first; only past the end does it pull the footer.
    drag(-300);
    EXPECT_EQ(footerSpy.size(), 0);
    EXPECT_GT(table->verticalScrollBar()->value(), 0);
    drag(-2000);
    EXPECT_EQ(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
    EXPECT_EQ(footerSpy.size(), 1);
    EXPECT_EQ(headerSpy.size(), 1);
    table->footerEndRefreshing();

    table->removeFooter();
    EXPECT_EQ(table->footer(), nullptr);
    drag(-2000); // nothing left to pull
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(footerSpy.size(), 1);
    EXPECT_NE(table->addFooter(), nullptr); // a footer can come back
}

TEST_F(TableViewTest, OnlyADeliberateWheelTurnPastAnEdgePulls)
{
    fill(10);
    RefreshControl* header = table->addHeader();
    RefreshControl* footer = table->addFooter();
    Spy headerSpy, footerSpy;
    spyRefresh(header, &headerSpy);
    spyRefresh(footer, &footerSpy);
    const int notchesToTrigger
        = (RefreshControl::kTriggerDistance + TableView::kWheelPullPerNotch - 1) / TableView::kWheelPullPerNotch;
    ASSERT_GT(notchesToTrigger, 2);
    auto turn = [&](int notches, int delta) {
        for (int i = 0; i < notches; ++i)
            wheel(delta);
    };
    auto letGo = [&] { clock.clock.advance(TableView::kWheelTurnEndMs); };

    // Two notches past the top: the header shows, and goes back without a reload.
    turn(2, 120);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->state(), RefreshControl::State::Pulling);
    letGo();
    EXPECT_EQ(headerSpy.size(), 0);
    EXPECT_EQ(header->state(), RefreshControl::State::Idle);
    // Turns with pauses between them never add up.
    for (int i = 0; i < 5; ++i) {
        wheel(120);
        letGo();
    }
    EXPECT_EQ(headerSpy.size(), 0);
    // Far enough, then let go: the reload, once.
    turn(notchesToTrigger, 120);
    EXPECT_EQ(header->state(), RefreshControl::State::WillRefresh);
    EXPECT_EQ(headerSpy.size(), 0) << "not before the turn ends";
    letGo();
    EXPECT_EQ(headerSpy.size(), 1);
    table->headerEndRefreshing();
    // Turned back before letting go: nothing.
    turn(notchesToTrigger, 120);
    turn(notchesToTrigger, -120);
    letGo();
    EXPECT_EQ(headerSpy.size(), 1);
    EXPECT_EQ(table->verticalScrollBar()->value(), 0);

    // A turn that scrolls down to the end stops there: its overshoot never loads more.
    turn(60, -120);
    EXPECT_EQ(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
    letGo();
    EXPECT_EQ(footerSpy.size(), 0);
    turn(2, -120);
    letGo();
    EXPECT_EQ(footerSpy.size(), 0);
    turn(notchesToTrigger, -120);
    letGo();
    EXPECT_EQ(footerSpy.size(), 1);
    table->footerEndRefreshing();

    // The footer also answers a click, for a mouse without a drag.
    mouse(footer, QEvent::MouseButtonPress, QPoint(10, 10));
    mouse(footer, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
    EXPECT_EQ(footerSpy.size(), 2);
}

TEST_F(TableViewTest, ATouchpadPullsUntilItsFingersLift)
{
    fill(10);
    RefreshControl* header = table->addHeader();
    Spy headerSpy;
    spyRefresh(header, &headerSpy);
    auto swipe = [&](Qt::ScrollPhase phase, int pixels) {
        QWheelEvent event(QPointF(160, 100), table->viewport()->mapToGlobal(QPointF(160, 100)), QPoint(0, pixels),
            QPoint(0, pixels), Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(table->viewport(), &event);
    };
    swipe(Qt::ScrollBegin, 0);
    for (int i = 0; i < 10; ++i)
        swipe(Qt::ScrollUpdate, 30);
    EXPECT_EQ(header->state(), RefreshControl::State::WillRefresh);
    swipe(Qt::ScrollEnd, 0);
    EXPECT_EQ(headerSpy.size(), 1);
    table->headerEndRefreshing();

    // Momentum after the fingers lift is no pull.
    for (int i = 0; i < 20; ++i)
        swipe(Qt::ScrollMomentum, 40);
    clock.clock.advance(TableView::kWheelTurnEndMs);
    EXPECT_EQ(headerSpy.size(), 1);
}

TEST_F(TableViewTest, OnlyTheRowsInViewHaveWidgets)
{
    fill(10000);
    const int inView = 300 / 71 + 1;
    EXPECT_EQ(rows.made, inView);
    EXPECT_EQ(table->visibleRows().size(), inView);
    EXPECT_EQ(table->contentView()->height(), 71 * 10000);

    // Scrolling asks only for the rows coming into view, into recycled widgets.
    int asked = rows.made;
    table->verticalScrollBar()->setValue(71 * 5000 + 10);
    EXPECT_EQ(table->visibleRows().first(), 5000);
    EXPECT_LE(table->cellWidgetCount(), 2 * inView + 4);
    for (int y = 71 * 5000; y < 71 * 5200; y += 35)
        table->verticalScrollBar()->setValue(y);
    EXPECT_LE(rows.made, 2 * inView + 4);
    asked = rows.made;

    // A reload refills the rows in view, whatever the count.
    auto* label = qobject_cast<QLabel*>(table->cellForRow(9999));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("row 9999"));
    EXPECT_EQ(label->geometry(), table->rectForRow(9999));
    EXPECT_EQ(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
    fill(20000);
    EXPECT_LE(rows.made, asked + inView);
    EXPECT_LE(table->cellWidgetCount(), 2 * inView + 4);

    // A tap on a far row reaches it.
    Spy taps;
    spyRows(table.get(), &TableView::rowTapped, &taps);
    release(press(15000));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps.at(0), 15000);
}

TEST_F(TableViewTest, RowsOfTwoClassesRecycleTheirOwnKind)
{
    // Every third row is a header (a label), the others line edits.
    class Mixed : public TableViewDataSource
    {
    public:
        int headersMade = 0;
        int numberOfRows(TableView*) override { return 3000; }
        QWidget* cellForRow(TableView* table, int row) override
        {
            if (row % 3 == 0) {
                auto* cell = table->dequeueReusableCell<QLabel>(row);
                if (!cell) {
                    cell = new QLabel;
                    ++headersMade;
                }
                cell->setText(QStringLiteral("header %1").arg(row));
                return cell;
            }
            auto* cell = table->dequeueReusableCell<QLineEdit>(row);
            if (!cell)
                cell = new QLineEdit;
            cell->setText(QStringLiteral("row %1").arg(row));
            return cell;
        }
    } mixed;
    table->setDataSource(&mixed);
    table->reloadData();
    for (int y = 0; y < 71 * 2000; y += 50)
        table->verticalScrollBar()->setValue(y);
    EXPECT_LE(mixed.headersMade, 6);
    EXPECT_LE(table->cellWidgetCount(), 20);
    auto* edit = qobject_cast<QLineEdit*>(table->cellForRow(1000));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("row 1000"));
    auto* header = qobject_cast<QLabel*>(table->cellForRow(999));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("header 999"));
}

TEST_F(TableViewTest, AnEmptyTableShowsNoFooter)
{
    RefreshControl* footer = table->addFooter();
    fill(0);
    EXPECT_FALSE(footer->isVisible());
    fill(1);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->y(), 71);
}
