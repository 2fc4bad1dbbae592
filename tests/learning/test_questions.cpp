/*
 * Tests the question list screen against a fake queryCommonProlblem.json handler. It covers how a
 * category title and a search keyword become the request's query, and how footer refreshes page
 * through a fixed number of pages. It also covers how a tap on the category screen, or on a
 * question, leads to the next screen. The fixture's handler answers every page with ten questions
 * whose titles encode the keyword, page and index, so a row's text shows which request filled it.
 */
#include "frame/MyNavigationViewController.h"
#include "learning/LearnTextCell.h"
#include "learning/QuestionListViewController.h"
#include "learning/QuestionViewController.h"
#include "learning/TextViewController.h"
#include "platform/SearchBar.h"
#include "tests/learning/learning_support.h"

#include <QLabel>
#include <QLineEdit>

namespace
{

using namespace LearningTest;

const QString kOperation = QStringLiteral("queryCommonProlblem.json");

class QuestionsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Each page holds ten questions titled '<keyword>-p<page>-<index>': keyword '车', page 2,
        // index 0 gives '车-p2-0', and an empty keyword gives '-p1-0' on page 1.
        server->setHandler(kOperation, [this](const RecordedRequest& r) {
            const QString key = r.queryValue(QStringLiteral("noticeTitle"));
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            QJsonArray list;
            for (int i = 0; i < 10; ++i)
                list.append(question(QStringLiteral("%1-p%2-%3").arg(key).arg(page).arg(i), QStringLiteral("<p>答</p>"),
                    QStringLiteral("2015-03-02 10:20:33")));
            return CannedReply::json(listReply(list, pageCount));
        });
    }
    // Total pages the reply announces; once page 3 is loaded, the list removes its footer.
    int pageCount = 3;
};

TEST_F(QuestionsTest, CategoriesAndKeywordsAreSentExactly)
{
    struct Case {
        QString title;
        QString keyWord;
        QByteArray rawQuery;
    };
    // The first four titles send codes 0 to 3 in order, and the fifth title sends a non-numeric
    // code. Keywords are percent-escaped, with spaces as %20, so a '&' or '=' in a keyword stays
    // inside noticeTitle instead of adding parameters.
    const Case cases[] = {
        { QStringLiteral("网站操作"), {}, "noticeTitle=&origion=0&page=1&pageSize=10" },
        { QStringLiteral("我是买家"), QStringLiteral("a&origion=9"),
            "noticeTitle=a%26origion%3D9&origion=1&page=1&pageSize=10" },
        { QStringLiteral("我是Zentrel"), QStringLiteral("x=y z"),
            "noticeTitle=x%3Dy%20z&origion=2&page=1&pageSize=10" },
        { QStringLiteral("游客咨询"), QStringLiteral("接单"),
            "noticeTitle=%E6%8E%A5%E5%8D%95&origion=3&page=1&pageSize=10" },
        { QStringLiteral("其他"), {}, "noticeTitle=&origion=%28null%29&page=1&pageSize=10" },
    };
    for (const Case& c : cases) {
        // Counts restart for each case, so each screen's first request is count 1.
        server->clearLog();
        QuestionListViewController screen(c.title);
        screen.resize(320, 500);
        screen.show();
        // With a keyword, the screen's own first load comes first, and the search is request 2,
        // the one checked below.
        if (!c.keyWord.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return server->count(kOperation) == 1; }));
            screen.searchBar()->textField()->setText(c.keyWord);
            screen.searchBarSearchButtonClicked();
            ASSERT_TRUE(waitUntil([&] { return server->count(kOperation) == 2; }));
        }
        ASSERT_TRUE(waitUntil([&] { return server->count(kOperation) >= 1; }));
        EXPECT_EQ(server->last(kOperation).rawQuery, c.rawQuery) << c.title.toStdString();
        // The first load's rows may still show until the search's reply arrives.
        const QString expected = c.keyWord + QStringLiteral("-p1-0");
        waitUntil([&] {
            return screen.list().rowCount() == 10 && screen.list().rows().first().noticeTitle.text() == expected;
        });
        ASSERT_EQ(screen.list().rowCount(), 10);
        EXPECT_EQ(screen.list().rows().first().noticeTitle.text(), expected);
    }
}

TEST_F(QuestionsTest, PagesKeepKeywordAndCodeAndASearchStartsAgain)
{
    QuestionListViewController screen(QStringLiteral("我是Zentrel"));
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.list().rowCount() == 10; }));
    screen.searchBar()->textField()->setText(QStringLiteral("车"));
    screen.searchBarSearchButtonClicked();
    ASSERT_TRUE(
        waitUntil([&] { return screen.list().rows().first().noticeTitle.text() == QStringLiteral("车-p1-0"); }));
    // Pages 2 and 3 each add ten rows, and each request keeps the searched keyword and this
    // category's code 2.
    for (int page = 2; page <= 3; ++page) {
        screen.footerRereshing();
        ASSERT_TRUE(waitUntil([&] { return screen.list().rowCount() == page * 10; }));
        const RecordedRequest r = server->last(kOperation);
        EXPECT_EQ(r.queryValue(QStringLiteral("page")), QString::number(page));
        EXPECT_EQ(r.queryValue(QStringLiteral("noticeTitle")), QStringLiteral("车"));
        EXPECT_EQ(r.queryValue(QStringLiteral("origion")), QStringLiteral("2"));
    }
    // All three pages are loaded, so one more refresh removes the footer without asking the
    // server.
    const int asked = server->count(kOperation);
    screen.footerRereshing();
    EXPECT_TRUE(screen.list().isFooterRemoved());
    EXPECT_EQ(server->count(kOperation), asked);

    // An empty search: page 1 of the whole category.
    screen.searchBar()->textField()->clear();
    // A cleared keyword restarts at page 1 with an empty noticeTitle, so the list drops back to
    // ten rows.
    screen.searchBarSearchButtonClicked();
    ASSERT_TRUE(waitUntil([&] { return screen.list().rowCount() == 10; }));
    EXPECT_EQ(screen.list().rows().first().noticeTitle.text(), QStringLiteral("-p1-0"));
}

TEST_F(QuestionsTest, ACategoryTapAsksForItsListAndAQuestionTapOpensTheViewer)
{
    Recorder titles(QStringLiteral("kPushViewControllerTitle"));
    QuestionViewController categories;
    categories.resize(320, 400);
    categories.show();
    // The category screen has four rows; rows 2 and 3 hold the titles that the first test sends as
    // codes 2 and 3.
    ASSERT_EQ(categories.tableView()->numberOfRows(), 4);
    EXPECT_EQ(
        qobject_cast<LearnTextCell*>(categories.tableView()->cellForRow(2))->text(), QStringLiteral("我是Zentrel"));
    // Tapping a category posts that row's title under kPushViewControllerTitle.
    tapRow(categories.tableView(), 3);
    EXPECT_EQ(titles.payloads, QVariantList { QStringLiteral("游客咨询") });

    auto* list = new QuestionListViewController(QStringLiteral("我是买家"));
    MyNavigationViewController navigation(list);
    navigation.resize(320, 568);
    navigation.show();
    ASSERT_TRUE(waitUntil([&] { return list->list().rowCount() == 10; }));
    // Row 1 of the unsearched first page is '-p1-1'; the viewer pushed on top shows it with the
    // category as source and the time cut to minutes.
    tapRow(list->tableView(), 1);
    auto* viewer = qobject_cast<TextViewController*>(navigation.topViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->titleStr(), QStringLiteral("常见问题"));
    EXPECT_EQ(viewer->titleLabel()->text(), QStringLiteral("-p1-1"));
    EXPECT_EQ(viewer->fromLabel()->text(), QStringLiteral("来源 : 我是买家"));
    EXPECT_EQ(viewer->timeLabel()->text(), QStringLiteral("时间 : 2015-03-02 10:20"));
}

} // namespace
