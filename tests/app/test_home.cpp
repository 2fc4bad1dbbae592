/*
 * Tests the home screen's three-tab strip inside a MyNavigationViewController at phone size. The
 * fixture records, in posting order, the names of three notifications. tap and swipe each advance
 * 1000 before returning, so whatever the strip schedules in that time has run. One test checks
 * which notifications each tab change posts, and one checks that a pushed message opens a detail
 * screen on the home stack. The parameterised suite drops a list's replies, checks the empty
 * notice, then restores the replies and expects exactly one reload.
 */
#include "app/ZTCenterViewController.h"
#include "frame/MyNavigationViewController.h"
#include "messages/ZTMYNotiTableViewController.h"
#include "orders/ZTTaskTableViewController.h"
#include "platform/NotificationCenter.h"
#include "tests/frame/test_slideswitch_swipe.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

namespace
{
class HomeTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // name points at a string literal, so capturing the pointer in the lambda is enough. The
        // observer is a member QObject, so these registrations last as long as the fixture.
        for (const char* name : { "kNotiRemoveBackView", "kTaskRequest", "kNotiRequest" })
            NotificationCenter::defaultCenter().addObserver(
                &observer, QString::fromLatin1(name), [this, name](const QVariant&) { posted << name; });
    }
    void TearDown() override
    {
        navigation.reset();
        AppTest::TearDown();
    }
    void open()
    {
        home = new ZTCenterViewController;
        home->setTitleStr(QStringLiteral("Zentrel"));
        navigation = std::make_unique<MyNavigationViewController>(home);
        navigation->resize(320, 568);
        navigation->show();
    }
    // What was posted since the last call.
    QStringList take() { return std::exchange(posted, {}); }
    void tap(int tab)
    {
        home->slideSwitchView()->titleButton(tab)->click();
        advance(1000);
    }
    void swipe(int dx)
    {
        swipeStrip(home->slideSwitchView(), dx);
        advance(1000);
    }

    QObject observer;
    QStringList posted;
    ZTCenterViewController* home = nullptr;
    std::unique_ptr<MyNavigationViewController> navigation;
};
} // namespace

TEST_F(HomeTest, FirstVisitsTellTheListsToLoadOnce)
{
    open();
    SUNSlideSwitchView* strip = home->slideSwitchView();
    ASSERT_EQ(strip->viewArray().size(), 3);
    EXPECT_EQ(strip->titleButton(0)->text(), QStringLiteral("抢单"));
    EXPECT_EQ(strip->titleButton(1)->text(), QStringLiteral("我的任务"));
    EXPECT_EQ(strip->titleButton(2)->text(), QStringLiteral("我的消息"));
    EXPECT_NE(strip->taskRedBtn(), nullptr);
    EXPECT_NE(strip->redBtn(), nullptr);

    struct Step {
        const char* action;
        std::function<void()> run;
        QStringList expected;
    };
    const QString remove = QStringLiteral("kNotiRemoveBackView");
    const QString task = QStringLiteral("kTaskRequest");
    const QString noti = QStringLiteral("kNotiRequest");
    // Building the strip already reports tab 0 once, before any step.
    EXPECT_EQ(take(), QStringList { remove }) << "the report of tab 0 at build time";
    // A dx of −150 moves one tab forward. First visits post their list's load request; a later
    // visit to the task tab posts only the remove. Selecting the shown tab, or swiping back from
    // tab 0, posts nothing.
    const Step steps[] = {
        { "swipe to tasks", [this] { swipe(-150); }, { task, remove } },
        { "swipe to messages", [this] { swipe(-150); }, { noti } },
        { "swipe back to tasks", [this] { swipe(150); }, { remove } },
        { "tap messages", [this] { tap(2); }, {} },
        { "tap messages again", [this] { tap(2); }, {} },
        { "tap grab list", [this] { tap(0); }, { remove } },
        { "swipe left at the first tab", [this] { swipe(150); }, {} },
        { "tap tasks", [this] { tap(1); }, { remove } },
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(take(), step.expected) << step.action;
    }
    EXPECT_EQ(home->num_two(), 4);
    EXPECT_EQ(home->num_three(), 3);
    EXPECT_EQ(strip->selectedTab(), 1);
    // Tab 1 at a 320-wide window puts the strip's scroll offset at 1 × 320.
    EXPECT_EQ(strip->rootScrollView()->horizontalScrollBar()->value(), 320);
}

TEST_F(HomeTest, APushedMessageOpensOnTheHomeStack)
{
    open();
    NotificationCenter::defaultCenter().post(QStringLiteral("kPushMessage"), QVariant());
    // post runs the observer at once, so the stack already holds home plus the detail screen.
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    auto* detail = qobject_cast<MyViewController*>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->titleStr(), QStringLiteral("我的消息"));

    navigation.reset();
    // Destroying the stack must also remove the kPushMessage observer, leaving none.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(QStringLiteral("kPushMessage")), 0);
}

namespace
{
struct FailedTab {
    const char* name;
    int tab;
    const char* operation;
    // The grab list also calls queryOrder.json, so this substring picks out the task tab's own
    // calls.
    const char* query; // in the tab's requests only (the grab list reads the same operation)
    const char* reply; // with one row
    std::function<TableView*(ZTCenterViewController*)> table;
};

const FailedTab kFailedTabs[] = {
    { "tasks", 1, "queryOrder.json", "orderType=1",
        R"({"code":"success","message":"","list":[{"id":"1","dealStat":"00"}],"pageCount":"1"})",
        [](ZTCenterViewController* home) { return home->findChild<ZTTaskTableViewController*>()->tableView(); } },
    { "messages", 2, "queryMymessage.json",
        "userId=", R"({"code":"success","message":"","list":[{"id":"7","smsTitle":"t","stat":"0"}]})",
        [](ZTCenterViewController* home) { return home->findChild<ZTMYNotiTableViewController*>()->tableView(); } },
};

// Makes gtest name a failing case by its tab name rather than dumping its bytes.
void PrintTo(const FailedTab& c, std::ostream* out)
{
    *out << c.name;
}

class FailedTabTest : public HomeTest, public ::testing::WithParamInterface<FailedTab>
{
protected:
    // Counts the recorded calls to this case's operation whose query contains the case's
    // substring. For tasks, that is queryOrder.json calls with orderType=1.
    int asked() const
    {
        const FailedTab& c = GetParam();
        const auto requests = server->requestsFor(QString::fromLatin1(c.operation));
        return int(std::count_if(
            requests.begin(), requests.end(), [&c](const RecordedRequest& r) { return r.rawQuery.contains(c.query); }));
    }
};
} // namespace

// Opened with the server out of reach, a list tab says why it is empty;
// with the server back, selecting the tab again loads it. A tab that loaded
// is not asked again for being selected.
TEST_P(FailedTabTest, AListThatCouldNotLoadSaysSoAndLoadsWhenItsTabIsSelectedAgain)
{
    const FailedTab& c = GetParam();
    const QString operation = QString::fromLatin1(c.operation);
    CannedReply dropped;
    // Every call to the operation gets no answer, so the tab's first load fails.
    dropped.drop = true;
    server->setReply(operation, dropped);
    open();
    tap(c.tab);
    ASSERT_TRUE(settleRequests());
    TableView* table = c.table(home);
    ASSERT_NE(table, nullptr);
    auto* notice = findWidget<QLabel>(table, QStringLiteral("noDataLabel"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("亲,网络不给力哦！"));

    server->setJson(operation, c.reply);
    // Taken after the failed load, so only the calls that follow are compared. Leaving for tab 0
    // and coming back must add exactly one.
    const int before = asked();
    tap(0);
    tap(c.tab);
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(asked(), before + 1);
    EXPECT_EQ(table->numberOfRows(), 1);
    EXPECT_FALSE(notice->isVisible());

    // A second return after the successful load must add no call.
    tap(0);
    tap(c.tab);
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(asked(), before + 1) << "a loaded tab is not asked again";
}

// Names the instances after the tabs, e.g. Tabs/FailedTabTest.….../tasks.
INSTANTIATE_TEST_SUITE_P(Tabs, FailedTabTest, ::testing::ValuesIn(kFailedTabs),
    [](const auto& info) { return std::string(info.param.name); });
