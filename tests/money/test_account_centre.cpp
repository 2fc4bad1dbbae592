/*
 * Drives the account centre screen against a fake queryMyAccount.json endpoint that answers each
 * month from the summaries and trades tables. On appearing, the screen asks for months 0 to 3 one
 * after another. Its chain's thisMouth reads 2 once month 0 has answered and 5 once all four have.
 * Waits combine the request count with settled(), which asks the HTTP manager whether any month's
 * URL is still pending. holdMonth lets one month's reply be held, to test a second appearance in
 * the middle of a chain.
 */
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/widgets/myTextFiledView.h"
#include "money/AccountCashController.h"
#include "money/AccountTableViewCell.h"
#include "money/AccoutCenterTableViewController.h"
#include "money/TradeDetailsViewController.h"
#include "money/YinHangCardViewController.h"
#include "platform/NavigationController.h"
#include "platform/ToastCenter.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace
{

// Builds one trade as the server lists it. The sequence and note are fixed, and the time defaults
// to a full timestamp.
QJsonObject trade(const QString& balanceType, const QString& money, const QString& type, const QString& stat,
    const QString& time = QStringLiteral("2015-03-21 14:05:33"))
{
    return { { "balanceType", balanceType }, { "tradeMoney", money }, { "tradeType", type }, { "tradeStat", stat },
        { "tradeTime", time }, { "tradeSeq", "201503210001" }, { "note", "备注" } };
}

class AccountCentreTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ZTUser user;
        user.userId = "42";
        UsersTool::sharedUsersTool().setCurrentUserModel(user);
        // Month m: a summary whose income is m + 0.5, two trades in month 0.
        summaries = { QJsonObject { { "userMoney", "1234.5" }, { "bondMoney", "500" }, { "income", "0.5" },
                          { "expend", "30" }, { "bankChkStat", "1" }, { "availableMoney", "1000" } },
            QJsonObject { { "income", "-0.25" } }, QJsonObject {}, QJsonObject { { "income", "12" } } };
        // Month 0 has two trades, month 1 none, and months 2 and 3 one each. Month 2's trade has
        // an unknown type and state, and a time cut to year and month.
        trades = { QJsonArray { trade("+", "12.5", "10", "1"), trade("-", "30", "2", "0") }, QJsonArray {},
            QJsonArray { trade("+", "1", "16", "3", "2015-03") }, QJsonArray { trade("-", "2", "13", "2") } };
        // Answers each request by its month parameter. QList::value gives an empty summary or list
        // for a month beyond the tables.
        server->setHandler("queryMyAccount.json", [this](const RecordedRequest& r) {
            const int month = r.queryValue("month").toInt();
            CannedReply reply = CannedReply::json(QJsonDocument(
                QJsonObject { { "myAccount", summaries.value(month) },
                    { "list", trades.value(month) } }).toJson(QJsonDocument::Compact));
            // Only holdMonth's reply is held; the default of -1 holds none.
            reply.hold = holdMonth == month;
            return reply;
        });
        screen = new AccoutCenterTableViewController;
        nav = std::make_unique<NavigationController>(screen);
        nav->resize(320, 568);
    }
    void TearDown() override
    {
        // Releases any held reply before the navigation and screen go, so no request is left
        // waiting at teardown.
        server->releaseHeld();
        nav.reset();
        AppTest::TearDown();
    }

    int requests() const { return server->count("queryMyAccount.json"); }
    bool settled() const
    {
        // True only when none of the four month URLs is pending in the manager.
        for (int m = 0; m < 4; ++m)
            if (QFHttpManager::sharedManager().isPending(url(m)))
                return false;
        return true;
    }
    QString url(int month) const
    {
        // Must match the sent URL text exactly, parameter order included, since it is passed to
        // isPending. userId=42 comes from SetUp's user.
        return server->serviceRoot()
            + QStringLiteral(
                "nonsec_rest/ztAppService/queryMyAccount.json?userId=42&month=%1&pageSize=100000000&page=1")
                  .arg(month);
    }
    // requestCount counts every month request since setup, so a second chain waits for 8.
    void waitForChain(int requestCount)
    {
        ASSERT_TRUE(waitUntil([&] { return requests() >= requestCount && settled(); }));
    }
    QLabel* headerLabel(int section, const char* name) const
    {
        // Finds a named label inside a section's header row, or null if that row has no cell.
        QWidget* header = screen->tableView()->cellForRow(screen->headerRow(section));
        return header ? header->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    }
    QStringList months() const
    {
        QStringList out;
        for (const RecordedRequest& r : server->requestsFor("queryMyAccount.json"))
            out << r.queryValue("month");
        return out;
    }

    QList<QJsonObject> summaries;
    QList<QJsonArray> trades;
    int holdMonth = -1;
    AccoutCenterTableViewController* screen = nullptr;
    std::unique_ptr<NavigationController> nav;
};

} // namespace

TEST_F(AccountCentreTest, FourMonthsOneAfterAnotherFillTheBandAndTheSections)
{
    EXPECT_EQ(screen->tableView()->numberOfRows(), 1); // this month's header, before any reply
    nav->show();
    waitForChain(4);
    EXPECT_EQ(months(), (QStringList { "0", "1", "2", "3" }));
    const RecordedRequest first = server->requestsFor("queryMyAccount.json").first();
    EXPECT_EQ(first.queryValue("userId"), "42");
    EXPECT_EQ(first.queryValue("pageSize"), "100000000");
    EXPECT_EQ(first.queryValue("page"), "1");
    EXPECT_EQ(screen->chain().thisMouth(), 5);

    EXPECT_EQ(screen->bondMoneyLabel()->text(), QStringLiteral("500.00元"));
    // 1234.5 is split at the point: 1234. goes in the large label, and 50元 goes in the smaller
    // one, 5 points to its right.
    EXPECT_EQ(screen->userMoneyLabel()->text(), QStringLiteral("1234."));
    EXPECT_EQ(screen->sLab()->text(), QStringLiteral("50元"));
    EXPECT_EQ(screen->userMoneyLabel()->pos(), QPoint(90, 44));
    EXPECT_EQ(screen->sLab()->x(), screen->userMoneyLabel()->geometry().right() + 1 + 5);

    // The manual clock is in January.
    QStringList titles;
    for (int s = 0; s < 4; ++s)
        titles << headerLabel(s, "monthLabel")->text();
    EXPECT_EQ(titles, (QStringList { "本月", "12月", "11月", "10月" }));
    // Incomes show with two decimals: 0.5 as 0.50, -0.25 unchanged, and a missing field as 0.00.
    EXPECT_EQ(headerLabel(0, "incomeLabel")->text(), QStringLiteral("0.50"));
    EXPECT_EQ(headerLabel(0, "expendLabel")->text(), QStringLiteral("30.00"));
    EXPECT_EQ(headerLabel(1, "incomeLabel")->text(), QStringLiteral("-0.25"));
    EXPECT_EQ(headerLabel(2, "incomeLabel")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(headerLabel(2, "expendLabel")->text(), QStringLiteral("0.00"));
    // 4 headers, 2 + 0 + 1 + 1 trades.
    EXPECT_EQ(screen->tableView()->numberOfRows(), 8);
    // Header rows are 40 high and trade rows 44.
    EXPECT_EQ(screen->tableView()->rectForRow(0).height(), 40);
    EXPECT_EQ(screen->tableView()->rectForRow(1).height(), 44);
}

TEST_F(AccountCentreTest, TradeRowsWriteTypeMoneyStateAndTime)
{
    nav->show();
    waitForChain(4);
    // Null unless the row holds a trade cell.
    auto row = [&](int r) { return qobject_cast<AccountTableViewCell*>(screen->tableView()->cellForRow(r)); };
    ASSERT_NE(row(1), nullptr);
    EXPECT_EQ(row(1)->tradeType()->text(), QStringLiteral("公估服务收入"));
    // Income carries a plus sign, so 12.5 shows as +12.50; the expense of 30 shows as 30.00, with
    // no minus.
    EXPECT_EQ(row(1)->tradeMoneyLabel()->text(), QStringLiteral("+12.50"));
    EXPECT_EQ(row(1)->tradeStat()->text(), QStringLiteral("交易完成"));
    EXPECT_EQ(row(1)->sendTimeLabel()->text(), QStringLiteral("21日 14:05"));
    EXPECT_EQ(row(2)->tradeMoneyLabel()->text(), QStringLiteral("30.00"));
    // Expenses in blue, income in orange, as painted.
    const QColor blue = QColor::fromRgbF(0.31f, 0.56f, 0.76f);
    const QColor orange = QColor::fromRgbF(0.97f, 0.33f, 0.14f);
    auto moneyInk = [&](int r) { return inkColour(row(r)->tradeMoneyLabel()); };
    EXPECT_TRUE(nearColour(moneyInk(2), blue)) << moneyInk(2).name().toStdString();
    EXPECT_TRUE(nearColour(moneyInk(1), orange)) << moneyInk(1).name().toStdString();
    EXPECT_EQ(row(2)->tradeStat()->text(), QStringLiteral("交易中"));
    // Section 2's trade: unknown type and state keep the row as laid out; a short time shows as it is.
    const int unknown = screen->headerRow(2) + 1;
    EXPECT_EQ(row(unknown)->tradeType()->text(), QString());
    EXPECT_EQ(row(unknown)->tradeStat()->text(), QString());
    EXPECT_EQ(row(unknown)->sendTimeLabel()->text(), QStringLiteral("2015-03"));
}

TEST_F(AccountCentreTest, FoldingSurvivesLeavingAndComingBack)
{
    nav->show();
    waitForChain(4);
    // viewTap(1000 + s) toggles section s. Folding section 3 hides its one trade, taking the rows
    // from 8 to 7.
    screen->viewTap(1003);
    EXPECT_FALSE(screen->isSectionOpen(3));
    EXPECT_EQ(screen->tableView()->numberOfRows(), 7);
    // A tap on a header row folds it too.
    const int header0 = screen->headerRow(0);
    const QPoint at = screen->tableView()->rectForRow(header0).center();
    screen->tableView()->touchBegan(at, at);
    screen->tableView()->touchEnded(at);
    EXPECT_FALSE(screen->isSectionOpen(0));
    // Folding section 0 hides its two trades, leaving 5 rows.
    EXPECT_EQ(screen->tableView()->numberOfRows(), 5);

    // Away to the trade details and back: the chain runs again, folds stay.
    screen->viewTap(1000);
    advance(QFHttpManager::kRemoveAfterReplyMs);
    const QPoint tradeAt = screen->tableView()->rectForRow(1).center();
    screen->tableView()->touchBegan(tradeAt, tradeAt);
    screen->tableView()->touchEnded(tradeAt);
    auto* details = qobject_cast<TradeDetailsViewController*>(nav->topViewController());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->titleStr(), QStringLiteral("交易详情"));
    EXPECT_EQ(details->typeLabel()->text(), QStringLiteral("收入"));
    // Popping back shows the screen again, which runs a second chain of four requests.
    nav->popViewController();
    waitForChain(8);
    EXPECT_TRUE(screen->isSectionOpen(0));
    EXPECT_FALSE(screen->isSectionOpen(3));
    screen->viewTap(1003);
    // Toggling section 3 opens it again, restoring 8 rows.
    EXPECT_EQ(screen->tableView()->numberOfRows(), 8);
}

TEST_F(AccountCentreTest, TheChainSurvivesASecondAppearanceMidChain)
{
    // Month 1's reply is held, so the chain stops after month 0 with thisMouth at 2.
    holdMonth = 1;
    nav->show();
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    EXPECT_EQ(screen->chain().thisMouth(), 2);
    // Shown again at once, while month 1 is in flight and month 0's reply is
    // still in the manager's tables: that reply serves the new chain at once.
    screen->viewWillAppear();
    EXPECT_EQ(screen->chain().thisMouth(), 2);
    EXPECT_EQ(months(), (QStringList { "0", "1" }));
    server->releaseHeld();
    waitForChain(4);
    ASSERT_TRUE(waitUntil([&] { return screen->chain().thisMouth() == 5; }));
    // Month 1 was asked once: the new chain took over the request in flight.
    EXPECT_EQ(months().count("1"), 1);
    // Every one of the four slots ends up with a summary. Month 3's income of 12 shows that the
    // last reply reached its slot.
    for (int m = 0; m < 4; ++m)
        EXPECT_TRUE(screen->slot(m).model.has_value()) << m;
    EXPECT_EQ(screen->slot(3).model->income, "12");
}

TEST_F(AccountCentreTest, AFailReplyIsFiledAndTheChainGoesOn)
{
    // Every month answers with a fail code.
    server->setHandler("queryMyAccount.json",
        [](const RecordedRequest&) { return CannedReply::json(R"({"code":"fail","message":"账户异常"})"); });
    nav->show();
    waitForChain(4);
    EXPECT_EQ(screen->chain().thisMouth(), 5);
    // With no summary, the balance shows as 0. and 00元.
    EXPECT_EQ(screen->userMoneyLabel()->text(), QStringLiteral("0."));
    EXPECT_EQ(screen->sLab()->text(), QStringLiteral("00元"));
    EXPECT_EQ(headerLabel(3, "incomeLabel")->text(), QStringLiteral("0.00"));
    // Only the four headers remain, because no trades were filed.
    EXPECT_EQ(screen->tableView()->numberOfRows(), 4);
}

TEST_F(AccountCentreTest, TheCashButtonLeadsToTheFormOrToCardBinding)
{
    // Before any reply: the binding screen, with no summary.
    screen->getCash();
    auto* binding = qobject_cast<YinHangCardViewController*>(nav->topViewController());
    ASSERT_NE(binding, nullptr);
    EXPECT_FALSE(binding->model().has_value());
    EXPECT_EQ(binding->titleStr(), QStringLiteral("绑定银行卡"));
    nav->popViewController();

    // Only a bankChkStat of 1 leads to the cash form. 0, 2 and a missing value all lead to card
    // binding, each with the bank prefilled.
    const struct {
        QJsonValue bankChkStat;
        bool toForm;
    } cases[] = { { "1", true }, { "0", false }, { "2", false }, { QJsonValue(), false } };
    // Lets the manager drop kept replies, then shows the screen again and waits for a whole
    // settled chain, so the new summary is in place before the button is pressed.
    const auto rerun = [&] {
        advance(QFHttpManager::kRemoveAfterReplyMs);
        screen->viewWillAppear();
        ASSERT_TRUE(waitUntil([&] { return screen->chain().thisMouth() == 5 && settled(); }));
    };
    nav->show();
    for (const auto& c : cases) {
        summaries[0] = QJsonObject { { "bankChkStat", c.bankChkStat }, { "bank", "中国银行" } };
        rerun();
        screen->getCash();
        ViewController* top = nav->topViewController();
        if (c.toForm) {
            auto* form = qobject_cast<AccountCashController*>(top);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->titleStr(), QStringLiteral("提现"));
            EXPECT_EQ(form->accountF()->textField()->text(), QStringLiteral("中国银行"));
        } else {
            auto* card = qobject_cast<YinHangCardViewController*>(top);
            ASSERT_NE(card, nullptr) << c.bankChkStat.toString().toStdString();
            EXPECT_EQ(card->accountF()->textField()->text(), QStringLiteral("中国银行"));
        }
        // Popping returns to the screen and starts a chain. The loop waits for that chain so the
        // next case does not overlap it.
        const int before = requests();
        advance(QFHttpManager::kRemoveAfterReplyMs);
        nav->popViewController(); // the return restarts the chain
        ASSERT_TRUE(waitUntil([&] { return requests() > before && screen->chain().thisMouth() == 5 && settled(); }));
    }
}

TEST(TradeDetailsTest, AnExpenseShowsItsAmountLargeAndSmallInBlue)
{
    TradeModel model;
    // An expense of 30, expected as 30. and 00, with both parts in blue.
    model.balanceType = "-";
    model.tradeMoney = "30";
    model.tradeType = "2";
    model.tradeSeq = "S1";
    model.tradeTime = "2015-03-21 14:05:33";
    model.note = "提现";
    TradeDetailsViewController details(model);
    EXPECT_EQ(details.typeLabel()->text(), QStringLiteral("支出"));
    EXPECT_EQ(details.tradeTypeLabel()->text(), QStringLiteral("提现支出"));
    EXPECT_EQ(details.liushuiLabel()->text(), QStringLiteral("S1"));
    EXPECT_EQ(details.sendType()->text(), QStringLiteral("2015-03-21 14:05:33"));
    EXPECT_EQ(details.beizhuLabel()->text(), QStringLiteral("提现"));
    EXPECT_EQ(details.moneyLabel()->text(), QStringLiteral("30."));
    EXPECT_EQ(details.fractionLabel()->text(), QStringLiteral("00"));
    // The whole part sits 50 points from the right edge at y 30. The fraction starts 5 points
    // after it, at y 35, sized 180 by 44.
    EXPECT_EQ(details.moneyLabel()->x(), 320 - details.moneyLabel()->width() - 50);
    EXPECT_EQ(details.moneyLabel()->y(), 30);
    EXPECT_EQ(
        details.fractionLabel()->geometry(), QRect(details.moneyLabel()->geometry().right() + 1 + 5, 35, 180, 44));
    // Both parts of the amount are painted blue.
    const QColor blue = QColor::fromRgbF(0.31f, 0.56f, 0.76f);
    for (QLabel* part : { details.moneyLabel(), details.fractionLabel() }) {
        const QColor ink = inkColour(part);
        EXPECT_TRUE(nearColour(ink, blue)) << ink.name().toStdString();
    }

    // An empty balance type shows as income, and type 16 has no type text.
    model.balanceType = Field();
    model.tradeType = "16";
    details.setModel(model);
    EXPECT_EQ(details.typeLabel()->text(), QStringLiteral("收入"));
    EXPECT_EQ(details.tradeTypeLabel()->text(), QString());
    EXPECT_EQ(details.moneyLabel()->text(), QStringLiteral("30.")); // no sign, whatever the direction
}

// The summary could not be read: the cash button says so and reads it again,
// instead of taking the missing summary for "no card bound".
TEST_F(AccountCentreTest, TheCashButtonWithAnUnreadSummaryAsksAgainInsteadOfOfferingTheBinding)
{
    // Every request is dropped, so no reply ever arrives.
    server->setHandler("queryMyAccount.json", [](const RecordedRequest&) {
        CannedReply reply;
        reply.drop = true;
        return reply;
    });
    nav->show();
    ASSERT_TRUE(settleRequests());
    // The chain stops after the first month, leaving thisMouth at 1.
    EXPECT_EQ(screen->chain().thisMouth(), 1);
    auto* notice = findWidget<QLabel>(screen, QStringLiteral("noDataLabel"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible()) << "the months say why they are empty";
    EXPECT_EQ(notice->text(), QStringLiteral("亲,网络不给力哦！"));
    ToastCenter::instance().clearHistory();
    const int asked = requests();
    // The button stays on this screen, repeats the notice as a toast and asks for month 0 again.
    screen->getCash();
    EXPECT_EQ(nav->topViewController(), screen) << "no binding screen";
    ASSERT_FALSE(ToastCenter::instance().history().isEmpty());
    EXPECT_EQ(ToastCenter::instance().history().last(), QStringLiteral("亲,网络不给力哦！"));
    ASSERT_TRUE(waitUntil([&] { return requests() > asked; })) << "the summary is asked again";
    EXPECT_EQ(months().last(), QStringLiteral("0"));

    // Read at last: the button routes by the summary again.
    summaries[0] = QJsonObject { { "bankChkStat", "1" }, { "availableMoney", "1000" } };
    server->setHandler("queryMyAccount.json", [this](const RecordedRequest& r) {
        return CannedReply::json(QJsonDocument(
            QJsonObject { { "myAccount", summaries.value(r.queryValue("month").toInt()) }, { "list", QJsonArray {} } })
                                     .toJson(QJsonDocument::Compact));
    });
    // Lets the dropped requests finish before the screen is shown again.
    ASSERT_TRUE(settleRequests());
    screen->viewWillAppear();
    ASSERT_TRUE(waitUntil([&] { return screen->chain().thisMouth() == 5 && settled(); }));
    EXPECT_FALSE(notice->isVisible());
    screen->getCash();
    EXPECT_NE(qobject_cast<AccountCashController*>(nav->topViewController()), nullptr);
}
