/*
 * Tests for OrderSearchViewController, the keyword search over "searchMyOrder.json", and for the
 * searchView overlay. The fixture opens each search in a new NavigationController with the keyword
 * set before showing, so the first request carries it. The tests check the exact raw query on page
 * 1 and on later pages, including percent-encoding. They also check that paging follows the last
 * keyword searched, not the opening one or unsearched text. The overlay tests check that a search
 * posts a "pushOrder" notification with the typed text and that every way out deletes the overlay.
 */
#include "foundation/widgets/myTextFiledView.h"
#include "orders/OrderCenterTableViewCell.h"
#include "orders/OrderSearchViewController.h"
#include "orders/searchView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/SearchBar.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace OrdersTest;

namespace
{

const QString kSearch = QStringLiteral("searchMyOrder.json");

class OrderSearchTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        signIn();
        server->setJson(kSearch, page(orders(QStringLiteral("s"), 20), 2));
    }
    void closeScreens() override { nav.reset(); }
    // The previous navigation is dropped first, so each call starts with a new screen and a new
    // request.
    OrderSearchViewController* open(const QString& keyWords)
    {
        nav.reset();
        auto* screen = new OrderSearchViewController;
        screen->setKeyWords(keyWords);
        nav = std::make_unique<NavigationController>(screen);
        nav->resize(320, 568);
        nav->show();
        settle();
        return screen;
    }
    // The decoded keywords value of the last request, so it can be compared with the typed text.
    QString lastKeyword() const { return server->last(kSearch).queryValue(QStringLiteral("keywords")); }

    std::unique_ptr<NavigationController> nav;
};

} // namespace

// The keyword reaches the server whole, on page 1 and on the next.
TEST_F(OrderSearchTest, TheKeywordIsOneQueryValue)
{
    struct Case {
        const char* keyword;
        const char* encoded;
    };
    // The keyword is sent as percent-encoded UTF-8, including &, =, +, #, % and space, so it stays
    // one query value. For example "1+1" goes as "1%2B1", so the '+' is not read back as a space.
    const Case cases[] = {
        { "粤B&12", "%E7%B2%A4B%2612" },
        { "a=b", "a%3Db" },
        { "1+1", "1%2B1" },
        { "#3", "%233" },
        { "100%", "100%25" },
        { "京A 123", "%E4%BA%ACA%20123" },
        { "", "" },
    };
    for (const Case& c : cases) {
        const QString keyword = QString::fromUtf8(c.keyword);
        SCOPED_TRACE(c.keyword);
        const QByteArray query = QByteArray("userId=2000001&keywords=") + c.encoded + "&page=1&pageSize=20";
        // pageUrl builds the same URL statically, with the parameters in the order userId,
        // keywords, page, pageSize.
        EXPECT_EQ(OrderSearchViewController::pageUrl(QStringLiteral("2000001"), keyword, 1),
            server->serviceRoot() + QStringLiteral("nonsec_rest/ztAppService/searchMyOrder.json?")
                + QString::fromUtf8(query));

        OrderSearchViewController* screen = open(keyword);
        EXPECT_EQ(server->last(kSearch).rawQuery, query);
        EXPECT_EQ(lastKeyword(), keyword);
        pullUp(screen->tableView());
        settle();
        // The next page repeats the query with only page changed.
        EXPECT_EQ(server->last(kSearch).rawQuery, QByteArray(query).replace("page=1", "page=2"));
        EXPECT_EQ(screen->tableView()->numberOfRows(), 40);
    }
}

TEST_F(OrderSearchTest, TheBarSearchesItsOwnTextAndLaterPagesKeepTheKeywordTheyFollow)
{
    OrderSearchViewController* screen = open(QStringLiteral("粤B"));
    EXPECT_EQ(screen->searchBar()->text(), QStringLiteral("粤B")) << "the box shows what was searched";
    // The search screen has no pull-down header. The table starts directly under the 44-pixel bar.
    EXPECT_EQ(screen->tableView()->header(), nullptr) << "no pull-down";
    EXPECT_EQ(screen->searchBar()->geometry(), QRect(0, 0, 320, 44));
    EXPECT_EQ(screen->tableView()->geometry().top(), 44);

    server->setJson(kSearch, page(orders(QStringLiteral("t"), 3), 2));
    screen->searchBar()->textField()->setText(QStringLiteral("京N&6"));
    emit screen->searchBar()->textField()->returnPressed();
    settle();
    EXPECT_EQ(lastKeyword(), QStringLiteral("京N&6"));
    EXPECT_EQ(server->last(kSearch).queryValue(QStringLiteral("page")), QStringLiteral("1"));
    // Searching from the bar does not change keyWords, but later pages follow the bar's search.
    EXPECT_EQ(screen->keyWords(), QStringLiteral("粤B")) << "the opening keyword stays";
    EXPECT_EQ(screen->tableView()->numberOfRows(), 3);
    pullUp(screen->tableView());
    settle();
    EXPECT_EQ(lastKeyword(), QStringLiteral("京N&6"));
    EXPECT_EQ(screen->tableView()->numberOfRows(), 6);

    // The bar emptied and searched: page 1 for the empty keyword, and its
    // later pages too, never another search's.
    screen->searchBar()->textField()->clear();
    emit screen->searchBar()->textField()->returnPressed();
    settle();
    EXPECT_EQ(lastKeyword(), QString());
    // Text typed without pressing return is not searched. The next page keeps the empty keyword
    // searched last.
    screen->searchBar()->textField()->setText(QStringLiteral("typed, not searched"));
    pullUp(screen->tableView());
    settle();
    EXPECT_EQ(lastKeyword(), QString());
    EXPECT_EQ(server->last(kSearch).queryValue(QStringLiteral("page")), QStringLiteral("2"));
}

TEST_F(OrderSearchTest, TheCancelButtonShowsOnlyWhileEditing)
{
    OrderSearchViewController* screen = open(QString());
    SearchBar* bar = screen->searchBar();
    EXPECT_FALSE(bar->cancelButton()->isVisible());
    // The window must be active for setFocus to give focus. Only then does the cancel button show.
    QApplication::setActiveWindow(nav.get());
    bar->textField()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(bar->textField()->hasFocus());
    EXPECT_TRUE(bar->cancelButton()->isVisible());
    bar->cancelButton()->click();
    EXPECT_FALSE(bar->textField()->hasFocus());
    EXPECT_FALSE(bar->cancelButton()->isVisible());
}

TEST_F(OrderSearchTest, ARowShowsTheOrderAndATapHandsItOver)
{
    QJsonObject found = order(QStringLiteral("9"), QStringLiteral("08"));
    found.insert(QStringLiteral("reapMoney"), QStringLiteral("12.5"));
    server->setJson(kSearch, page({ found }, 1));
    OrderSearchViewController* screen = open(QStringLiteral("GD9"));
    auto* cell = qobject_cast<OrderCenterTableViewCell*>(screen->tableView()->cellForRow(0));
    ASSERT_NE(cell, nullptr);
    // Status "08" shows as its name, and money gets two decimals.
    EXPECT_EQ(cell->statusLabel()->text(), QStringLiteral("已退回"));
    EXPECT_EQ(cell->moneyLabel()->text(), QStringLiteral("12.50"));
    EXPECT_EQ(cell->sendTimeLabel()->text(), QStringLiteral("2014-09-01"));
    tapRow(screen->tableView(), 0);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened.first().startsWith(QStringLiteral("lb.ob.app://")));

    // A reply with no rows shows an empty list and no notice.
    server->setJson(kSearch, page({}, 0));
    screen->reloadDataWithKeyWords(QStringLiteral("nothing"));
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRows(), 0);
    // Unlike the order centre, an empty search result shows no notice label.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("noDataLabel")), nullptr);
}

TEST_F(OrderSearchTest, TheOverlayPostsWhatWasTypedAndCloses)
{
    QObject listener;
    QVariantList posted;
    NotificationCenter::defaultCenter().addObserver(
        &listener, QStringLiteral("pushOrder"), [&](const QVariant& text) { posted << text; });
    QWidget host;
    host.resize(320, 568);
    host.show();

    // Each overlay is a new child of host. The QPointer becomes null when it is deleted.
    auto make = [&host] {
        auto* overlay = new searchView(host.rect(), &host);
        overlay->show();
        return QPointer<searchView>(overlay);
    };
    QPointer<searchView> overlay = make();
    EXPECT_EQ(findWidget(overlay, "bar")->geometry(), QRect(0, 0, 320, 44));
    EXPECT_EQ(findWidget(overlay, "dimView")->geometry(), QRect(0, 44, 320, 524));
    EXPECT_EQ(overlay->textFiled()->geometry(), QRect(105, 10, 150, 30));
    EXPECT_EQ(findWidget(overlay, "searchClick")->geometry(), QRect(280, 10, 25, 25));
    EXPECT_EQ(findWidget(overlay, "dissmiss")->geometry(), QRect(39, 9, 40, 25));
    overlay->textFiled()->textField()->setText(QStringLiteral("粤B&1=2"));
    findWidget<QPushButton>(overlay, "searchClick")->click();
    // The overlay closes with a deferred delete, so those events are flushed before the QPointer
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overlay.isNull());
    EXPECT_EQ(posted, QVariantList { QStringLiteral("粤B&1=2") });

    // Nothing typed: the empty keyword.
    overlay = make();
    findWidget<QPushButton>(overlay, "searchClick")->click();
    // An empty field posts the empty keyword.
    EXPECT_EQ(posted.last(), QString());

    // The logo and the dimmed area close without posting.
    overlay = make();
    findWidget<QPushButton>(overlay, "dissmiss")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overlay.isNull());
    overlay = make();
    QWidget* dim = findWidget(overlay, "dimView");
    touch(dim, QEvent::MouseButtonPress, dim->mapToGlobal(QPoint(100, 200)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overlay.isNull());
    // Only the two searches posted; the logo and the dimmed area close without posting.
    EXPECT_EQ(posted.size(), 2);
}
