/*
 * Drives the grab-order screen against the fake server. The screen loads page 1 of offered orders
 * when opened, reloads it on pull-down or a kGrabRequest notice, and appends later pages on
 * pull-up. Tapping a row opens a confirm question, and confirming sends the grab. Both success and
 * refusal post kGrabRequest and kTaskRequest, then show a success alert that can offer a call, or
 * a toast with the refusal. The fixture records those posts in posted, and settle lets every
 * request and its follow-ups finish before each check.
 */
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "orders/GrabTableViewCell.h"
#include "orders/ZTGrabTableViewController.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortText.h"
#include "platform/ToastCenter.h"
#include "platform/UrlOpener.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QFontMetrics>
#include <QLabel>

using namespace OrdersTest;

namespace
{

// Keys for the fake server's canned replies and for the requests it records.
const QString kList = QStringLiteral("queryOrder.json");
const QString kGrab = QStringLiteral("grabOrder.json");

class GrabListTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        signIn();
        // Listens for both reload notices, so tests can check which ones a grab posts and in what
        // order.
        for (const char* name : { "kGrabRequest", "kTaskRequest" }) {
            NotificationCenter::defaultCenter().addObserver(
                &listener, QLatin1String(name), [this, name](const QVariant&) { posted << QLatin1String(name); });
        }
    }
    // Drops the screen in TearDown, after ScreenTest has closed the open alerts, so no screen
    // outlives its test.
    void closeScreens() override { screen.reset(); }

    // Opens the screen; it loads page 1 at once.
    void open()
    {
        // The fixed 320 by 500 size gives the table a real viewport for the drag helpers. Showing
        // the screen starts the page 1 load, and settle waits for it.
        screen = std::make_unique<ZTGrabTableViewController>();
        screen->resize(320, 500);
        screen->show();
        settle();
    }
    GrabTableViewCell* cell(int row) const
    {
        // qobject_cast gives null when the row's cell is not a GrabTableViewCell.
        return qobject_cast<GrabTableViewCell*>(screen->tableView()->cellForRow(row));
    }
    // Taps a row and answers the question with `button`.
    void grab(int row, int button)
    {
        // The tap opens the confirm question. answer checks its tag, clicks the button and
        // settles, so any grab it sends is done on return.
        tapRow(screen->tableView(), row);
        answer(ZTGrabTableViewController::kConfirmTag, button);
    }

    QObject listener;
    QStringList posted;
    std::unique_ptr<ZTGrabTableViewController> screen;
};

} // namespace

TEST_F(GrabListTest, LoadsOfferedOrdersAndShowsTheNoticeOnlyWhenEmpty)
{
    // An empty page with a page count of 0 shows the notice. The first query names the signed-in
    // user, order state 0, 20 rows and page 1.
    server->setJson(kList, page({}, 0));
    open();
    EXPECT_EQ(server->last(kList).rawQuery, QByteArray("userId=2000001&orderStat=0&pageSize=20&page=1"));
    EXPECT_TRUE(screen->isShowingNoData());
    auto* notice = findWidget<QLabel>(screen.get(), "noDataLabel");
    EXPECT_EQ(notice->text(), QStringLiteral("没有订单或订单已经被抢走啦,赶紧下拉刷新一下吧,也许有惊喜呢！"));

    server->setJson(kList, page(orders("a", 3), 2));
    pullDown(screen->tableView());
    settle();
    EXPECT_FALSE(screen->isShowingNoData());
    EXPECT_EQ(screen->tableView()->numberOfRows(), 3);
    EXPECT_EQ(screen->tableView()->rectForRow(1).height(), 71);

    // Later pages ask with the same query and the next page number.
    server->setJson(kList, page(orders("b", 2), 2));
    pullUp(screen->tableView());
    settle();
    EXPECT_EQ(server->last(kList).rawQuery, QByteArray("userId=2000001&orderStat=0&pageSize=20&page=2"));
    EXPECT_EQ(screen->tableView()->numberOfRows(), 5);

    // A push notice reloads page 1 only.
    server->setJson(kList, page(orders("c", 1), 1));
    NotificationCenter::defaultCenter().post(QStringLiteral("kGrabRequest"));
    settle();
    // The notice's reload replaces all five rows instead of adding to them.
    EXPECT_EQ(screen->list().rows().size(), 1);
    EXPECT_EQ(screen->list().rows().first().orderId, "c-0");
}

TEST_F(GrabListTest, RowsShowSubjectTimeAndContact)
{
    // Subject and send time may be null or oddly shaped. Only hour:minute of a full timestamp
    // shows, with or without fractional seconds, and a 16-character time or a null one shows
    // nothing.
    struct Case {
        QJsonValue subject, sendTime;
        const char* shownSubject;
        const char* shownTime;
    };
    const Case cases[] = {
        { "京A12345 追尾", "2014-09-01 08:30:00", "京A", "08:30" },
        { "京", "2014-09-01 08:30", "京", "" }, // 16 characters: no time
        { "", "2014-09-01 23:59:59.0", "", "23:59" },
        { QJsonValue::Null, QJsonValue::Null, "", "" },
    };
    QList<QJsonObject> rows;
    for (const Case& c : cases) {
        // Ids taken from the count so far keep every row distinct.
        QJsonObject o = order(QString::number(rows.size()));
        o.insert(QStringLiteral("subjectName"), c.subject);
        o.insert(QStringLiteral("sendTime"), c.sendTime);
        rows << o;
    }
    server->setJson(kList, page(rows, 1));
    open();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        ASSERT_NE(cell(i), nullptr);
        EXPECT_EQ(cell(i)->subjectNameLabel()->text(), QString::fromUtf8(cases[i].shownSubject)) << i;
        EXPECT_EQ(cell(i)->sendTimeLabel()->text(), QString::fromUtf8(cases[i].shownTime)) << i;
        EXPECT_EQ(cell(i)->linkManLabel()->text(), QStringLiteral("王建国"));
        EXPECT_EQ(cell(i)->linkTelLabel()->text(), QStringLiteral("13911112222"));
        EXPECT_EQ(cell(i)->workAddressLabel()->text(), QStringLiteral("北京市朝阳区建国路88号"));
        // Contact fields come from the server, so they must render as plain text and never as
        // markup.
        EXPECT_EQ(cell(i)->linkManLabel()->textFormat(), Qt::PlainText);
    }
}

TEST_F(GrabListTest, AGrabSendsTheOrderAndOffersTheCall)
{
    QJsonObject o = order(QStringLiteral("100231"));
    // A phone number with spaces and markup: phoneNo keeps the raw text, and only the dial link is
    // cleaned.
    o.insert(QStringLiteral("linkTel"), QStringLiteral("139 1111-2222<b>"));
    server->setJson(kList, page({ order("x"), o }, 1));
    server->setJson(kGrab, codeReply("success", "抢单成功"));
    open();

    // Button 0 of the question cancels, so neither a request nor a notice follows.
    grab(1, 0); // "取消": nothing is sent
    EXPECT_EQ(server->count(kGrab), 0);
    EXPECT_TRUE(posted.isEmpty());

    grab(1, 1);
    ASSERT_EQ(server->count(kGrab), 1);
    // The query carries the user, the tapped order's id and handout id, its mileage, order flag
    // 04, and the money fields taken straight from the row.
    EXPECT_EQ(server->last(kGrab).rawQuery,
        QByteArray("userId=2000001&orderId=100231&fmHandoutId=F100231&mileage=12.5&orderFlag=04&baseMoney=150.00"
                   "&buyerUserId=3000012&travelMoney=25.00"));
    EXPECT_EQ(posted, (QStringList { "kGrabRequest", "kTaskRequest" }));
    EXPECT_EQ(screen->phoneNo(), QStringLiteral("139 1111-2222<b>"));

    AlertView* result = AlertView::lastOpenAlert();
    ASSERT_NE(result, nullptr);
    // Tag 1000 marks the success alert, whose button 1 places the call.
    EXPECT_EQ(result->tag(), 1000);
    EXPECT_EQ(result->titleLabel()->text(), QStringLiteral("抢单成功"));
    result->clickButton(1);
    EXPECT_EQ(opener.opened, QStringList { "tel:1391111-2222" }) << "only digits, '+' and '-' reach the link";
}

TEST_F(GrabListTest, CancellingTheSuccessAlertPlacesNoCall)
{
    server->setJson(kList, page({ order("1") }, 1));
    server->setJson(kGrab, codeReply("success", "抢单成功"));
    open();
    grab(0, 1);
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    // Button 0 closes the success alert without opening any link.
    AlertView::lastOpenAlert()->clickButton(0);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(GrabListTest, ANumberWithNothingToDialOffersNoCall)
{
    QJsonObject o = order("1");
    o.insert(QStringLiteral("linkTel"), QStringLiteral("无"));
    server->setJson(kList, page({ o }, 1));
    server->setJson(kGrab, codeReply("success", "抢单成功"));
    open();
    grab(0, 1);
    AlertView* result = AlertView::lastOpenAlert();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->titleLabel()->text(), QStringLiteral("抢单成功"));
    // With no digit to dial, the alert has no call button at all.
    EXPECT_EQ(result->button(1), nullptr);
    result->clickButton(0);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(GrabListTest, ASuccessMessageWithNoPlaceToBreakShowsItsStartInTheAlertTitle)
{
    // An order number in the server's answer: no space, nothing to break at.
    const QString message
        = QStringLiteral("ZT") + QStringLiteral("20261215093042").repeated(2) + QStringLiteral("A7F3");
    server->setJson(kList, page({ order("1") }, 1));
    server->setJson(kGrab, codeReply("success", message));
    open();
    grab(0, 1);
    AlertView* result = AlertView::lastOpenAlert();
    ASSERT_NE(result, nullptr);
    auto* title = qobject_cast<ShortTextLabel*>(findWidget<QLabel>(result, QStringLiteral("alertTitle")));
    ASSERT_NE(title, nullptr);
    // The title keeps the whole message, and its lines rejoin to it without loss. Each line fits
    // the title's width, and the title sits wholly inside the alert card.
    EXPECT_EQ(title->text(), message);
    // Its start on the first line, broken where the line is full.
    const QStringList lines = title->lines();
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), message);
    const QFontMetrics metrics(title->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), title->contentsRect().width()) << line.toStdString();
    EXPECT_GE(title->height(), title->heightForWidth(title->width()));
    EXPECT_TRUE(result->card()->rect().contains(title->geometry()));
    result->clickButton(0);
}

TEST_F(GrabListTest, ARefusedGrabShowsTheMessageAndStillReloadsBothLists)
{
    server->setJson(kList, page({ order("1") }, 1));
    open();
    const int loads = server->count(kList);
    // A refusal shows its message as a toast, and an empty message falls back to a fixed network
    // text. Neither case opens an alert, and both still post the two reload notices.
    for (const auto& [message, toast] :
        { std::pair { "订单已经被抢走啦", "订单已经被抢走啦" }, std::pair { "", "亲,网络不给力哦" } }) {
        ToastCenter::instance().clearHistory();
        posted.clear();
        server->setJson(kGrab, codeReply("fail", QString::fromUtf8(message)));
        grab(0, 1);
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { QString::fromUtf8(toast) });
        EXPECT_EQ(posted, (QStringList { "kGrabRequest", "kTaskRequest" }));
        EXPECT_EQ(AlertView::lastOpenAlert(), nullptr);
    }
    EXPECT_EQ(server->count(kList), loads + 2) << "the grab list reloaded after each grab";
}

TEST_F(GrabListTest, TheGrabActsOnTheOrderTappedEvenWhenTheListReloadsMeanwhile)
{
    server->setJson(kList, page({ order("first"), order("second") }, 1));
    server->setJson(kGrab, codeReply("success", "抢单成功"));
    open();
    // The question stays open while a notice reloads the list down to one row, so the tapped index
    // no longer points at the same order.
    tapRow(screen->tableView(), 1);
    AlertView* question = AlertView::lastOpenAlert();
    ASSERT_NE(question, nullptr);

    server->setJson(kList, page({ order("other") }, 1));
    NotificationCenter::defaultCenter().post(QStringLiteral("kGrabRequest"));
    settle();
    ASSERT_EQ(screen->list().rows().size(), 1);

    question->clickButton(1);
    settle();
    // The grab uses the order held from the tap, not whatever row now sits at that index.
    EXPECT_EQ(server->last(kGrab).queryValue(QStringLiteral("orderId")), QStringLiteral("second"));
}
