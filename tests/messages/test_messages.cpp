/*
 * Drives the message list screen through a fake server and checks what it shows, what it sends and
 * what it announces. Each test builds a JSON list with message() and listReply(), installs it as
 * the canned answer to queryMymessage.json, and starts a load through a notification or a refresh.
 * Waits watch both the server's request count and the HTTP manager's pending table. SetUp captures
 * unread counts and pushed messages from the notification centre into counts and pushed. Ticks,
 * toolbar buttons and row taps act on screen->messages(), and state changes go out as
 * modifyMymessageState.json requests that tests check by their query values.
 */
#include "app/ZTCenterViewController.h"
#include "foundation/model/MessageModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "frame/MyNavigationViewController.h"
#include "messages/NotiTableViewCell.h"
#include "messages/ZTMYNotiTableViewController.h"
#include "messages/ZTNotiDetailsViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/StateButton.h"
#include "platform/ToastCenter.h"
#include "tests/support/LongText.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace
{

// Builds one message record as the server sends it. The body is derived from the id, so
// message("7", ...) carries 内容7, which later checks use to tell rows apart.
QJsonObject message(const QString& id, const QString& stat, const QString& title = QStringLiteral("通知"),
    const QString& sendTime = QStringLiteral("2026-01-10 10:00:00"))
{
    return { { "id", id }, { "stat", stat }, { "smsTitle", title }, { "smsContent", "内容" + id },
        { "sendTime", sendTime } };
}

// Wraps a message array in a successful reply body, compacted so it can be stored as the canned
// response.
QByteArray listReply(const QJsonArray& list)
{
    return QJsonDocument(QJsonObject { { "code", "success" }, { "list", list } }).toJson(QJsonDocument::Compact);
}

class MessagesTest : public AppTest
{
protected:
    // Logs in user 42 so that requests carry userId=42. Both notifications are hooked before the
    // screen exists, so its first announcements are caught. State updates succeed by default;
    // tests that need a refusal override that answer.
    void SetUp() override
    {
        AppTest::SetUp();
        ZTUser user;
        user.userId = "42";
        UsersTool::sharedUsersTool().setCurrentUserModel(user);
        // Each changeNum post appends the unread count as text, so counts keeps the history and
        // counts.last() is the latest count.
        NotificationCenter::defaultCenter().addObserver(
            &observer, "changeNum", [this](const QVariant& v) { counts << v.toString(); });
        NotificationCenter::defaultCenter().addObserver(
            &observer, "kPushMessage", [this](const QVariant& v) { pushed << v.value<MessageModel>(); });
        server->setJson("modifyMymessageState.json", R"({"code":"success","message":"操作成功"})");
        // The 320 by 568 size fixes the geometry that the toolbar and row-height checks compute
        // against.
        screen = std::make_unique<ZTMYNotiTableViewController>();
        screen->resize(320, 568);
        screen->show();
    }
    void TearDown() override
    {
        screen.reset();
        AppTest::TearDown();
    }

    // Posts the home page's load request and waits for the list.
    void load(const QJsonArray& list)
    {
        server->setJson("queryMymessage.json", listReply(list));
        // Taking the count before posting lets the wait tell this load's request apart from
        // earlier ones.
        const int before = server->count("queryMymessage.json");
        NotificationCenter::defaultCenter().post("kNotiRequest");
        ASSERT_TRUE(waitUntil([&] { return server->count("queryMymessage.json") > before && !pending(); }));
        // Moves the clock past the manager's keep time for finished replies, so the next identical
        // request is sent again rather than served from a kept reply.
        advance(QFHttpManager::kRemoveAfterReplyMs);
    }
    // Asks the HTTP manager whether the last request of either operation is still in flight. An
    // operation that was never called gives an empty URL and is skipped.
    bool pending() const
    {
        for (const QString& url : { lastUrl("queryMymessage.json"), lastUrl("modifyMymessageState.json") })
            if (!url.isEmpty() && QFHttpManager::sharedManager().isPending(url))
                return true;
        return false;
    }
    // Rebuilds the full URL the manager was asked for, from the service root and the raw query as
    // recorded, so parameter order matches what was sent.
    QString lastUrl(const QString& op) const
    {
        return server->count(op) ? server->serviceRoot() + "nonsec_rest/ztAppService/" + op + "?"
                + QString::fromLatin1(server->last(op).rawQuery)
                                 : QString();
    }
    // Waits for the n-th state update to be answered.
    void waitForStateUpdate(int n)
    {
        ASSERT_TRUE(waitUntil([&] { return server->count("modifyMymessageState.json") >= n && !pending(); }));
        advance(QFHttpManager::kRemoveAfterReplyMs);
    }
    NotiTableViewCell* cell(int row) const
    {
        // Null when the row has no cell, since qobject_cast also yields null for any other widget
        // type.
        return qobject_cast<NotiTableViewCell*>(screen->tableView()->cellForRow(row));
    }
    // Simulates a finger going down and up at the row centre. touchBegan also takes a global
    // position, mapped from the content view.
    void tapRow(int row)
    {
        TableView* table = screen->tableView();
        const QPoint at = table->rectForRow(row).center();
        table->touchBegan(at, table->contentView()->mapToGlobal(at));
        table->touchEnded(at);
    }
    QStringList ids() const
    {
        QStringList out;
        for (const MessageModel& m : screen->messages())
            out << m.MessageId.text();
        return out;
    }
    QStringList stats() const
    {
        QStringList out;
        for (const MessageModel& m : screen->messages())
            out << m.stat.text();
        return out;
    }

    QObject observer;
    QStringList counts;
    QList<MessageModel> pushed;
    std::unique_ptr<ZTMYNotiTableViewController> screen;
};

} // namespace

TEST_F(MessagesTest, LoadsWholeAndCountsTheUnread)
{
    // Of 5, 7 and 9, only 7 has stat 1, so the first unread count posted is 2.
    load({ message("5", "0"), message("7", "1"), message("9", "0") });
    EXPECT_EQ(server->last("queryMymessage.json").queryValue("userId"), "42");
    EXPECT_EQ(ids(), (QStringList { "5", "7", "9" }));
    EXPECT_EQ(screen->tableView()->numberOfRows(), 3);
    EXPECT_EQ(counts, QStringList { "2" });
    EXPECT_EQ(cell(1)->contentLabel()->text(), QStringLiteral("内容7"));

    // A reload replaces the list whole, ticks included.
    screen->messages();
    // Row 0 is ticked before reloading, and the new list's first message must come back unticked.
    cell(0)->chooseBtn()->click();
    load({ message("9", "0") });
    EXPECT_EQ(ids(), QStringList { "9" });
    EXPECT_FALSE(screen->messages().first().selected);
    // Only message 9 remains and it is unread, so the count falls to 1.
    EXPECT_EQ(counts.last(), "1");
}

TEST_F(MessagesTest, ARefusalOrAnErrorPageKeepsTheListAndTheBadge)
{
    load({ message("5", "0"), message("7", "0") });
    ASSERT_EQ(counts, QStringList { "2" });
    // Neither a non-success code nor a 502 HTML page may clear the list or post a new count.
    for (const QByteArray& body : { QByteArray(R"({"code":"fail","message":"系统繁忙"})"),
             QByteArray("<html><body>502 Bad Gateway</body></html>") }) {
        // The HTML body gets status 502 and the JSON refusal gets 200, so both a transport failure
        // and an application refusal are covered.
        server->setJson("queryMymessage.json", body, body.startsWith('<') ? 502 : 200);
        const int before = server->count("queryMymessage.json");
        // Here the header refresh triggers the reload, not the notification.
        screen->headerRereshing();
        ASSERT_TRUE(waitUntil([&] { return server->count("queryMymessage.json") > before && !pending(); }));
        advance(QFHttpManager::kRemoveAfterReplyMs);
        EXPECT_EQ(ids(), (QStringList { "5", "7" }));
        EXPECT_EQ(screen->tableView()->numberOfRows(), 2);
        EXPECT_EQ(counts, QStringList { "2" });
    }
    // A reply that brings messages replaces them again.
    load({ message("9", "1") });
    // Message 9 is read, so the count becomes 0.
    EXPECT_EQ(ids(), QStringList { "9" });
    EXPECT_EQ(counts.last(), "0");
    // And an empty list is a list: nothing is left to show.
    load(QJsonArray());
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(screen->tableView()->numberOfRows(), 0);
}

TEST_F(MessagesTest, TickingTwoAndDeletingSendsTheirIdsAndRecounts)
{
    // Ids 7 and 9 sit in rows 1 and 2; tool button 103 deletes ticked rows locally before the
    // server answers.
    load({ message("5", "0"), message("7", "0"), message("9", "1"), message("11", "0") });
    // No toolbar exists before the first tick.
    EXPECT_EQ(screen->backBarView(), nullptr);
    cell(1)->chooseBtn()->click();
    cell(2)->chooseBtn()->click();
    EXPECT_TRUE(screen->messages().at(1).selected);
    ASSERT_NE(screen->backBarView(), nullptr);
    EXPECT_TRUE(screen->backBarView()->isVisible());
    // The toolbar spans the full width, and its 80-point height sits flush with the bottom: y =
    // 568 - 80 = 488.
    EXPECT_EQ(screen->backBarView()->geometry(), QRect(0, 568 - 80, 320, 80));

    screen->toolButton(103)->click();
    EXPECT_EQ(ids(), (QStringList { "5", "11" }));
    EXPECT_EQ(screen->tableView()->numberOfRows(), 2);
    // Messages 5 and 11 are both unread, hence a count of 2.
    EXPECT_EQ(counts.last(), "2");
    waitForStateUpdate(1);
    const RecordedRequest sent = server->last("modifyMymessageState.json");
    EXPECT_EQ(sent.queryValue("userId"), "42");
    EXPECT_EQ(sent.queryValue("megState"), "2");
    EXPECT_EQ(sent.queryValue("list"), "[7,9]");
    // The list value goes out percent-encoded, with the brackets and the comma escaped in the raw
    // query.
    EXPECT_TRUE(sent.rawQuery.contains("list=%5B7%2C9%5D"));
    EXPECT_EQ(ToastCenter::instance().history().last(), QStringLiteral("操作成功"));
    // The toolbar stays until one of its removals.
    EXPECT_TRUE(screen->backBarView()->isVisible());
    NotificationCenter::defaultCenter().post("kNotiRemoveBackView");
    EXPECT_FALSE(screen->backBarView()->isVisible());
}

TEST_F(MessagesTest, MarkingChangesTheStateLocallyFirst)
{
    load({ message("5", "0"), message("7", "1"), message("9", "0") });
    // Both updates are refused, and held so the local change shows first.
    server->setJson("modifyMymessageState.json", R"({"code":"fail","message":""})");
    server->hold("modifyMymessageState.json");
    // Ticks message 5 (unread) and message 7 (read).
    cell(0)->chooseBtn()->click();
    cell(1)->chooseBtn()->click();

    // Button 102 marks ticked rows read: stats become 1, 1, 0, and only message 9 stays unread.
    screen->toolButton(102)->click();
    EXPECT_EQ(stats(), (QStringList { "1", "1", "0" }));
    EXPECT_EQ(counts.last(), "1");
    // A read title is painted grey, an unread one black.
    const QColor grey(0x8f, 0x8f, 0x8f);
    auto titleInk = [&](int row) { return inkColour(cell(row)->titleLabel()); };
    EXPECT_TRUE(nearColour(titleInk(0), grey)) << titleInk(0).name().toStdString();
    EXPECT_TRUE(nearColour(titleInk(2), Qt::black)) << titleInk(2).name().toStdString();
    // The first update, megState 1 for [5,7], reaches the server and waits there.
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    EXPECT_EQ(server->last("modifyMymessageState.json").queryValue("megState"), "1");
    EXPECT_EQ(server->last("modifyMymessageState.json").queryValue("list"), "[5,7]");

    // Button 101 marks the ticked rows unread again: all three become 0, the count becomes 3, and
    // megState 0 is sent.
    screen->toolButton(101)->click();
    EXPECT_EQ(stats(), (QStringList { "0", "0", "0" }));
    EXPECT_EQ(counts.last(), "3");
    EXPECT_TRUE(nearColour(titleInk(0), Qt::black)) << titleInk(0).name().toStdString();
    EXPECT_TRUE(nearColour(titleInk(1), Qt::black)) << titleInk(1).name().toStdString();
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 2; }));
    EXPECT_EQ(server->last("modifyMymessageState.json").queryValue("megState"), "0");
    // Ticks stay after marking.
    EXPECT_TRUE(screen->messages().at(0).selected && screen->messages().at(1).selected);

    // A refusal keeps the local marks and tells why.
    server->releaseHeld();
    // Both held replies are released. Waiting for the second answer ensures the refusal toast has
    // been raised.
    waitForStateUpdate(2);
    EXPECT_EQ(ToastCenter::instance().history().last(), QStringLiteral("亲,网络不给力哦"));
    EXPECT_EQ(stats(), (QStringList { "0", "0", "0" }));
}

TEST_F(MessagesTest, SelectAllAndTheEmptyToolbar)
{
    load({ message("5", "0"), message("7", "0") });
    // A long press opens the toolbar without ticking any row.
    screen->longPressClick();
    ASSERT_NE(screen->backBarView(), nullptr);
    EXPECT_EQ(screen->btn()->text(), QStringLiteral("全选"));
    // Opened by a long press with nothing ticked: an empty list.
    screen->toolButton(102)->click();
    // Marking with nothing ticked still sends an update, carrying an empty list.
    waitForStateUpdate(1);
    EXPECT_EQ(server->last("modifyMymessageState.json").queryValue("list"), "[]");

    // Button 100 toggles select-all. The first press ticks every row and cell and flips the button
    // text; the second unticks them all and hides the toolbar.
    screen->toolButton(100)->click();
    EXPECT_EQ(screen->btn()->text(), QStringLiteral("取消"));
    EXPECT_TRUE(screen->toolButton(100)->isSelected());
    EXPECT_TRUE(screen->messages().at(0).selected && screen->messages().at(1).selected);
    EXPECT_TRUE(cell(0)->chooseBtn()->isSelected() && cell(1)->isRowSelected());

    screen->toolButton(100)->click();
    EXPECT_EQ(screen->btn()->text(), QStringLiteral("全选"));
    EXPECT_FALSE(screen->messages().at(0).selected || screen->messages().at(1).selected);
    EXPECT_FALSE(cell(1)->isRowSelected());
    EXPECT_FALSE(screen->backBarView()->isVisible());

    // Unticking the last tick removes the toolbar too.
    cell(1)->chooseBtn()->click();
    EXPECT_TRUE(screen->backBarView()->isVisible());
    // The second click unticks the only ticked row, leaving no tick, so the toolbar goes.
    cell(1)->chooseBtn()->click();
    EXPECT_FALSE(screen->backBarView()->isVisible());
}

TEST_F(MessagesTest, TappingARowMarksItReadAndOpensIt)
{
    load({ message("5", "0"), message("7", "1") });
    // Row 1 is ticked so the toolbar is up before the tap.
    cell(1)->chooseBtn()->click();
    ASSERT_TRUE(screen->backBarView()->isVisible());

    // Tapping unread message 5 marks it read and pushes it through kPushMessage with stat already
    // 1. It also hides the toolbar and drops the count to 0, since message 7 was already read.
    tapRow(0);
    EXPECT_EQ(stats(), (QStringList { "1", "1" }));
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed.first().MessageId, "5");
    EXPECT_EQ(pushed.first().stat, "1");
    EXPECT_FALSE(screen->backBarView()->isVisible());
    EXPECT_EQ(counts.last(), "0");
    waitForStateUpdate(1);
    EXPECT_EQ(server->last("modifyMymessageState.json").queryValue("megState"), "1");
    EXPECT_EQ(server->last("modifyMymessageState.json").queryValue("list"), "[5]");
    // Its reply only ends the observation.
    EXPECT_TRUE(ToastCenter::instance().history().isEmpty());

    // A read message sends the read update again and counts unchanged.
    tapRow(1);
    waitForStateUpdate(2);
    EXPECT_EQ(server->last("modifyMymessageState.json").queryValue("list"), "[7]");
    EXPECT_EQ(counts.last(), "0");
}

TEST_F(MessagesTest, SendTimeShowsTodayAnotherDayOrIsLeft)
{
    // The manual clock says 2026-01-15.
    const QDate today = clock->clock.now().date();
    ASSERT_EQ(today, QDate(2026, 1, 15));
    // A timestamp on the clock's day gives a today prefix and the time. The previous day gives the
    // date part. A one-digit seconds field or an empty field gives nullopt, which a cell shows as
    // empty text.
    EXPECT_EQ(NotiTableViewCell::timeText("2026-01-15 08:30:00", today), QStringLiteral("今天 08:30"));
    EXPECT_EQ(NotiTableViewCell::timeText("2026-01-14 08:30:00", today), QStringLiteral("2026-01-14"));
    EXPECT_EQ(NotiTableViewCell::timeText("2026-01-15 08:30:0", today), std::nullopt);
    EXPECT_EQ(NotiTableViewCell::timeText(Field(), today), std::nullopt);

    // The same three timestamps go through real rows; row 1's 23:59:59 still falls on the previous
    // day.
    load({ message("1", "0", "a", "2026-01-15 08:30:00"), message("2", "0", "b", "2026-01-14 23:59:59"),
        message("3", "0", "c", "2026-01-15 08:30:0") });
    EXPECT_EQ(cell(0)->timeLabel()->text(), QStringLiteral("今天 08:30"));
    EXPECT_EQ(cell(1)->timeLabel()->text(), QStringLiteral("2026-01-14"));
    EXPECT_EQ(cell(2)->timeLabel()->text(), QString());

    // "Today" follows the clock: a day later the first row shows its date.
    advance(24 * 3600 * 1000);
    // A single row is reloaded so its time text is recomputed against the advanced clock.
    load({ message("1", "0", "a", "2026-01-15 08:30:00") });
    EXPECT_EQ(cell(0)->timeLabel()->text(), QStringLiteral("2026-01-15"));
}

TEST_F(MessagesTest, RowHeightFollowsTheTitle)
{
    // One line, a wrapped title of several lines, and one again after it.
    load({ message("1", "1", QStringLiteral("短")), message("2", "1", QString(60, QChar(0x6d88))),
        message("3", "0", QStringLiteral("短")) });
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        NotiTableViewCell* c = cell(row);
        ASSERT_NE(c, nullptr);
        QLabel* title = c->titleLabel();
        QLabel* content = c->contentLabel();
        const QRect rowRect = screen->tableView()->rectForRow(row);
        // The whole title shows, the body line below it, both inside the row.
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
        EXPECT_LE(title->geometry().bottom(), content->geometry().top());
        EXPECT_GE(content->height(), content->fontMetrics().height());
        EXPECT_LE(content->geometry().bottom(), rowRect.height() - 1);
        EXPECT_EQ(c->height(), rowRect.height());
        // A 5-point margin below the body line, as laid out.
        EXPECT_EQ(rowRect.height() - (content->geometry().bottom() + 1), 5);
    }
    const int oneLine = screen->tableView()->rectForRow(0).height();
    EXPECT_EQ(screen->tableView()->rectForRow(2).height(), oneLine);
    // The long title's extra lines make its row taller by as much.
    QLabel* longTitle = cell(1)->titleLabel();
    QLabel* shortTitle = cell(0)->titleLabel();
    // The extra height of the 60-character title over the one-character title, each measured at
    // its laid-out width.
    const int extra = longTitle->heightForWidth(longTitle->width()) - shortTitle->heightForWidth(shortTitle->width());
    // Requiring more than two line spacings makes the check fail unless the long title wrapped
    // onto several lines.
    EXPECT_GT(extra, 2 * longTitle->fontMetrics().lineSpacing());
    EXPECT_GE(screen->tableView()->rectForRow(1).height(), oneLine + extra);
}

TEST_F(MessagesTest, DetailScreenLaysTheMessageOut)
{
    MessageModel m;
    m.smsTitle = "系统公告";
    m.smsContent = QString(200, QChar(0x5185));
    m.sendTime = "2026-01-10 10:00:00";
    // Built directly from a model, with no server or navigation involved.
    ZTNotiDetailsViewController details(m);
    EXPECT_EQ(details.titleLabel()->text(), QStringLiteral("系统公告"));
    // The title is inset 30 on each side of the 320-wide screen and 20 from the top; the body
    // starts 20 below the title's bottom.
    EXPECT_EQ(details.titleLabel()->geometry().topLeft(), QPoint(30, 20));
    EXPECT_EQ(details.titleLabel()->width(), 320 - 60);
    EXPECT_EQ(details.contonLabel()->geometry().top(), details.titleLabel()->geometry().bottom() + 1 + 20);
    EXPECT_EQ(details.contonLabel()->textFormat(), Qt::PlainText);
    // The scroll area's content height is the two labels plus 130 of fixed spacing.
    EXPECT_EQ(
        details.myView()->widget()->height(), details.titleLabel()->height() + details.contonLabel()->height() + 130);
    // Each text's label is as tall as its lines, in whatever font draws them.
    for (QLabel* label : { details.titleLabel(), details.contonLabel() })
        EXPECT_EQ(label->height(), label->heightForWidth(label->width())) << label->objectName().toStdString();
}

TEST_F(MessagesTest, AServersMegabyteTextsShowTheirStartInTheirLabels)
{
    // Holds the current details screen. Each builder call replaces it, and it stays alive while
    // the label pointer it returned is checked.
    std::unique_ptr<ZTNotiDetailsViewController> details;
    // Makes a builder for one field of the details screen: fill writes the text into a model, and
    // label chooses which label to return.
    const auto detail
        = [&](void (*fill)(MessageModel&, const QString&), QLabel* (ZTNotiDetailsViewController::*label)() const) {
              return [&details, fill, label](const QString& text) -> QWidget* {
                  MessageModel m;
                  m.smsTitle = "通知";
                  m.smsContent = "内容";
                  m.sendTime = "2026-01-10 10:00:00";
                  fill(m, text);
                  details = std::make_unique<ZTNotiDetailsViewController>(m);
                  return (details.get()->*label)();
              };
          };
    // Each entry gives a name, the text the label must start with, a filler character, and a
    // builder that shows a text and returns its label. The row builders go through a real load.
    expectEachShowsItsStart({
        { "row's title", "提现通知", QChar(0x6d88),
            [&](const QString& text) -> QWidget* {
                QJsonObject m = message("1", "0", text);
                load({ m });
                return cell(0)->titleLabel();
            } },
        { "row's body", "您的提现", QChar(0x6d88),
            [&](const QString& text) -> QWidget* {
                QJsonObject m = message("1", "0");
                m["smsContent"] = text;
                load({ m });
                return cell(0)->contentLabel();
            } },
        { "details' title", "提现通知", QChar(0x6d88),
            detail(
                [](MessageModel& m, const QString& t) { m.smsTitle = t; }, &ZTNotiDetailsViewController::titleLabel) },
        { "details' body", "您的提现", QChar(0x6d88),
            detail([](MessageModel& m, const QString& t) { m.smsContent = t; },
                &ZTNotiDetailsViewController::contonLabel) },
        { "details' date", "2026-01-10", kDigitFiller,
            detail(
                [](MessageModel& m, const QString& t) { m.sendTime = t; }, &ZTNotiDetailsViewController::dateLabel) },
    });
}

TEST_F(MessagesTest, TheHomePagesThirdTabIsTheMessageList)
{
    // The fixture's own screen is dropped, so only the home page's list is live.
    screen.reset();
    auto* home = new ZTCenterViewController;
    MyNavigationViewController navigation(home);
    navigation.resize(320, 568);
    navigation.show();
    auto* list = qobject_cast<ZTMYNotiTableViewController*>(home->vc3());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(server->count("queryMymessage.json"), 0); // nothing before the tab is chosen

    server->setJson("queryMymessage.json", listReply({ message("5", "0"), message("7", "1"), message("9", "0") }));
    // Choosing the third tab starts the load. The badge then shows 2, the unread count among 5, 7
    // and 9.
    home->slideSwitchView()->titleButton(2)->click();
    advance(1000);
    ASSERT_TRUE(waitUntil([&] { return list->messages().size() == 3; }));
    EXPECT_EQ(home->slideSwitchView()->redBtn()->text(), QStringLiteral("2"));

    list->longPressClick();
    ASSERT_TRUE(list->backBarView()->isVisible());
    // The toolbar is parented to the navigation's window, not to the list, and switching to tab 0
    // hides it.
    EXPECT_EQ(list->backBarView()->parentWidget(), navigation.window());
    home->slideSwitchView()->titleButton(0)->click();
    advance(1000);
    EXPECT_FALSE(list->backBarView()->isVisible());

    const QPoint at = list->tableView()->rectForRow(0).center();
    list->tableView()->touchBegan(at, at);
    list->tableView()->touchEnded(at);
    // The tap pushes a details screen for message 5 onto the navigation. Since 5 was unread, the
    // badge drops to 1.
    auto* details = qobject_cast<ZTNotiDetailsViewController*>(navigation.topViewController());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->titleStr(), QStringLiteral("我的消息"));
    EXPECT_EQ(details->model().MessageId, "5");
    EXPECT_EQ(details->contonLabel()->text(), QStringLiteral("内容5"));
    EXPECT_EQ(home->slideSwitchView()->redBtn()->text(), QStringLiteral("1"));
}
