/*
 * Parametrised tests drive a PagedList of GrabModel rows through reloads, pull-ups and releases of
 * held replies, against a loopback server. The server's handler cuts 20-row pages, records each
 * (step, page) request, and can drop or hold chosen pages once. After every step, settle() waits
 * out the traffic, and shownPages() reads back which pages' rows are on screen by parsing the
 * order ids. The final checks compare the requested pages, the current page and the footer state
 * with the case. Further tests check that a header pull ends at once and that integerValue reads a
 * leading integer. Others check that screens whose first read fails say so and load when asked
 * again, and that another request's failure does not count as the list's own.
 */
#include "foundation/model/GrabModel.h"
#include "foundation/net/QFHttpManager.h"
#include "frame/PagedList.h"
#include "orders/OrderCenterViewController.h"
#include "orders/OrderSearchViewController.h"
#include "orders/ZTGrabTableViewController.h"
#include "orders/ZTTaskTableViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QLabel>

#include <map>
#include <set>

namespace
{

using namespace OrdersTest;

const QString kOperation = QStringLiteral("queryOrder.json");

enum class Act { Reload, Pull, Release };

struct Step {
    Act act;
    QList<int> shownPages; // the pages whose rows are shown afterwards, in order
};

struct PagerCase {
    const char* name;
    int totalRows; // on the server, 20 to a page
    QJsonValue pageCount; // Undefined: the reply has none
    std::set<int> dropOnce; // pages whose requests fail to connect during the first step that asks for them
    std::set<int> holdOnce; // pages whose first reply waits for Release
    QList<Step> steps;
    // Each entry is the page of one recorded request, in order. currentPage and footerRemoved are
    // the list's state once every step has run.
    QList<int> requestedPages;
    int currentPage;
    bool footerRemoved;
};

// Worked case "pageCount3": 45 rows make pages of 20, 20 and 5. Reload, pull and pull show {1},
// {1,2} and {1,2,3}. The footer is still there for the fourth pull, which requests nothing and
// leaves the footer removed, so the requests are {1,2,3}. In "failedLaterPageIsAskedAgain", page 2
// fails in step 1 and is asked again in step 2, giving {1,2,2} with the footer kept.
const PagerCase kCases[] = {
    { "pageCount0", 0, 0, {}, {}, { { Act::Reload, {} }, { Act::Pull, {} } }, { 1 }, 1, true },
    { "noPageCount", 12, QJsonValue::Undefined, {}, {}, { { Act::Reload, { 1 } }, { Act::Pull, { 1 } } }, { 1 }, 1,
        true },
    { "pageCount1", 3, 1, {}, {}, { { Act::Reload, { 1 } }, { Act::Pull, { 1 } }, { Act::Reload, { 1 } } }, { 1, 1 }, 1,
        true },
    { "pageCount3", 45, 3, {}, {},
        { { Act::Reload, { 1 } }, { Act::Pull, { 1, 2 } }, { Act::Pull, { 1, 2, 3 } }, { Act::Pull, { 1, 2, 3 } } },
        { 1, 2, 3 }, 3, true },
    { "failedLaterPageIsAskedAgain", 45, 3, { 2 }, {},
        { { Act::Reload, { 1 } }, { Act::Pull, { 1 } }, { Act::Pull, { 1, 2 } } }, { 1, 2, 2 }, 2, false },
    { "reloadAfterThreePagesBringsTheFooterBack", 45, 3, {}, {},
        { { Act::Reload, { 1 } }, { Act::Pull, { 1, 2 } }, { Act::Pull, { 1, 2, 3 } }, { Act::Pull, { 1, 2, 3 } },
            { Act::Reload, { 1 } }, { Act::Pull, { 1, 2 } } },
        { 1, 2, 3, 1, 2 }, 2, false },
    { "duplicateWhileInFlight", 45, 3, {}, { 1 },
        { { Act::Reload, {} }, { Act::Reload, {} }, { Act::Release, { 1 } }, { Act::Pull, { 1, 2 } } }, { 1, 2 }, 2,
        false },
    { "stalePage2AfterReload", 45, 3, {}, { 2 },
        { { Act::Reload, { 1 } }, { Act::Pull, { 1 } }, { Act::Reload, { 1 } }, { Act::Release, { 1 } },
            { Act::Pull, { 1, 2 } } },
        { 1, 2, 1, 2 }, 2, false },
};

class PagerTest : public AppTest, public ::testing::WithParamInterface<PagerCase>, public TableViewDataSource
{
protected:
    // The table's row count comes straight from the list; FollowsThePages checks that the two
    // agree after every step.
    int numberOfRows(TableView*) override { return list->rowCount(); }
    // Reuses the cell the table already has for the row, or else hands back a bare widget. Pages
    // are read from the list's rows, never from cells.
    QWidget* cellForRow(TableView* t, int row) override
    {
        QWidget* cell = t->cellForRow(row);
        return cell ? cell : new QWidget;
    }

    void SetUp() override
    {
        AppTest::SetUp();
        const PagerCase& c = GetParam();
        // The case is captured by value so the handler can read it on every request.
        server->setHandler(kOperation, [this, c](const RecordedRequest& r) {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            // Qt may resend a GET once on a dropped connection: one entry per step.
            if (requested.isEmpty() || requested.last() != std::pair { step, page })
                requested << std::pair { step, page };
            CannedReply reply;
            // The page fails for every request made during the step that first asked for it,
            // resends included. Requests from any later step get rows.
            if (c.dropOnce.count(page) && (!dropped.count(page) || dropped[page] == step)) {
                dropped[page] = step;
                reply.drop = true;
                return reply;
            }
            QList<QJsonObject> rows;
            // Page p covers indices (p-1)*20 up to the smaller of totalRows and p*20. For example,
            // 45 rows and page 3 give i = 40..44, five orders named "p3-40" to "p3-44"; page 4
            // gives none.
            for (int i = (page - 1) * 20; i < c.totalRows && i < page * 20; ++i)
                rows << order(QStringLiteral("p%1-%2").arg(page).arg(i));
            reply = CannedReply::json(OrdersTest::page(rows, c.pageCount));
            // Only the first reply to a page in holdOnce is held. A page asked for again after a
            // reload is answered at once.
            if (c.holdOnce.count(page) && !held.count(page)) {
                held.insert(page);
                reply.hold = true;
            }
            return reply;
        });
        table = std::make_unique<TableView>();
        table->resize(320, 400);
        table->setRowHeight(71);
        table->setDataSource(this);
        table->show();
        // The URL builder uses user "2000001", the same URLs that settle() polls in the manager.
        list = new PagedList<GrabModel>(
            110, [](int page) { return ZTGrabTableViewController::pageUrl(QStringLiteral("2000001"), page); },
            table.get());
        // Each change of the list's rows reloads the table, so numberOfRows and the rows shown
        // follow the list.
        QObject::connect(list, &PagedListBase::rowsChanged, table.get(), &TableView::reloadData);
        list->attach(table.get(), true, true);
    }

    // Lets the loopback traffic of every page settle (held replies stay held),
    // then the manager's finished requests go.
    void settle()
    {
        auto& manager = QFHttpManager::sharedManager();
        ASSERT_TRUE(waitUntil([&] {
            for (int page = 1; page <= 4; ++page) {
                const QString url = ZTGrabTableViewController::pageUrl(QStringLiteral("2000001"), page);
                // A page whose reply the server is holding would never finish, so while a held
                // reply is outstanding it does not block the wait. Pages 1 to 4 cover every case,
                // since no case has more than three pages.
                if (manager.isPending(url) && !(held.count(page) && server->heldCount() > 0))
                    return false;
            }
            return true;
        }));
        advance(QFHttpManager::kRemoveAfterReplyMs);
    }

    QList<int> shownPages() const
    {
        QList<int> pages;
        for (const GrabModel& row : list->rows()) {
            // An id such as "p2-25" becomes "p2", then "2", then 2. Adjacent rows of the same page
            // collapse, so rows of pages 1, 1, 2 read as {1, 2}.
            const int page = row.orderId.text().section(QLatin1Char('-'), 0, 0).mid(1).toInt();
            if (pages.isEmpty() || pages.last() != page)
                pages << page;
        }
        return pages;
    }

    int step = 0;
    QList<std::pair<int, int>> requested; // (step, page)
    std::map<int, int> dropped; // page -> the step that failed it
    std::set<int> held;
    std::unique_ptr<TableView> table;
    PagedList<GrabModel>* list = nullptr;
};

} // namespace

TEST_P(PagerTest, FollowsThePages)
{
    const PagerCase& c = GetParam();
    int stepNo = 0;
    for (const Step& step : c.steps) {
        // The fixture's step is what the server handler tags each request with, so it must be set
        // before the action sends anything.
        this->step = stepNo;
        switch (step.act) {
        case Act::Reload:
            // A reload notice, as the screens get it from "kGrabRequest".
            list->reload();
            break;
        case Act::Pull:
            // A pull needs the footer. A case whose footer went away too early stops here.
            ASSERT_NE(table->footer(), nullptr) << "step " << stepNo;
            pullUp(table.get());
            break;
        case Act::Release:
            server->releaseHeld();
            break;
        }
        settle();
        EXPECT_EQ(shownPages(), step.shownPages) << "step " << stepNo;
        EXPECT_EQ(table->numberOfRows(), list->rowCount());
        ++stepNo;
    }
    QList<int> pages;
    // Only the page half of each entry is compared; the step half serves the merging in the
    // handler.
    for (const auto& [when, page] : requested)
        pages << page;
    EXPECT_EQ(pages, c.requestedPages);
    EXPECT_EQ(list->currentPage(), c.currentPage);
    EXPECT_EQ(list->isFooterRemoved(), c.footerRemoved);
    EXPECT_EQ(table->footer() == nullptr, c.footerRemoved);
    // Every page shown is whole.
    int expectedRows = 0;
    // A whole page p holds min(20, totalRows - (p-1)*20) rows. With 45 rows, pages 1, 2 and 3 add
    // 20 + 20 + 5 = 45.
    for (int page : shownPages())
        expectedRows += std::min(20, c.totalRows - (page - 1) * 20);
    EXPECT_EQ(list->rowCount(), expectedRows);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PagerTest, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, PagerHeaderReloadsPageOneAndEndsAtOnce)
{
    server->setJson(kOperation, OrdersTest::page(OrdersTest::orders(QStringLiteral("p1"), 20), 2));
    TableView table;
    table.resize(320, 400);
    table.show();
    PagedList<GrabModel> list(
        110, [](int page) { return ZTGrabTableViewController::pageUrl(QStringLiteral("7"), page); });
    // With false as the third argument, no footer is attached, as the next check expects.
    list.attach(&table, true, false);
    EXPECT_EQ(table.footer(), nullptr);
    OrdersTest::pullDown(&table);
    // The header stops refreshing once the request is queued, before any reply has arrived.
    EXPECT_FALSE(table.header()->isRefreshing()) << "ended right after the request is queued";
    ASSERT_TRUE(waitUntil([&] { return list.rowCount() == 20; }));
    // The query carries the user id given to the URL builder, a page size of 20 and page 1.
    EXPECT_EQ(server->last(kOperation).rawQuery, QByteArray("userId=7&orderStat=0&pageSize=20&page=1"));
}

// integerValue skips leading spaces and reads digits up to the first non-digit. It gives 0 for an
// empty, missing or non-numeric value and clamps a value too large for an int to its maximum.
TEST(PagedListValue, PageCountReadsItsLeadingInteger)
{
    EXPECT_EQ(PagedListBase::integerValue(QStringLiteral("3")), 3);
    EXPECT_EQ(PagedListBase::integerValue(QStringLiteral(" 12abc")), 12);
    EXPECT_EQ(PagedListBase::integerValue(QStringLiteral("2.0")), 2);
    EXPECT_EQ(PagedListBase::integerValue(QStringLiteral("")), 0);
    EXPECT_EQ(PagedListBase::integerValue(QVariant()), 0);
    EXPECT_EQ(PagedListBase::integerValue(QStringLiteral("x")), 0);
    EXPECT_EQ(PagedListBase::integerValue(QStringLiteral("99999999999")), std::numeric_limits<int>::max());
}

namespace
{

// How a list that could not load is asked again.
enum class Retry { ShownAgain, PullDown };

// operation is the server operation the screen reads, and make builds the screen that is put in a
// NavigationController.
struct FailedLoadCase {
    const char* name;
    QString operation;
    std::function<MyViewController*()> make;
    const char* reloadNotice; // posted after showing, for a list that waits to be asked
    Retry retry;
};

const FailedLoadCase kFailedLoads[] = {
    { "grabShownAgain", kOperation, [] { return new ZTGrabTableViewController; }, nullptr, Retry::ShownAgain },
    { "grabPullDown", kOperation, [] { return new ZTGrabTableViewController; }, nullptr, Retry::PullDown },
    { "taskShownAgain", kOperation, [] { return new ZTTaskTableViewController; }, "kTaskRequest", Retry::ShownAgain },
    { "orderCentrePullDown", kOperation, [] { return new OrderCenterViewController; }, nullptr, Retry::PullDown },
    { "orderSearchShownAgain", QStringLiteral("searchMyOrder.json"),
        [] {
            auto* search = new OrderSearchViewController;
            search->setKeyWords(QStringLiteral("粤B"));
            return search;
        },
        nullptr, Retry::ShownAgain },
};

// Lets googletest print a case by its name.
void PrintTo(const FailedLoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class FailedLoadTest : public ScreenTest, public ::testing::WithParamInterface<FailedLoadCase>
{
protected:
    void closeScreens() override { nav.reset(); }
    // Signed in, the list's first read answered by `reply`, the list shown.
    void showList(const CannedReply& reply)
    {
        const FailedLoadCase& c = GetParam();
        signIn();
        server->setReply(c.operation, reply);
        // A new screen is built for every showing, from the case's factory.
        nav = std::make_unique<NavigationController>(c.make());
        nav->resize(320, 568);
        nav->show();
        // The notice is posted after showing, so the screen is already on view when it is asked to
        // load.
        if (c.reloadNotice)
            NotificationCenter::defaultCenter().post(QLatin1String(c.reloadNotice));
    }
    std::unique_ptr<NavigationController> nav;
};

} // namespace

// With the server out of reach, an empty list says why instead of staying
// blank; once the server is back, showing the list again (or pulling it
// down) loads it. A list that loaded is not asked again just for being shown.
TEST_P(FailedLoadTest, AnEmptyListSaysItCouldNotLoadAndLoadsWhenAskedAgain)
{
    const FailedLoadCase& c = GetParam();
    CannedReply dropped;
    dropped.drop = true;
    showList(dropped);
    // settle() lets the dropped read fail before the notice and the table are inspected.
    settle();
    auto* table = nav->topViewController()->findChild<TableView*>();
    ASSERT_NE(table, nullptr);
    auto* notice = findWidget<QLabel>(nav.get(), QStringLiteral("noDataLabel"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("亲,网络不给力哦！"));
    EXPECT_EQ(table->numberOfRows(), 0);

    server->setJson(c.operation, page(orders(QStringLiteral("r"), 2), 1));
    // The count before the retry, so that exactly one more read can be expected.
    const int asked = server->count(c.operation);
    if (c.retry == Retry::PullDown) {
        pullDown(table);
    } else {
        // Hiding and showing the navigation controller counts as showing the list again.
        nav->hide();
        nav->show();
    }
    settle();
    EXPECT_EQ(server->count(c.operation), asked + 1);
    EXPECT_EQ(table->numberOfRows(), 2);
    EXPECT_FALSE(notice->isVisible());

    // Shown again after a successful load: the count must stay at asked + 1.
    nav->hide();
    nav->show();
    settle();
    EXPECT_EQ(server->count(c.operation), asked + 1) << "a loaded list is not asked again for being shown";

    if (c.retry == Retry::PullDown) {
        // A failed reload keeps the rows it had, with nothing over them.
        server->setReply(c.operation, dropped);
        pullDown(table);
        settle();
        EXPECT_EQ(table->numberOfRows(), 2);
        EXPECT_FALSE(notice->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, FailedLoadTest, ::testing::ValuesIn(kFailedLoads),
    [](const auto& info) { return std::string(info.param.name); });

// A list waits for its own read only: another request's failure meanwhile
// neither says this list could not load nor keeps it from its reply.
TEST_P(FailedLoadTest, AnotherRequestsFailureIsNotTheLists)
{
    const FailedLoadCase& c = GetParam();
    // The list's first read gets real rows, but the server keeps the reply until releaseHeld.
    CannedReply held = CannedReply::json(page(orders(QStringLiteral("r"), 2), 1));
    held.hold = true;
    showList(held);
    auto& manager = QFHttpManager::sharedManager();
    // Waits until the list's own read is the one request the manager has pending.
    ASSERT_TRUE(waitUntil([&] { return manager.pendingCount() == 1; }));

    CannedReply dropped;
    dropped.drop = true;
    // A second, unrelated GET to setSound.json is dropped, while the list's read is still held.
    server->setReply(QStringLiteral("setSound.json"), dropped);
    const QString other = server->serviceRoot() + QStringLiteral("nonsec_rest/ztAppService/setSound.json");
    manager.addGetTask(other, 11, false);
    // The failure of the other request has fully finished before the notice is looked at.
    ASSERT_TRUE(waitUntil([&] { return !manager.isPending(other); }));
    auto* notice = nav->findChild<QLabel*>(QStringLiteral("noDataLabel"));
    EXPECT_TRUE(notice == nullptr || !notice->isVisible()) << "another request's failure";

    const int asked = server->count(c.operation);
    // Shown again while its read is still held; it must not ask again, and it must still take the
    // reply released after.
    nav->hide();
    nav->show();
    server->releaseHeld();
    settle();
    EXPECT_EQ(server->count(c.operation), asked) << "its own read is still on its way: not asked again";
    auto* table = nav->topViewController()->findChild<TableView*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numberOfRows(), 2);
}
