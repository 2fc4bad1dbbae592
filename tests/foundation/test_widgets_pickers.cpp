#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/XLPickerView.h"
#include "tests/foundation/test_widgets_support.h"
#include "tests/support/TestSupport.h"

#include <QPointer>

namespace
{
const QStringList kStatuses = { QStringLiteral("全部"), QStringLiteral("派单中"), QStringLiteral("无响应"),
    QStringLiteral("注销"), QStringLiteral("撤单"), QStringLiteral("作业中"), QStringLiteral("待初审"),
    QStringLiteral("初审退回"), QStringLiteral("待审核"), QStringLiteral("已退回"), QStringLiteral("审核通过") };

// A screen that is the wheel's data source and delegate.
struct StatusScreen {
    explicit StatusScreen(XLPickerView* panel, QObject* owner)
    {
        panel->pickerView()->setDataSource(
            owner,
            [this] {
                ++asked;
                return int(kStatuses.size());
            },
            [](int row) { return kStatuses.value(row); });
        panel->pickerView()->setDelegate(owner, [this](int row) { chosen << row; });
    }
    int asked = 0;
    QList<int> chosen;
};

QPoint middleOf(const WheelPickerView* wheel)
{
    return QPoint(wheel->width() / 2, wheel->height() / 2);
}
} // namespace

using PickerTest = WidgetTest;

TEST_F(PickerTest, PanelFramesOnBothScreenHeightsAndTheSlideAway)
{
    for (int height : { 568, 480 }) {
        SCOPED_TRACE(height);
        makeWindow(height);
        const int shownY = height == 480 ? 220 : 310;
        auto* panel = new XLDatePickerView(screen);
        EXPECT_TRUE(panel->geometry().isEmpty());
        EXPECT_TRUE(onWindow<PickerPanel>().isEmpty());

        panel->showDatePickderView();
        EXPECT_EQ(panel->parentWidget(), window.get());
        EXPECT_EQ(window->children().last(), panel);
        // The whole panel stands inside the window, the picker filling it under the toolbar.
        const QRect shown(0, shownY, 320, height - shownY);
        EXPECT_EQ(panel->geometry(), shown);
        EXPECT_EQ(panel->toolBar()->geometry(), QRect(0, 0, 320, 44));
        EXPECT_EQ(panel->datePickerView()->geometry(), QRect(0, 44, 320, shown.height() - 44));
        const QRect wheel(panel->datePickerView()->dayWheel()->mapTo(window.get(), QPoint()),
            panel->datePickerView()->dayWheel()->size());
        EXPECT_TRUE(window->rect().contains(wheel)) << wheel.bottom();
        panel->showDatePickderView();
        EXPECT_EQ(panel->geometry(), shown);

        // "确定" slides the panel below the screen in 0.3 s; it stays on the window for the next use.
        findWidget<QPushButton>(panel, "sureBtn")->click();
        EXPECT_EQ(panel->geometry().y(), shownY);
        advance(150);
        EXPECT_GT(panel->geometry().y(), shownY);
        EXPECT_LT(panel->geometry().y(), height + 344);
        advance(150);
        EXPECT_EQ(panel->geometry(), QRect(0, height + 344, 320, 0));
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->parentWidget(), window.get());

        // Showing again during a slide stops it where the panel belongs.
        panel->showDatePickderView();
        panel->hideDatePickerView();
        advance(100);
        panel->showDatePickderView();
        advance(1000);
        EXPECT_EQ(panel->geometry(), shown);
        EXPECT_EQ(panel->datePickerView()->geometry(), QRect(0, 44, 320, shown.height() - 44));
        EXPECT_TRUE(panel->isVisible());
    }
}

TEST_F(PickerTest, WheelReportsTheUsersMovesAndTheRowConfirmedUnturned)
{
    auto* panel = new XLPickerView(screen);
    StatusScreen status(panel, screen);
    WheelPickerView* wheel = findWidget<WheelPickerView>(panel, "pickerView");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->numberOfRows(), 11);
    EXPECT_EQ(wheel->titleForRow(10), QStringLiteral("审核通过"));
    EXPECT_EQ(wheel->selectedRow(), 0);

    // Opening, programmatic selection and reloading report nothing; "确定"
    // with nothing chosen takes the row shown.
    panel->showPickderView();
    wheel->selectRow(3);
    wheel->reloadAllComponents();
    EXPECT_EQ(wheel->selectedRow(), 3);
    EXPECT_TRUE(status.chosen.isEmpty());
    findWidget<QPushButton>(panel, "sureBtn")->click();
    advance(300);
    EXPECT_EQ(status.chosen, QList<int> { 3 });
    status.chosen.clear();

    panel->showPickderView();
    const QPoint middle = middleOf(wheel);
    const int rowH = WheelPickerView::kRowHeight;
    // A drag two rows up snaps to the row that came to the middle.
    drag(wheel, middle, middle - QPoint(0, 2 * rowH + 7));
    EXPECT_EQ(wheel->selectedRow(), 5);
    // A tap on the row below the middle turns the wheel to it; a tap on the middle row changes nothing.
    tap(wheel, middle + QPoint(0, rowH));
    tap(wheel, middle);
    // A drag that comes back to where it started is no change.
    drag(wheel, middle, middle + QPoint(0, rowH / 3));
    // The mouse wheel, and a drag far beyond the first row stops at it.
    turnWheel(wheel, -1);
    drag(wheel, middle, middle + QPoint(0, 30 * rowH));
    EXPECT_EQ(status.chosen, (QList<int> { 5, 6, 7, 0 }));
    EXPECT_EQ(wheel->selectedRow(), 0);
    // After a turn, "确定" takes nothing more.
    findWidget<QPushButton>(panel, "sureBtn")->click();
    advance(300);
    EXPECT_EQ(status.chosen.size(), 4);
    // Shown again (for another field), the panel takes the row shown once more;
    // hiding it by code takes nothing.
    panel->showPickderView();
    panel->hidePickerView();
    advance(300);
    EXPECT_EQ(status.chosen.size(), 4);
    panel->showPickderView();
    findWidget<QPushButton>(panel, "sureBtn")->click();
    advance(300);
    EXPECT_EQ(status.chosen, (QList<int> { 5, 6, 7, 0, 0 }));

    // A list of one row cannot be turned, only confirmed.
    auto* single = new XLPickerView(screen);
    QList<int> chosen;
    single->pickerView()->setDataSource(
        screen, [] { return 1; }, [](int) { return QStringLiteral("全部"); });
    single->pickerView()->setDelegate(screen, [&](int row) { chosen << row; });
    single->showPickderView();
    turnWheel(single->pickerView(), -1);
    EXPECT_TRUE(chosen.isEmpty());
    single->sureBtn()->click();
    EXPECT_EQ(chosen, QList<int> { 0 });
}

TEST_F(PickerTest, DatePickerStartsTodayAndReportsOnlyTheUsersDates)
{
    auto* panel = new XLDatePickerView(screen);
    DateWheelPickerView* picker = panel->datePickerView();
    EXPECT_EQ(picker->locale(), QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(picker->date(), clock.clock.now().date());
    EXPECT_EQ(picker->yearWheel()->titleForRow(picker->yearWheel()->selectedRow()), QStringLiteral("2026年"));
    EXPECT_EQ(picker->monthWheel()->titleForRow(0), QStringLiteral("1月"));
    EXPECT_EQ(picker->dayWheel()->titleForRow(picker->dayWheel()->selectedRow()), QStringLiteral("15日"));

    QObject target;
    QList<QDate> dates;
    picker->addTarget(&target, [&](const QDate& d) { dates << d; });

    // Opening reports nothing; confirming without moving the wheel takes the date shown.
    panel->showDatePickderView();
    EXPECT_TRUE(dates.isEmpty());
    findWidget<QPushButton>(panel, "sureBtn")->click();
    advance(300);
    EXPECT_EQ(dates, QList<QDate> { clock.clock.now().date() });
    dates.clear();

    panel->showDatePickderView();
    picker->setDate(QDate(2024, 1, 31));
    EXPECT_TRUE(dates.isEmpty());
    // The month turned to February: the day falls back to its last day.
    turnWheel(findWidget<WheelPickerView>(picker, "monthWheel"), -1);
    EXPECT_EQ(picker->date(), QDate(2024, 2, 29));
    EXPECT_EQ(picker->dayWheel()->numberOfRows(), 29);
    EXPECT_EQ(picker->dayWheel()->selectedRow(), 28);
    tap(picker->dayWheel(), middleOf(picker->dayWheel()) - QPoint(0, WheelPickerView::kRowHeight));
    turnWheel(picker->yearWheel(), -1); // 2025 has no 29 February
    EXPECT_EQ(dates, (QList<QDate> { QDate(2024, 2, 29), QDate(2024, 2, 28), QDate(2025, 2, 28) }));
    findWidget<QPushButton>(panel, "sureBtn")->click();
    EXPECT_EQ(dates.size(), 3) << "a date was turned to: nothing more to take";
}

TEST_F(PickerTest, DestroyedOwnerLeavesNothingOnTheWindowAndIsNeverCalled)
{
    // The panels go with the screen that owns them, even mid-slide.
    auto* owner = new QWidget(window.get());
    QPointer<XLPickerView> picker = new XLPickerView(owner);
    QPointer<XLDatePickerView> datePicker = new XLDatePickerView(owner);
    StatusScreen status(picker, owner);
    picker->showPickderView();
    datePicker->showDatePickderView();
    datePicker->hideDatePickerView();
    advance(100);
    delete owner;
    EXPECT_TRUE(picker.isNull());
    EXPECT_TRUE(datePicker.isNull());
    EXPECT_TRUE(onWindow<PickerPanel>().isEmpty());
    advance(1000);

    // A panel that outlives its data source and delegate never calls them again.
    auto* panel = new XLPickerView(screen);
    auto* source = new QObject;
    StatusScreen gone(panel, source);
    auto* dateTarget = new QObject;
    int dateCalls = 0;
    auto* datePanel = new XLDatePickerView(screen);
    datePanel->datePickerView()->addTarget(dateTarget, [&](const QDate&) { ++dateCalls; });
    delete source;
    delete dateTarget;
    panel->showPickderView();
    datePanel->showDatePickderView();
    const int asked = gone.asked;
    panel->pickerView()->reloadAllComponents();
    EXPECT_EQ(gone.asked, asked);
    EXPECT_EQ(panel->pickerView()->numberOfRows(), 0);
    EXPECT_EQ(panel->pickerView()->selectedRow(), -1);
    drag(panel->pickerView(), QPoint(160, 140), QPoint(160, 60));
    turnWheel(datePanel->datePickerView()->dayWheel(), -1);
    EXPECT_TRUE(gone.chosen.isEmpty());
    EXPECT_EQ(dateCalls, 0);
}
