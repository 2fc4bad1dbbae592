/*
 * Drives the credit centre screen against a canned server. Each test loads a queryMyCredit.json
 * reply through the fixture's open(), which builds a fresh CreditCenterViewController in a new
 * navigation stack and waits for requests to settle. stars() and grid() read the screen back as
 * plain strings, so one EXPECT_EQ compares a whole state: stars() gives the five star image names,
 * and grid() gives the twenty count buttons row by row from class 5 down to 1. Tapping a count
 * sends queryReviewInfo.json, and its orders become OrderNoTableViewCell rows. An appeal button in
 * a row hands an encrypted order record to the URL opener, or prompts when that scheme cannot be
 * opened.
 */
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/util/DES3Util.h"
#include "frame/WorkSideHandOver.h"
#include "money/CreditCenterViewController.h"
#include "money/OrderNoTableViewCell.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/NavigationController.h"
#include "platform/ShortText.h"
#include "platform/ToastCenter.h"
#include "platform/UrlOpener.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace
{

const QString kCredit = QStringLiteral("queryMyCredit.json");
const QString kReview = QStringLiteral("queryReviewInfo.json");

// Builds one listCredit row whose four period counts are base, base+1, base+2 and base+3 as
// strings. For example, counts("5", 10) gives 10 11 12 13, which is how each expected grid() row
// is written.
QJsonObject counts(const QString& reviewClass, int base)
{
    return { { "reviewClass", reviewClass }, { "oneMonthNum", QString::number(base) },
        { "threeMonthNum", QString::number(base + 1) }, { "mowYearNum", QString::number(base + 2) },
        { "countNum", QString::number(base + 3) } };
}

// Any rank passed as QJsonValue::Undefined is left out of the reply altogether rather than sent as
// null. This is how the "no ranks" case reaches missing keys.
QByteArray creditReply(
    const QJsonValue& reviewRank, const QJsonValue& serviceRank, const QJsonArray& rows, const char* code = "success")
{
    QJsonObject reply { { "code", code }, { "message", "" }, { "listCredit", rows } };
    if (!reviewRank.isUndefined())
        reply.insert(QStringLiteral("reviewRank"), reviewRank);
    if (!serviceRank.isUndefined())
        reply.insert(QStringLiteral("serviceRank"), serviceRank);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Row i gets id 500+i and order number prefix+i, so reviewReply(4) yields ids 500 to 503 and
// orders GD0 to GD3. The tests read these back from the cells and from the appeal payload.
QByteArray reviewReply(int count, const QString& prefix = QStringLiteral("GD"))
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { "id", QString::number(500 + i) }, { "orderNo", prefix + QString::number(i) } });
    return QJsonDocument(QJsonObject { { "code", "success" }, { "orderList", list } }).toJson(QJsonDocument::Compact);
}

class CreditCentreTest : public AppTest
{
protected:
    // The user, the openable scheme and a four-row review reply are set before any screen exists.
    // The first credit request carries this user id, and the appeal payload carries the name.
    void SetUp() override
    {
        AppTest::SetUp();
        ZTUser user;
        user.userId = "2000001";
        user.firstname = "建国";
        user.lastname = "王";
        UsersTool::sharedUsersTool().setCurrentUserModel(user);
        // Makes the fake opener report this scheme as openable. The appeal test clears the list
        // later to reach the install prompt.
        opener.openable << QStringLiteral("lb.ob.app");
        UrlOpener::setInstance(&opener);
        server->setJson(kReview, reviewReply(4));
    }
    void TearDown() override
    {
        // Answers every alert still open with its first button, so none outlives the test and
        // shows up in the next one.
        for (AlertView* alert : AlertView::openAlerts())
            alert->clickButton(0);
        nav.reset();
        UrlOpener::setInstance(nullptr);
        AppTest::TearDown();
    }
    // The reply is set before the screen is built because showing the screen asks for the record.
    // The old stack is dropped first, so every case starts from a new screen.
    void open(const QByteArray& reply)
    {
        server->setJson(kCredit, reply);
        nav.reset();
        screen = new CreditCenterViewController;
        nav = std::make_unique<NavigationController>(screen);
        // A fixed 320x568 size keeps the layout stable, so the badge geometry checks against
        // QRect(79, 15, width, 13) can hold.
        nav->resize(320, 568);
        nav->show();
        settle();
    }
    // An ASSERT inside a void helper only returns from the helper. The failure is recorded, but
    // the calling test goes on.
    void settle() { ASSERT_TRUE(settleRequests()); }
    QStringList stars() const
    {
        QStringList names;
        for (QLabel* star : screen->reviewRankArray())
            names << star->property("imageName").toString();
        return names;
    }
    // Class 5 is read first, so grid().first() is the five-star row. Each row joins periods 1 to 4
    // with spaces.
    QStringList grid() const
    {
        QStringList rows;
        for (int reviewClass = 5; reviewClass >= 1; --reviewClass) {
            QStringList row;
            for (int period = 1; period <= 4; ++period)
                row << screen->countButton(reviewClass, period)->text();
            rows << row.join(QLatin1Char(' '));
        }
        return rows;
    }
    // qobject_cast yields null for a row without such a cell, so callers that dereference the
    // result rely on the row existing.
    OrderNoTableViewCell* cell(int row) const
    {
        return qobject_cast<OrderNoTableViewCell*>(screen->myTableView()->cellForRow(row));
    }

    FakeUrlOpener opener;
    CreditCenterViewController* screen = nullptr;
    std::unique_ptr<NavigationController> nav;
};

// Gives n lit stars followed by unlit ones, always five in all. For example, lit(2) is two
// xing1.png followed by three xing0.png.
QStringList lit(int n)
{
    QStringList names;
    for (int i = 0; i < 5; ++i)
        names << (i < n ? QStringLiteral("xing1.png") : QStringLiteral("xing0.png"));
    return names;
}

} // namespace

// Each rank sits on one side of a bound. The width steps through 15, 30, 45, 60 and 75 and then
// restarts at 15 with the next name: 150 gives xy5 at 75 and 151 gives xy6 at 15. Ranks above 3100
// stay at xy20, and a negative rank gives an empty name with zero width.
TEST(CreditBadge, FollowsTheTableAtEveryBound)
{
    using Badge = CreditCenterViewController::Badge;
    struct Case {
        qint64 rank;
        Badge badge;
    };
    const Case cases[] = {
        { 0, { "xy1", 15 } },
        { 10, { "xy1", 15 } },
        { 11, { "xy2", 30 } },
        { 50, { "xy3", 45 } },
        { 100, { "xy4", 60 } },
        { 150, { "xy5", 75 } },
        { 151, { "xy6", 15 } },
        { 900, { "xy10", 75 } },
        { 901, { "xy11", 15 } },
        { 2200, { "xy16", 15 } },
        { 2201, { "xy17", 30 } },
        { 3100, { "xy19", 60 } },
        { 3101, { "xy20", 75 } },
        { 100000, { "xy20", 75 } },
        { -1, { "", 0 } },
    };
    for (const Case& c : cases) {
        // Tags any failure with the rank, since every case shares the one assertion below.
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(CreditCenterViewController::badgeFor(c.rank), c.badge);
    }
}

TEST_F(CreditCentreTest, RecordsGiveStarsBadgeAndGrid)
{
    struct Case {
        const char* name;
        QJsonValue reviewRank, serviceRank;
        QJsonArray rows;
        const char* code;
        QStringList stars;
        QString badge;
        int badgeWidth;
        QStringList grid;
    };
    const QStringList zeros(5, QStringLiteral("0 0 0 0"));
    // In "full", the rank "4.8" lights four stars. "numbers" sends JSON numbers, and 7 is held to
    // five stars. In "class twice", the later class-5 row wins and class 6 is ignored. "refused"
    // still shows its ranks even though the code is fail. A missing serviceRank gives xy1, while
    // "-1" gives no badge at all.
    const Case cases[] = {
        { "full", "4.8", "120", { counts("5", 10), counts("4", 20), counts("3", 30), counts("2", 40), counts("1", 50) },
            "success", lit(4), "xy5", 75,
            { "10 11 12 13", "20 21 22 23", "30 31 32 33", "40 41 42 43", "50 51 52 53" } },
        { "numbers", 7, 3101, { counts("1", 1) }, "success", lit(5), "xy20", 75,
            { "0 0 0 0", "0 0 0 0", "0 0 0 0", "0 0 0 0", "1 2 3 4" } },
        { "class twice, unknown class", "1", "11", { counts("5", 1), counts("6", 9), counts("5", 7) }, "success",
            lit(1), "xy2", 30, { "7 8 9 10", "0 0 0 0", "0 0 0 0", "0 0 0 0", "0 0 0 0" } },
        { "no ranks", QJsonValue::Undefined, QJsonValue::Undefined, {}, "success", lit(0), "xy1", 15, zeros },
        { "refused", "5", "2000", {}, "fail", lit(5), "xy16", 15, zeros },
        { "negative", "0", "-1", {}, "success", lit(0), "", 0, zeros },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(creditReply(c.reviewRank, c.serviceRank, c.rows, c.code));
        // The record is asked for with the current user id only.
        EXPECT_EQ(server->last(kCredit).rawQuery, QByteArray("userId=2000001"));
        EXPECT_EQ(stars(), c.stars);
        EXPECT_EQ(screen->serviece()->property("imageName").toString(), c.badge);
        // The badge keeps its left, top and height whatever its width. Zero width goes with an
        // empty name and a null pixmap.
        EXPECT_EQ(screen->serviece()->geometry(), QRect(79, 15, c.badgeWidth, 13));
        EXPECT_EQ(screen->serviece()->pixmap().isNull(), c.badge.isEmpty());
        EXPECT_EQ(grid(), c.grid);
        EXPECT_FALSE(screen->titleView()->isVisible()) << "hidden until a count is tapped";
        EXPECT_FALSE(screen->myTableView()->isVisible());
    }
}

TEST_F(CreditCentreTest, ARefillWithLessLeavesNothingOfTheEarlierRecord)
{
    open(creditReply("5", "3101", { counts("5", 1) }));
    EXPECT_EQ(stars(), lit(5));
    QVariantMap lower { { "reviewRank", "2" }, { "serviceRank", "-5" } };
    // uiconfig can be fed a map directly. A negative serviceRank clears the badge image and width.
    screen->uiconfig(lower);
    EXPECT_EQ(stars(), lit(2));
    EXPECT_TRUE(screen->serviece()->pixmap().isNull());
    EXPECT_EQ(screen->serviece()->width(), 0);
    // An empty map resets the stars to none and the badge to xy1. Because the map has no
    // listCredit, the grid keeps the counts it had.
    screen->uiconfig({});
    EXPECT_EQ(stars(), lit(0));
    EXPECT_EQ(screen->serviece()->property("imageName").toString(), QStringLiteral("xy1"));
    EXPECT_EQ(grid().first(), QStringLiteral("1 2 3 4")) << "a record without rows keeps the counts";
}

// Counts that could not be read claim nothing (no zeros, no stars), the
// toast says why, and showing the screen again reads them; once read, they
// are not read again for being shown.
TEST_F(CreditCentreTest, CountsThatCouldNotBeReadAreReadWhenShownAgain)
{
    // The credit request is dropped with no reply, which is the unreadable case the toast below
    // reports.
    CannedReply dropped;
    dropped.drop = true;
    server->setReply(kCredit, dropped);
    screen = new CreditCenterViewController;
    nav = std::make_unique<NavigationController>(screen);
    nav->resize(320, 568);
    nav->show();
    settle();
    auto shown = [this] {
        QStringList visible;
        for (QLabel* star : screen->reviewRankArray())
            visible << (star->isVisible() ? "star" : "-");
        for (int reviewClass = 5; reviewClass >= 1; --reviewClass)
            for (int period = 1; period <= 4; ++period)
                visible << (screen->countButton(reviewClass, period)->isVisible() ? "count" : "-");
        return visible.join(QLatin1Char(' ')).toStdString();
    };
    // Five stars and twenty counts, all hidden. They are compared as one string so that a failure
    // shows which widget is visible.
    EXPECT_EQ(shown(), QStringList(25, QStringLiteral("-")).join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(screen->serviece()->pixmap().isNull());
    EXPECT_TRUE(ToastCenter::instance().history().contains(QStringLiteral("亲,网络不给力哦！")));

    server->setJson(kCredit, creditReply("2", "11", { counts("5", 10) }));
    // Two hide and show cycles after the failed read raise the request count by exactly one. The
    // first showing reads the record again; the second finds it already read and asks nothing.
    const int asked = server->count(kCredit);
    for (int showing = 0; showing < 2; ++showing) {
        nav->hide();
        nav->show();
        settle();
        EXPECT_EQ(server->count(kCredit), asked + 1) << "showing " << showing;
    }
    EXPECT_EQ(shown(),
        (QStringList(5, QStringLiteral("star")) + QStringList(20, QStringLiteral("count"))).join(' ').toStdString());
    EXPECT_EQ(stars(), lit(2));
    EXPECT_EQ(grid().first(), QStringLiteral("10 11 12 13"));
    EXPECT_EQ(screen->serviece()->property("imageName").toString(), QStringLiteral("xy2"));
}

TEST_F(CreditCentreTest, EveryCountAsksItsReviewedOrdersUnderItsHeading)
{
    // Each class row has its own base, so every one of the twenty buttons carries a different
    // count.
    open(creditReply(
        "3", "50", { counts("5", 10), counts("4", 20), counts("3", 30), counts("2", 40), counts("1", 50) }));
    const QStringList words { "一星评价", "二星评价", "三星评价", "四星评价", "五星评价" };
    const QStringList phrases { "近一个月的", "近两个月的", "近一年的", "累计的" };
    // Period 4 sends an empty reciewTime. The key spellings reciewClass and reciewTime are exactly
    // what the server receives.
    const QStringList times { "30", "60", "365", "" };
    for (int reviewClass = 5; reviewClass >= 1; --reviewClass) {
        for (int period = 1; period <= 4; ++period) {
            SCOPED_TRACE(reviewClass * 10 + period);
            QPushButton* button
                = findWidget<QPushButton>(screen, QStringLiteral("btn%1%2").arg(reviewClass).arg(period));
            // A button's tag is its class times ten plus its period, so btn52 has tag 52.
            EXPECT_EQ(button->property("tag").toInt(), reviewClass * 10 + period);
            button->click();
            // The heading changes on the tap itself, before the request settles.
            EXPECT_EQ(screen->messageLabel()->text(), phrases.at(period - 1) + words.at(reviewClass - 1));
            settle();
            // The expected totalCount is the count shown on that button. Class 5, period 1 gives
            // (6-5)*10+0 = 10, and class 1, period 4 gives 50+3 = 53, matching counts(class,
            // base).
            const QString count = QString::number((6 - reviewClass) * 10 + period - 1);
            EXPECT_EQ(QString::fromUtf8(server->last(kReview).rawQuery),
                QStringLiteral("userId=2000001&reciewClass=%1&reciewTime=%2&pageSize=10&page=1&totalCount=%3")
                    .arg(reviewClass)
                    .arg(times.at(period - 1), count));
        }
    }
    EXPECT_TRUE(screen->titleView()->isVisible());
    EXPECT_TRUE(screen->myTableView()->isVisible());
    EXPECT_EQ(screen->messageLabel()->text(), QStringLiteral("累计的一星评价"));
    const QColor messageInk = inkColour(screen->messageLabel());
    EXPECT_TRUE(nearColour(messageInk, QColor(79, 143, 194))) << messageInk.name().toStdString();
    // These are the four rows from the SetUp review reply, each 40 pixels high. A cell's appeal
    // button tag is 1000 plus its row, so row 2 has 1002.
    EXPECT_EQ(screen->myTableView()->numberOfRows(), 4);
    EXPECT_EQ(screen->myTableView()->rectForRow(0).height(), 40);
    EXPECT_EQ(cell(2)->orderNoLabel()->text(), QStringLiteral("GD2"));
    EXPECT_EQ(cell(2)->btn()->property("tag").toInt(), 1002);

    // A refused reply lists nothing.
    server->setJson(kReview, QByteArray(R"({"code":"fail","message":"查询失败"})"));
    findWidget<QPushButton>(screen, "btn51")->click();
    settle();
    EXPECT_EQ(screen->myTableView()->numberOfRows(), 0);
    EXPECT_EQ(screen->messageLabel()->text(), QStringLiteral("近一个月的五星评价"));
}

// A count too long for its button shows its start there; a tap sends the
// server's count as it came.
TEST_F(CreditCentreTest, ATapSendsTheServersCountWhateverItsButtonShows)
{
    // A 30-digit count and a non-numeric count both overflow their buttons and end in an ellipsis,
    // yet totalCount carries the full text. The count "2" fits and is not cut.
    const QString digits = QStringLiteral("1234567890").repeated(3);
    const QString words = QStringLiteral("很多条评价");
    QJsonObject row = counts("4", 1);
    row.insert("oneMonthNum", digits);
    row.insert("countNum", words);
    open(creditReply("3", "50", { row }));
    const struct {
        int period;
        QString count;
        bool cut;
    } cases[] = { { 1, digits, true }, { 4, words, true }, { 2, "2", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count.toStdString());
        QPushButton* button = findWidget<QPushButton>(screen, QStringLiteral("btn4%1").arg(c.period));
        EXPECT_EQ(button->text().endsWith(QChar(ShortText::kEllipsis)), c.cut) << button->text().toStdString();
        button->click();
        settle();
        EXPECT_EQ(server->last(kReview).queryValue("totalCount"), c.count);
    }
    // A refill's counts are the ones sent.
    row.insert("oneMonthNum", "7");
    // Reopening with a changed oneMonthNum must send 7, not the 30 digits held from the earlier
    // screen.
    open(creditReply("3", "50", { row }));
    findWidget<QPushButton>(screen, "btn41")->click();
    settle();
    EXPECT_EQ(server->last(kReview).queryValue("totalCount"), QStringLiteral("7"));
}

TEST_F(CreditCentreTest, AnAppealHandsOverTheOrderOfItsRow)
{
    open(creditReply("3", "50", { counts("5", 1) }));
    findWidget<QPushButton>(screen, "btn52")->click();
    settle();
    // The four orders from the review reply, so cell(3) below is order id 503.
    ASSERT_EQ(screen->reviewArray().size(), 4);

    cell(3)->btn()->click();
    ASSERT_EQ(opener.opened.size(), 1);
    QString text = opener.opened.first();
    ASSERT_TRUE(text.startsWith(QStringLiteral("lb.ob.app://")));
    text = text.mid(12).replace(QLatin1Char('&'), QLatin1Char('/'));
    const auto json = DES3Util::decrypt(text);
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(QJsonDocument::fromJson(json->toUtf8()).object(),
        (QJsonObject {
            { "type", "3" }, { "order_code", "503" }, { "user_id", "2000001" }, { "user_name", "建国王" } }));

    // A tap that arrives after a shorter list came hands nothing over.
    server->setJson(kReview, reviewReply(2, QStringLiteral("NEW")));
    findWidget<QPushButton>(screen, "btn53")->click();
    settle();
    // This button's tag points at row 3, which is past the two-row list now shown, so the click
    // must open nothing.
    QPushButton late;
    late.setProperty("tag", 1003);
    screen->shenSuClick(&late);
    EXPECT_EQ(opener.opened.size(), 1);

    // Without the work-side app: the prompt, whose "确定" opens the store page.
    opener.openable.clear();
    cell(1)->btn()->click();
    AlertView* prompt = AlertView::lastOpenAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->tag(), 123);
    // Button 1 opens the workSideStorePage from AppSettings.
    prompt->clickButton(1);
    EXPECT_EQ(opener.opened.last(), AppSettings::instance().workSideStorePage);
}
