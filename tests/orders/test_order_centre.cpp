/*
 * Tests for OrderCenterViewController, the order list filtered by status and a date range, and for
 * its table cells. The fixture builds the screen inside a NavigationController but shows it only
 * in open(), because the first showing is what triggers the first request. The helpers click the
 * screen's buttons by object name and turn picker wheels with synthetic wheel events, as a user
 * would. They then check the query sent to the fake server's "queryOrder.json" and what the rows
 * show. Later-page requests must repeat page 1's filter. Pickers must close, and ignore late
 * turns, once the screen is covered or hidden.
 */
#include "foundation/util/DES3Util.h"
#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/XLPickerView.h"
#include "orders/OrderCenterTableViewCell.h"
#include "orders/OrderCenterViewController.h"
#include "platform/NavigationController.h"
#include "platform/Scheduler.h"
#include "platform/ToastCenter.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>

using namespace OrdersTest;

namespace
{

const QString kOrderList = QStringLiteral("queryOrder.json");

// Sends one wheel event of 120 units per notch at the widget's centre. In the helpers below, a
// turn of -1 moves the wheel one row or one day forward.
void turn(QWidget* wheel, int notches)
{
    const QPointF pos(wheel->width() / 2.0, wheel->height() / 2.0);
    QWheelEvent event(pos, QPointF(wheel->mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(wheel, &event);
}

class OrderCentreTest : public ScreenTest
{
protected:
    // The server is given a 20-row first page before the screen exists. Nothing is shown yet, so
    // no request is made until open().
    void SetUp() override
    {
        ScreenTest::SetUp();
        signIn();
        server->setJson(kOrderList, page(orders(QStringLiteral("a"), 20), 3));
        screen = new OrderCenterViewController;
        nav = std::make_unique<NavigationController>(screen);
        nav->resize(320, 568);
    }
    // Only nav is reset; screen was handed to its constructor and is not deleted separately.
    void closeScreens() override { nav.reset(); }
    void open()
    {
        nav->show();
        settle();
    }
    QByteArray lastQuery() const { return server->last(kOrderList).rawQuery; }
    // Opens the status picker and turns its wheel to `row`.
    void chooseStatus(int row)
    {
        click("choseClick");
        WheelPickerView* wheel = screen->pickerView()->pickerView();
        // The notch count is the distance from the current row. With row 5 selected and row 2
        // wanted, the wheel turns 3 notches.
        turn(wheel, wheel->selectedRow() - row);
    }
    // Opens the start or end date picker and turns the day wheel onto `date`.
    void pickDate(bool end, const QDate& date)
    {
        // "startViewClick" opens the start date and "startViewClick2" the end date.
        click(end ? "startViewClick2" : "startViewClick");
        DateWheelPickerView* picker = screen->datePickerView()->datePickerView();
        // Setting the day before and turning one notch forward makes a real turn land on the date.
        // For example, the day before the 12th plus one notch gives the 12th.
        picker->setDate(date.addDays(-1));
        turn(picker->dayWheel(), -1);
    }
    void click(const char* name) { findWidget<QPushButton>(screen, QLatin1String(name))->click(); }
    void query()
    {
        click("BtnClick");
        settle();
    }
    OrderCenterTableViewCell* cell(int row) const
    {
        return qobject_cast<OrderCenterTableViewCell*>(screen->tableView()->cellForRow(row));
    }

    OrderCenterViewController* screen = nullptr;
    std::unique_ptr<NavigationController> nav;
};

} // namespace

TEST(OrderCentreStatus, ElevenChoicesAndTheirCodes)
{
    const QStringList expected { "全部", "派单中", "无响应", "注销", "撤单", "作业中", "待初审", "初审退回", "待审核",
        "已退回", "审核通过" };
    EXPECT_EQ(OrderCenterViewController::statusArray(), expected);
    // Row 0 sends an empty orderStat. Rows 1 to 10 send "00" to "09", for example row 8 sends
    // "07".
    EXPECT_EQ(OrderCenterViewController::statusCode(0), QString());
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(OrderCenterViewController::statusCode(row), QStringLiteral("0%1").arg(row - 1));
}

TEST(OrderCentreRange, WholeDaysOnly)
{
    struct Case {
        const char* start;
        const char* end;
        bool accepted;
    };
    // The range is compared in whole days: an equal start and end pass, a start after the end
    // fails, and across a year boundary the later year counts as later. The check applies only
    // when both dates are given.
    const Case cases[] = {
        { "2015-06-01", "2015-06-02", true },
        { "2015-06-01", "2015-06-01", true }, // the same day is a range of one day
        { "2015-06-02", "2015-06-01", false },
        { "2015-12-31", "2016-01-01", true },
        { "2016-01-01", "2015-12-31", false },
        { "2015-06-02", "", true }, // one date alone is not checked
        { "", "2015-06-01", true },
        { "", "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
        EXPECT_EQ(OrderCenterViewController::isRangeAccepted(QString::fromUtf8(c.start), QString::fromUtf8(c.end)),
            c.accepted);
    }
}

// The first showing sends page 1 with empty filters. The bars take the top 88 pixels and the table
// fills the rest. Hiding and showing again must not ask a second time.
TEST_F(OrderCentreTest, LoadsOnFirstShowingOnlyWithTheLayoutOfItsBars)
{
    settle();
    EXPECT_EQ(server->count(kOrderList), 0) << "a section not yet shown asks nothing";
    open();
    EXPECT_EQ(lastQuery(), QByteArray("userId=2000001&orderType=2&pageSize=20&page=1&orderStat=&startTime=&endTime="));
    EXPECT_EQ(screen->tableView()->numberOfRows(), 20);
    EXPECT_EQ(screen->tableView()->rectForRow(0).height(), 71);
    EXPECT_EQ(screen->tableView()->geometry(), QRect(0, 88, 320, screen->height() - 88));
    EXPECT_EQ(findWidget(screen, "startViewClick")->geometry(), QRect(80, 7, 100, 25));
    EXPECT_EQ(findWidget(screen, "startViewClick2")->geometry(), QRect(210, 7, 100, 25));
    EXPECT_EQ(findWidget(screen, "choseClick")->geometry(), QRect(10, 7, 240, 30));
    EXPECT_EQ(findWidget(screen, "BtnClick")->geometry(), QRect(260, 7, 50, 30));
    EXPECT_EQ(screen->choseLabel()->text(), QStringLiteral("全部"));

    nav->hide();
    nav->show();
    settle();
    EXPECT_EQ(server->count(kOrderList), 1) << "coming back keeps the list";
}

// Every status, with and without dates, on page 1 and on the later pages.
TEST_F(OrderCentreTest, EveryStatusAndDateRangeAsksItsPagesWithTheSameFilter)
{
    open();
    // Dates cannot be cleared once chosen: every status without them first.
    for (bool withDates : { false, true }) {
        for (int row = 0; row <= 10; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row << (withDates ? " with dates" : ""));
            // The same status code mapping as statusCode, recomputed here to build the expected
            // query.
            const QString code = row == 0 ? QString() : QStringLiteral("0%1").arg(row - 1);
            chooseStatus(row);
            EXPECT_EQ(screen->choseLabel()->text(), OrderCenterViewController::statusArray().at(row));
            EXPECT_EQ(screen->orderStat(), code);
            if (withDates) {
                pickDate(false, QDate(2015, 6, 10 + row));
                pickDate(true, QDate(2015, 7, 2 + row));
            }
            server->setJson(kOrderList, page(orders(QStringLiteral("p1"), 20), 2));
            query();
            // The start day is 10+row and the end day is 2+row padded to two digits. Row 0 gives
            // days 10 and 02, and row 8 gives days 18 and 10.
            const QString dates = withDates ? QStringLiteral("&startTime=2015-06-%1&endTime=2015-07-%2")
                                                  .arg(10 + row)
                                                  .arg(2 + row, 2, 10, QLatin1Char('0'))
                                            : QStringLiteral("&startTime=&endTime=");
            const QString expected
                = QStringLiteral("userId=2000001&orderType=2&pageSize=20&page=%1&orderStat=") + code + dates;
            EXPECT_EQ(QString::fromUtf8(lastQuery()), expected.arg(1));
            EXPECT_FALSE(screen->pickerView()->isShown());

            // The next page keeps the filter even when the picker moves meanwhile.
            chooseStatus(row == 0 ? 1 : 0);
            server->setJson(kOrderList, page(orders(QStringLiteral("p2"), 20), 2));
            pullUp(screen->tableView());
            settle();
            EXPECT_EQ(QString::fromUtf8(lastQuery()), expected.arg(2));
            EXPECT_EQ(screen->tableView()->numberOfRows(), 40);
            // Closes the picker left open by the move above, so the next round opens it afresh.
            screen->pickerView()->hidePickerView();
        }
    }
}

TEST_F(OrderCentreTest, TheRangeIsCheckedInWholeDaysAndOneDateGoesAlone)
{
    open();
    // The request count before the rejected query; a rejected range must send nothing.
    const int asked = server->count(kOrderList);
    pickDate(false, QDate(2015, 6, 12));
    pickDate(true, QDate(2015, 6, 11));
    query();
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { "起始时间必须小于终止时间" });
    EXPECT_EQ(server->count(kOrderList), asked);
    EXPECT_EQ(screen->tableView()->numberOfRows(), 20) << "the list stays";
    EXPECT_FALSE(screen->datePickerView()->isShown());

    // Moving the end onto the start day makes a one-day range, which is accepted. The toast count
    // stays at the earlier one.
    pickDate(true, QDate(2015, 6, 12));
    query();
    EXPECT_TRUE(lastQuery().endsWith("&startTime=2015-06-12&endTime=2015-06-12"));
    EXPECT_EQ(ToastCenter::instance().history().size(), 1);

    // Only a start date: sent alone.
    auto* fresh = new OrderCenterViewController;
    NavigationController other(fresh);
    other.resize(320, 568);
    other.show();
    settle();
    findWidget<QPushButton>(fresh, "startViewClick")->click();
    fresh->datePickerView()->datePickerView()->setDate(QDate(2015, 6, 2));
    turn(fresh->datePickerView()->datePickerView()->dayWheel(), -1);
    findWidget<QPushButton>(fresh, "BtnClick")->click();
    settle();
    EXPECT_TRUE(lastQuery().endsWith("&orderStat=&startTime=2015-06-03&endTime="));
}

TEST_F(OrderCentreTest, ConfirmingAnUnturnedWheelTakesWhatItShows)
{
    open();
    // The status wheel: "确定" on the row shown chooses it.
    click("choseClick");
    // Selecting row 8 and confirming without a turn chooses it, giving the status code "07".
    screen->pickerView()->pickerView()->selectRow(8);
    screen->pickerView()->sureBtn()->click();
    EXPECT_EQ(screen->choseLabel()->text(), QStringLiteral("待审核"));
    EXPECT_EQ(screen->orderStat(), QStringLiteral("07"));

    // The dates the user saw are the dates searched.
    click("startViewClick");
    screen->datePickerView()->datePickerView()->setDate(QDate(2015, 6, 1));
    screen->datePickerView()->sureBtn()->click();
    click("startViewClick2");
    screen->datePickerView()->datePickerView()->setDate(QDate(2015, 6, 30));
    screen->datePickerView()->sureBtn()->click();
    query();
    EXPECT_TRUE(lastQuery().endsWith("&orderStat=07&startTime=2015-06-01&endTime=2015-06-30"))
        << lastQuery().constData();

    // Reopened, each wheel shows its own date, so "确定" keeps it.
    click("startViewClick");
    EXPECT_EQ(screen->datePickerView()->datePickerView()->date(), QDate(2015, 6, 1));
    screen->datePickerView()->sureBtn()->click();
    EXPECT_EQ(screen->startTime()->text(), QStringLiteral("2015-06-01"));
    EXPECT_EQ(screen->endTime()->text(), QStringLiteral("2015-06-30"));
}

TEST_F(OrderCentreTest, OnePickerAtATimeAndNoneAfterTheScreenGoes)
{
    open();
    // The pickers do not exist before first use. Opening the date picker closes the status picker,
    // and isEnd records which date field it edits.
    EXPECT_EQ(screen->pickerView(), nullptr) << "made on first use";
    click("choseClick");
    EXPECT_TRUE(screen->pickerView()->isShown());
    click("startViewClick");
    EXPECT_FALSE(screen->pickerView()->isShown());
    EXPECT_TRUE(screen->datePickerView()->isShown());
    EXPECT_FALSE(screen->isEnd());
    click("startViewClick2");
    EXPECT_TRUE(screen->isEnd());
    // Confirming without moving the wheel takes the date it shows.
    const QString today = Scheduler::instance().now().date().toString(QStringLiteral("yyyy-MM-dd"));
    screen->datePickerView()->sureBtn()->click();
    EXPECT_EQ(screen->endTime()->text(), today);
    EXPECT_EQ(screen->startTime()->text(), QString());

    // Another screen pushed over the centre takes both panels away; a late
    // turn of either wheel is ignored.
    chooseStatus(3);
    click("startViewClick2");
    click("choseClick");
    nav->pushViewController(new ViewController, false);
    EXPECT_FALSE(screen->pickerView()->isShown());
    EXPECT_FALSE(screen->datePickerView()->isShown());
    // These turns arrive after the panels closed, so orderStat and the end date must keep their
    // earlier values.
    turn(screen->pickerView()->pickerView(), -2);
    turn(screen->datePickerView()->datePickerView()->dayWheel(), -1);
    EXPECT_EQ(screen->orderStat(), QStringLiteral("02"));
    EXPECT_EQ(screen->endTime()->text(), today);

    // So does the section going away.
    nav->popViewController(false);
    click("startViewClick");
    nav->hide();
    EXPECT_FALSE(screen->datePickerView()->isShown());
    turn(screen->datePickerView()->datePickerView()->dayWheel(), -1);
    EXPECT_EQ(screen->startTime()->text(), QString());
}

TEST_F(OrderCentreTest, RowsShowDateMoneyStateAndPlate)
{
    // reapMoney "0" and a missing reapMoney both hide the money label. "12.5" is shown with two
    // decimals as "12.50".
    QJsonObject noMoney = order(QStringLiteral("1"), QStringLiteral("07"));
    noMoney.insert(QStringLiteral("reapMoney"), QStringLiteral("0"));
    noMoney.insert(QStringLiteral("sendTime"), QStringLiteral("2015-06-20"));
    QJsonObject missing = order(QStringLiteral("2"), QStringLiteral("99"));
    missing.remove(QStringLiteral("reapMoney"));
    QJsonObject half = order(QStringLiteral("3"), QStringLiteral("09"));
    half.insert(QStringLiteral("reapMoney"), QStringLiteral("12.5"));
    // A sendTime of exactly ten characters shows no date. With a trailing character it shows its
    // first ten.
    half.insert(QStringLiteral("sendTime"), QStringLiteral("2015-06-20 "));
    server->setJson(kOrderList, page({ noMoney, missing, half }, 1));
    open();

    EXPECT_TRUE(cell(0)->moneyLabel()->isHidden());
    EXPECT_EQ(cell(0)->sendTimeLabel()->text(), QString()) << "ten characters: no date";
    EXPECT_EQ(cell(0)->statusLabel()->text(), QStringLiteral("待审核"));
    EXPECT_EQ(cell(0)->chepai()->text(), QStringLiteral("京A12345"));
    EXPECT_EQ(cell(0)->workAddressLabel()->text(), QStringLiteral("北京市朝阳区建国路88号"));
    EXPECT_TRUE(cell(1)->moneyLabel()->isHidden());
    // Status "99" has no name, so the label is empty.
    EXPECT_EQ(cell(1)->statusLabel()->text(), QString());
    EXPECT_FALSE(cell(2)->moneyLabel()->isHidden());
    EXPECT_EQ(cell(2)->moneyLabel()->text(), QStringLiteral("12.50"));
    EXPECT_EQ(cell(2)->sendTimeLabel()->text(), QStringLiteral("2015-06-20"));
    EXPECT_EQ(cell(2)->statusLabel()->text(), QStringLiteral("审核通过"));

    // A refill in place brings the money back and drops the old state.
    server->setJson(kOrderList, page({ half, noMoney }, 1));
    // After the pull-down refill the rows come back in the other order, and each cell must show
    // only its new order's money and state.
    pullDown(screen->tableView());
    settle();
    EXPECT_FALSE(cell(0)->moneyLabel()->isHidden());
    EXPECT_TRUE(cell(1)->moneyLabel()->isHidden());
    EXPECT_EQ(cell(1)->statusLabel()->text(), QStringLiteral("待审核"));
}

TEST_F(OrderCentreTest, AnEmptyListShowsTheNoticeAndATapHandsTheOrderOver)
{
    server->setJson(kOrderList, page({}, 0));
    open();
    // An empty first page shows the notice. A later query that returns rows must remove it.
    EXPECT_TRUE(screen->isShowingNoData());
    EXPECT_EQ(findWidget<QLabel>(screen, "noDataLabel")->text(),
        QStringLiteral("您还没有作业任务,去抢单页面刷新试试,也许会有任务哦！"));

    server->setJson(kOrderList, page({ order(QStringLiteral("1"), QStringLiteral("04")) }, 2));
    query();
    EXPECT_FALSE(screen->isShowingNoData());
    server->setJson(kOrderList, page({ order(QStringLiteral("2"), QStringLiteral("05")) }, 2));
    pullUp(screen->tableView());
    settle();
    // A later-page row hands over like a page-1 row.
    tapRow(screen->tableView(), 1);
    ASSERT_EQ(opener.opened.size(), 1);
    const auto record = readBack(opener.opened.first());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->value(QStringLiteral("report_no")), QStringLiteral("RDAA2"));
    EXPECT_EQ(record->value(QStringLiteral("car_mark")), QStringLiteral("京A12345"));
    EXPECT_EQ(record->value(QStringLiteral("case_state")), QStringLiteral("05"));
}
