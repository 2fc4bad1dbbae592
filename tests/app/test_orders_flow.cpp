// A new assessor's first round: sign in, pull the offered orders, grab one,
// find it under the tasks and cancel it with a reason.
#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "app/ZTCenterViewController.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/widgets/TLShenSuView.h"
#include "frame/MyNavigationViewController.h"
#include "frame/account_access/LoginViewController.h"
#include "orders/TaskCell.h"
#include "orders/ZTGrabTableViewController.h"
#include "orders/ZTTaskTableViewController.h"
#include "platform/AlertView.h"
#include "platform/LocationClient.h"
#include "platform/NavigationController.h"
#include "platform/PushClient.h"
#include "platform/UrlOpener.h"
#include "settings/VersionTool.h"
#include "tests/app/SignInSupport.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace OrdersTest;

namespace
{

// The server's side: offered orders and the assessor's tasks.
struct Desk {
    // Ordered lists that the handlers read and change; grabbing moves a row from offered to the
    // front of tasks.
    QList<QJsonObject> offered;
    QList<QJsonObject> tasks;

    // orderType "1" reads tasks, and anything else reads offered. Page n returns rows (n−1)·size
    // up to n·size, with the page count rounded up. With 25 offers and a page size of 20, page 1
    // gives rows 0–19, page 2 gives rows 20–24, and the count is (25 + 19) / 20 = 2.
    CannedReply list(const RecordedRequest& r) const
    {
        const QList<QJsonObject>& rows
            = r.queryValue(QStringLiteral("orderType")) == QStringLiteral("1") ? tasks : offered;
        const int size = r.queryValue(QStringLiteral("pageSize")).toInt();
        const int pageNo = r.queryValue(QStringLiteral("page")).toInt();
        return CannedReply::json(page(rows.mid((pageNo - 1) * size, size), int((rows.size() + size - 1) / size)));
    }
    CannedReply act(const RecordedRequest& r)
    {
        const QString id = r.queryValue(QStringLiteral("orderId"));
        auto take = [&](QList<QJsonObject>& from) -> std::optional<QJsonObject> {
            for (qsizetype i = 0; i < from.size(); ++i) {
                if (from.at(i).value(QStringLiteral("id")).toString() == id)
                    return from.takeAt(i);
            }
            return std::nullopt;
        };
        // orderFlag "04" grabs: the order leaves offered, takes dealStat "04" and goes to the top
        // of tasks. Any other flag removes the task. An unknown id gets a fail reply in either
        // case.
        if (r.queryValue(QStringLiteral("orderFlag")) == QStringLiteral("04")) {
            auto order = take(offered);
            if (!order)
                return CannedReply::json(codeReply("fail", "订单已经被抢走啦"));
            order->insert(QStringLiteral("dealStat"), QStringLiteral("04"));
            tasks.prepend(*order);
            return CannedReply::json(codeReply("success", "抢单成功"));
        }
        if (!take(tasks))
            return CannedReply::json(codeReply("fail", "任务不存在"));
        return CannedReply::json(codeReply("success", "撤单成功"));
    }
};

class OrdersFlowTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // 25 offers, enough for a second page, and two tasks already at dealStat "05".
        desk.offered = orders("offer", 25);
        desk.tasks = orders("task", 2, QStringLiteral("05"));
        server->setJson(QStringLiteral("login.json"),
            R"({"code":"success","message":"登录成功","ztUser":{"id":"2000001","loginName":"13800138000","auditStat":"0"}})");
        server->setHandler(
            QStringLiteral("queryOrder.json"), [this](const RecordedRequest& r) { return desk.list(r); });
        server->setHandler(QStringLiteral("grabOrder.json"), [this](const RecordedRequest& r) { return desk.act(r); });
        // What the root container reaches at its load: position, version.
        LocationClient::setSourceFactory([](QObject* parent) { return new FakePositionSource(parent); });
        LocationClient::startManager(QStringLiteral("test-key"));
        versionCodeModel own;
        own.versionCode = "1.6";
        VersionTool::sharedVersionTool().addVersion(own);
        server->setJson(QStringLiteral("getVersionInfo.json"),
            R"({"code":"success","message":"","versionInfo":{"versionCode":"1.6"}})");
        server->setJson(QStringLiteral("updatePersonLocation.json"), codeReply("success", ""));
        auto journal = std::make_shared<QStringList>();
        delegate = std::make_unique<AppDelegate>(new FakePushClient(journal), new FakePushChannelClient(journal));
        AppDelegate::setRootFactory(QStringLiteral("Main"), [] { return new MainViewController; });
    }
    void closeScreens() override
    {
        login.reset();
        delete delegate->rootViewController();
        delegate.reset();
        AppDelegate::setRootFactory(QStringLiteral("Main"), nullptr);
    }
    Desk desk;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<QWidget> login;
};

} // namespace

TEST_F(OrdersFlowTest, SignInGrabAnOrderAndCancelIt)
{
    // The sign-in screen, as a new user meets it.
    MainViewController* main
        = signInThroughLoginScreen(login, *delegate, QStringLiteral("13800138000"), QStringLiteral("abc123"));
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(UsersTool::signedInUser()->userId, "2000001");
    settle();
    ASSERT_EQ(main->selectedIndex(), 0) << "the home page first";
    auto* home = qobject_cast<ZTCenterViewController*>(main->section(0)->viewControllers().value(0));
    ASSERT_NE(home, nullptr);
    auto* grabList = qobject_cast<ZTGrabTableViewController*>(home->vc1());
    auto* taskList = qobject_cast<ZTTaskTableViewController*>(home->vc2());
    ASSERT_NE(grabList, nullptr);
    ASSERT_NE(taskList, nullptr);
    // The first page holds 20 of the 25 offers.
    EXPECT_EQ(grabList->tableView()->numberOfRows(), 20);

    // The next page, then the grab of the fourth order.
    pullUp(grabList->tableView());
    settle();
    EXPECT_EQ(grabList->tableView()->numberOfRows(), 25);
    // Scrolls back to the top so that row 3 is on screen to be tapped.
    grabList->tableView()->verticalScrollBar()->setValue(0);
    // The fourth row, index 3, carries id offer-3, as the later checks expect.
    tapRow(grabList->tableView(), 3);
    answer(ZTGrabTableViewController::kConfirmTag, 1);
    EXPECT_EQ(AlertView::lastOpenAlert()->titleLabel()->text(), QStringLiteral("抢单成功"));
    answer(ZTGrabTableViewController::kResultTag, 0); // no call
    EXPECT_TRUE(opener.opened.isEmpty());
    // After the grab the list reloads from page 1, which drops the second page; 24 offers remain
    // on the desk.
    EXPECT_EQ(grabList->tableView()->numberOfRows(), 20) << "reloaded from page 1";
    EXPECT_EQ(desk.offered.size(), 24);

    // The task tab loads on its first showing; the grabbed order is on top.
    home->slideSwitchView()->titleButton(1)->click();
    advance(1000);
    settle();
    // Three rows: the two existing tasks plus the grabbed order, which act put on top.
    ASSERT_EQ(taskList->tableView()->numberOfRows(), 3);
    auto* row = qobject_cast<TaskCell*>(taskList->tableView()->cellForRow(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(taskList->list().rows().first().orderId, "offer-3");
    // The label shows the state text for dealStat "04", which act set on the grab.
    EXPECT_EQ(row->dealStaLabel()->text(), QStringLiteral("作业中"));

    // A long press cancels it with a reason.
    QWidget* pressed = pressRow(taskList->tableView(), 0);
    // Holding for the long-press time and then releasing opens the reason dialog rather than the
    // row.
    advance(TableView::kLongPressMs);
    touch(pressed, QEvent::MouseButtonRelease, pressed->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(taskList->tlalertView()->isShown());
    taskList->tlalertView()->textField()->setPlainText(QStringLiteral("客户已经与保险公司协商一致，不需要再查勘了"));
    taskList->tlalertView()->sureBtn()->click();
    answer(ZTTaskTableViewController::kConfirmTag, 1);
    const RecordedRequest cancel = server->last(QStringLiteral("grabOrder.json"));
    // "03" is not the grab flag, so act takes this as the cancel path and removes offer-3 from
    // tasks.
    EXPECT_EQ(cancel.queryValue(QStringLiteral("orderFlag")), QStringLiteral("03"));
    EXPECT_EQ(cancel.queryValue(QStringLiteral("orderId")), QStringLiteral("offer-3"));
    answer(ZTTaskTableViewController::kResultTag, 0);
    // Both follow-up alerts are declined; nothing is opened, so opener stays empty.
    answer(ZTTaskTableViewController::kCallTag, 0);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(taskList->tableView()->numberOfRows(), 2) << "reloaded without the cancelled task";
}
