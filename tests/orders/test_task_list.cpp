/*
 * Tests of the task list screen, which loads only on a "kTaskRequest" notice and posts
 * "taskChangeNum" counts. The tests also cover row texts, cancelling a task and handing a task
 * over. Cancelling goes through a long press and a reason pop-up with length rules, then a confirm
 * question, the request, a result alert and a call offer. Handing over opens an encrypted app
 * link. A last test checks that a late avatar cannot land on a refilled row. SetUp signs in,
 * records each posting of the two notices in posted as "name object", and shows the screen. load()
 * serves one page, posts the notice, settles and clears posted, so a test sees only what it caused
 * after loading.
 */
#include "foundation/model/UsersTool.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/util/DES3Util.h"
#include "foundation/widgets/TLShenSuView.h"
#include "orders/TaskCell.h"
#include "orders/ZTTaskTableViewController.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/ImageLoader.h"
#include "platform/NotificationCenter.h"
#include "platform/ToastCenter.h"
#include "platform/UrlOpener.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace OrdersTest;

namespace
{

const QString kTaskList = QStringLiteral("queryOrder.json");
const QString kCancel = QStringLiteral("grabOrder.json");
// 20 characters with "&", "=", spaces and Chinese.
const QString kReason = QStringLiteral("车主 已自行 & 修好=不需要 去查勘了");

class TaskListTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // 20 characters is the shortest reason accepted, so kReason is exactly on the edge.
        ASSERT_EQ(kReason.size(), 20);
        signIn();
        for (const char* name : { "kTaskRequest", "taskChangeNum" }) {
            NotificationCenter::defaultCenter().addObserver(
                &listener, QLatin1String(name), [this, name](const QVariant& object) {
                    // A notice posted without an object records as the name followed by a single
                    // space, as in "kTaskRequest ".
                    posted << QLatin1String(name) + QLatin1Char(' ') + object.toString();
                });
        }
        screen = std::make_unique<ZTTaskTableViewController>();
        screen->resize(320, 500);
        screen->show();
    }
    void closeScreens() override { screen.reset(); }
    // The home page's first showing of the tab.
    void load(const QList<QJsonObject>& rows, int pageCount = 1)
    {
        server->setJson(kTaskList, page(rows, pageCount));
        NotificationCenter::defaultCenter().post(QStringLiteral("kTaskRequest"));
        settle();
        posted.clear();
    }
    TaskCell* cell(int row) const { return qobject_cast<TaskCell*>(screen->tableView()->cellForRow(row)); }
    // Presses the row, lets the long-press time pass, then releases, which opens the reason
    // pop-up; the pop-up is returned.
    TLShenSuView* longPress(int row)
    {
        QWidget* pressed = pressRow(screen->tableView(), row);
        advance(TableView::kLongPressMs);
        touch(pressed, QEvent::MouseButtonRelease, pressed->mapToGlobal(QPoint(5, 5)));
        return screen->tlalertView();
    }
    void typeAndConfirm(const QString& reason)
    {
        screen->tlalertView()->textField()->setPlainText(reason);
        screen->tlalertView()->sureBtn()->click();
    }
    // Long press, a valid reason, "确定" on the question, and the reply.
    void cancel(int row, const QString& reason = kReason)
    {
        longPress(row);
        typeAndConfirm(reason);
        // Answers the confirm question with button 1, the one that goes ahead.
        answer(ZTTaskTableViewController::kConfirmTag, 1);
    }

    QObject listener;
    QStringList posted;
    std::unique_ptr<ZTTaskTableViewController> screen;
};

} // namespace

TEST_F(TaskListTest, LoadsOnlyWhenAskedAndCountsSentBackTasks)
{
    settle();
    EXPECT_EQ(server->count(kTaskList), 0) << "nothing is loaded with the screen";

    // A page count of 2 keeps the footer, so the pull-up below can ask for page 2.
    load({ order("1", "06"), order("2", "04"), order("3", "06"), order("4", "08") }, 2);
    EXPECT_EQ(server->last(kTaskList).rawQuery, QByteArray("userId=2000001&orderType=1&pageSize=20&page=1"));
    EXPECT_EQ(screen->tableView()->numberOfRows(), 4);
    EXPECT_EQ(screen->tableView()->rectForRow(0).height(), 91);

    // Page 2 adds rows but no count.
    server->setJson(kTaskList, page({ order("5", "06") }, 2));
    pullUp(screen->tableView());
    settle();
    EXPECT_EQ(server->last(kTaskList).rawQuery, QByteArray("userId=2000001&orderType=1&pageSize=20&page=2"));
    EXPECT_EQ(screen->tableView()->numberOfRows(), 5);
    EXPECT_TRUE(posted.isEmpty());

    server->setJson(kTaskList, page({ order("1", "06"), order("3", "06"), order("4", "08") }, 1));
    pullDown(screen->tableView());
    settle();
    // A pull-down reloads page 1 and, unlike page 2, posts a count.
    EXPECT_EQ(posted, QStringList { "taskChangeNum 3" });
    posted.clear();

    server->setJson(kTaskList, page({}, 0));
    NotificationCenter::defaultCenter().post(QStringLiteral("kTaskRequest"));
    settle();
    // The first entry is the test's own notice; the screen then posts a count of 0 for the empty
    // page.
    EXPECT_EQ(posted, (QStringList { "kTaskRequest ", "taskChangeNum 0" }));
    EXPECT_TRUE(screen->isShowingNoData());
    EXPECT_EQ(findWidget<QLabel>(screen.get(), "noDataLabel")->text(),
        QStringLiteral("您还没有作业任务,去抢单页面刷新试试,也许会有任务哦！"));
}

TEST_F(TaskListTest, ARepeatWhileLoadingKeepsTheRowsAndTheCount)
{
    load({ order("1", "06") });
    server->hold(kTaskList);
    // The second notice arrives while the first read is held. It sends no request and does not
    // change the rows.
    NotificationCenter::defaultCenter().post(QStringLiteral("kTaskRequest"));
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    NotificationCenter::defaultCenter().post(QStringLiteral("kTaskRequest")); // answered at once, without a result
    EXPECT_EQ(screen->tableView()->numberOfRows(), 1);
    EXPECT_EQ(posted, (QStringList { "kTaskRequest ", "kTaskRequest " }));

    server->setJson(kTaskList, page({ order("1", "08"), order("2", "06") }, 1));
    server->releaseHeld();
    settle();
    EXPECT_EQ(posted.last(), QStringLiteral("taskChangeNum 1")) << "the held reply (one row) still landed";
    // Two reads in all: the first load and the held one.
    EXPECT_EQ(server->count(kTaskList), 2);
}

TEST_F(TaskListTest, RowsShowStatePlateAndTime)
{
    QJsonObject noPlate = order("1", "06");
    // An empty plate shows a fixed placeholder, and an unknown state ("99") leaves the state label
    // empty.
    noPlate.insert(QStringLiteral("carNo"), QStringLiteral(""));
    noPlate.insert(QStringLiteral("subjectName"), QStringLiteral("京"));
    QJsonObject unknown = order("2", "99");
    load({ noPlate, unknown });
    EXPECT_EQ(cell(0)->chepai()->text(), QStringLiteral("暂无"));
    EXPECT_EQ(cell(0)->dealStaLabel()->text(), QStringLiteral("初审退回"));
    EXPECT_EQ(cell(0)->sendTimeLabel()->text(), QStringLiteral("2014-09-01 08:30:00")) << "shown whole";
    EXPECT_EQ(cell(0)->subjectNameLabel()->text(), QStringLiteral("京"));
    EXPECT_EQ(cell(1)->chepai()->text(), QStringLiteral("京A12345"));
    EXPECT_EQ(cell(1)->subjectNameLabel()->text(), QStringLiteral("京A"));
    EXPECT_EQ(cell(1)->dealStaLabel()->text(), QString());

    // Refilled in place: an unknown state does not keep the label of the order shown before.
    load({ unknown, noPlate });
    EXPECT_EQ(cell(0)->dealStaLabel()->text(), QString());
    EXPECT_EQ(cell(1)->dealStaLabel()->text(), QStringLiteral("初审退回"));
}

TEST_F(TaskListTest, TheReasonMustHaveTwentyToFiveHundredCharacters)
{
    load({ order("1", "04") });
    TLShenSuView* popup = longPress(0);
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(popup->titleLabel()->text(), QStringLiteral("撤单原因"));
    EXPECT_TRUE(popup->textField()->toPlainText().isEmpty());

    struct Case {
        int length;
        const char* toast; // null: accepted
        const char* unit = "字";
    };
    // Lengths count what a person sees: an emoji (two UTF-16 units) or a
    // letter with a combining mark is one character.
    const Case cases[] = { { 0, "撤单原因不能为空,且不能小于20字" }, { 19, "撤单原因不能为空,且不能小于20字" },
        { 501, "撤单原因不能大于500字" }, { 500, nullptr }, { 20, nullptr },
        { 19, "撤单原因不能为空,且不能小于20字", "\xF0\x9F\x98\x80" }, { 500, nullptr, "\xF0\x9F\x98\x80" },
        { 501, "撤单原因不能大于500字", "e\xCC\x81" }, { 20, nullptr, "e\xCC\x81" } };
    // Each round opens the pop-up again with a fresh long press; popup is the same pop-up object
    // returned on the first press.
    for (const Case& c : cases) {
        ToastCenter::instance().clearHistory();
        longPress(0);
        typeAndConfirm(QString::fromUtf8(c.unit).repeated(c.length));
        if (c.toast) {
            EXPECT_EQ(ToastCenter::instance().history(), QStringList { QString::fromUtf8(c.toast) }) << c.length;
            EXPECT_TRUE(popup->isShown()) << "stays open";
            EXPECT_EQ(AlertView::lastOpenAlert(), nullptr);
        } else {
            AlertView* question = AlertView::lastOpenAlert();
            ASSERT_NE(question, nullptr) << c.length;
            // Tag 1000 marks the confirm question.
            EXPECT_EQ(question->tag(), 1000);
            EXPECT_EQ(question->titleLabel()->text(), QStringLiteral("提示"));
            EXPECT_EQ(
                question->messageLabel()->text(), QStringLiteral("是否确认取消任务，取消后，您将不能获得任何报酬！"));
            // A second after confirming, the reason pop-up has closed.
            advance(1000);
            EXPECT_FALSE(popup->isShown()) << "dismissed";
            question->clickButton(0); // "取消": nothing is sent
        }
    }
    settle();
    EXPECT_EQ(server->count(kCancel), 0);
}

TEST_F(TaskListTest, ACancellationSendsTheReasonAndOffersTheCall)
{
    QJsonObject o = order("100198", "04");
    o.insert(QStringLiteral("linkTel"), QStringLiteral("+86 136-2222-3333"));
    load({ order("x", "04"), o });
    server->setJson(kCancel, codeReply("success", "撤单成功"));
    cancel(1);

    ASSERT_EQ(server->count(kCancel), 1);
    const RecordedRequest sent = server->last(kCancel);
    // The reason is percent-encoded and sent last, so its "&", "=" and spaces stay inside one
    // query value instead of splitting it.
    EXPECT_EQ(sent.rawQuery,
        QByteArray("userId=2000001&orderId=100198&orderFlag=03&buyerUserId=3000012&reapMoney=160.00&reason=")
            + QUrl::toPercentEncoding(kReason));
    EXPECT_EQ(sent.queryValue(QStringLiteral("reason")), kReason);
    EXPECT_TRUE(sent.rawQuery.contains("%26") && sent.rawQuery.contains("%3D") && sent.rawQuery.contains("%20"));
    EXPECT_TRUE(posted.contains(QStringLiteral("kTaskRequest ")));
    EXPECT_EQ(screen->phoneNo(), QStringLiteral("+86 136-2222-3333"));

    AlertView* result = AlertView::lastOpenAlert();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->tag(), 2000);
    EXPECT_EQ(result->messageLabel()->text(), QStringLiteral("撤单成功"));
    EXPECT_EQ(result->button(1), nullptr) << "one button";
    result->clickButton(0);
    AlertView* call = AlertView::lastOpenAlert();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->tag(), 3000);
    EXPECT_EQ(call->messageLabel()->text(), QStringLiteral("是否立即致电委托人"));
    call->clickButton(1);
    // The dial link drops the spaces and keeps the dashes: "+86 136-2222-3333" becomes
    // "tel:+86136-2222-3333".
    EXPECT_EQ(opener.opened, QStringList { "tel:+86136-2222-3333" });
}

TEST_F(TaskListTest, DecliningTheCallPlacesNone)
{
    load({ order("1", "04") });
    server->setJson(kCancel, codeReply("success", "撤单成功"));
    cancel(0);
    // The first click closes the result alert, and the second declines the call question that
    // follows.
    AlertView::lastOpenAlert()->clickButton(0);
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    AlertView::lastOpenAlert()->clickButton(0);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(TaskListTest, ARefusedCancellationReloadsAndOffersNoCall)
{
    load({ order("1", "04") });
    const int loads = server->count(kTaskList);
    server->setJson(kCancel, codeReply("fail", ""));
    cancel(0);
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { "亲,网络不给力哦" });
    EXPECT_EQ(AlertView::lastOpenAlert(), nullptr);
    // A refused cancellation reloads the list once.
    EXPECT_EQ(server->count(kTaskList), loads + 1);
}

TEST_F(TaskListTest, TheCancellationActsOnTheOrderPressedEvenAfterAReload)
{
    load({ order("a", "04"), order("b", "04"), order("c", "04") });
    longPress(2);
    // The pop-up stays open while the list is replaced by a single order "z".
    load({ order("z", "04") }); // the list changes under the open pop-up
    server->setJson(kCancel, codeReply("success", "撤单成功"));
    typeAndConfirm(kReason);
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    AlertView::lastOpenAlert()->clickButton(1);
    settle();
    // The request still names "c", the order pressed before the reload.
    EXPECT_EQ(server->last(kCancel).queryValue(QStringLiteral("orderId")), QStringLiteral("c"));
}

TEST_F(TaskListTest, ATapHandsTheTaskOver)
{
    QJsonObject noCase = order("2", "04");
    noCase.remove(QStringLiteral("caseNo"));
    load({ order("1", "05"), noCase });
    tapRow(screen->tableView(), 0);
    ASSERT_EQ(opener.opened.size(), 1);
    QString text = opener.opened.first();
    ASSERT_TRUE(text.startsWith(QStringLiteral("lb.ob.app://")));
    text = text.mid(12).replace(QLatin1Char('&'), QLatin1Char('/'));
    const auto json = DES3Util::decrypt(text);
    ASSERT_TRUE(json.has_value());
    const QJsonObject record = QJsonDocument::fromJson(json->toUtf8()).object();
    EXPECT_EQ(record.value(QStringLiteral("report_no")), QStringLiteral("RDAA1"));
    EXPECT_EQ(record.value(QStringLiteral("case_state")), QStringLiteral("05"));
    EXPECT_EQ(record.value(QStringLiteral("user_id")), QStringLiteral("2000001"));

    tapRow(screen->tableView(), 1);
    // A task without caseNo opens no link and only shows a toast.
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { "未生成报案信息" });

    // With nothing openable, the tap asks through an alert tagged 123 instead; button 1 opens the
    // store page from the settings.
    opener.openable.clear();
    tapRow(screen->tableView(), 0);
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    EXPECT_EQ(AlertView::lastOpenAlert()->tag(), 123);
    AlertView::lastOpenAlert()->clickButton(1);
    EXPECT_EQ(opener.opened.last(), AppSettings::instance().workSideStorePage);
}

TEST_F(TaskListTest, ARefilledRowNeverTakesTheEarlierOrdersLateAvatar)
{
    ImageLoader::instance().clearMemoryCache();
    // Avatars for user "slow" are red and held on the server, while all others come back blue at
    // once.
    server->setHandler(QStringLiteral("DownPicServet"), [](const RecordedRequest& r) {
        const bool slow = r.queryValue(QStringLiteral("userId")) == QStringLiteral("slow");
        CannedReply reply;
        reply.body = pngBytes(slow ? Qt::red : Qt::blue);
        reply.contentType = "image/png";
        reply.hold = slow;
        return reply;
    });
    TaskCell row;
    GrabModel first;
    first.buyerUserId = "slow";
    ZTTaskTableViewController::fillData(first, &row);
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    GrabModel second;
    second.buyerUserId = "fast";
    ZTTaskTableViewController::fillData(second, &row);
    // The second fill shows blue before the first, held, picture has arrived.
    ASSERT_TRUE(waitUntil([&] { return ImageLoader::labelImage(row.iconImageView()).pixelColor(0, 0) == Qt::blue; }));
    // A second view waiting for the same picture tells when it has arrived.
    QLabel probe;
    // The probe asks for the slow user's picture too, so its turning red shows the held reply has
    // landed. The row must still be blue then.
    ImageLoader::instance().showOnLabel(
        &probe, PictureAddress::url(first.buyerUserId.text(), PictureAddress::kIcon), QImage(), true);
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return ImageLoader::labelImage(&probe).pixelColor(0, 0) == Qt::red; }));
    EXPECT_EQ(ImageLoader::labelImage(row.iconImageView()).pixelColor(0, 0), QColor(Qt::blue));
}
