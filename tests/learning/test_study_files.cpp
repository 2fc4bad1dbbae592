/*
 * Tests the study file list: the query each keyword sends, paging and restarting on a search,
 * dropping a stale reply, what a tap does for each file style, row selection, a refused document
 * and the servlet address. A last test fills the article viewer without a server. Searches arrive
 * as queryQuestion notifications carrying the keyword. The screen's document fetch is replaced by
 * a hook that records its four arguments and answers with fetchAccepts, so a tap never downloads.
 */
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/RequestUrl.h"
#include "learning/LearnTextCell.h"
#include "learning/NewLearnViewController.h"
#include "learning/TextViewController.h"
#include "platform/HtmlView.h"
#include "platform/Storage.h"
#include "tests/learning/learning_support.h"

#include <QLabel>

namespace
{

using namespace LearningTest;

const QString kStudyFiles = QStringLiteral("queryStudyFile.json");

// The four arguments of one document fetch call, in the order the screen passes them.
struct Fetch {
    QString fileName, url, name, target;
};

class StudyFilesTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Each page holds ten style-2 files named '<keyword>-p<page>-<index>', so a row's text
        // shows which request filled it.
        server->setHandler(kStudyFiles, [this](const RecordedRequest& r) {
            const QString key = r.queryValue(QStringLiteral("fileName"));
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            QJsonArray list;
            for (int i = 0; i < 10; ++i)
                list.append(studyFile(QStringLiteral("%1-p%2-%3").arg(key).arg(page).arg(i), QStringLiteral("2")));
            return CannedReply::json(listReply(list, pageCount));
        });
    }
    void makeScreen()
    {
        screen = std::make_unique<NewLearnViewController>();
        // fetchAccepts is read at call time, so a test can set it before the screen exists or
        // before tapping.
        screen->setDocumentFetch([this](const QString& f, const QString& u, const QString& n, const QString& t) {
            fetches.append({ f, u, n, t });
            return fetchAccepts;
        });
        screen->resize(360, 600);
        screen->show();
    }
    bool waitRequests(int n)
    {
        // At least n, since the request count only grows during a test.
        return waitUntil([&] { return server->count(kStudyFiles) >= n; });
    }
    QString firstRow() const
    {
        // Empty while the list has no rows, so waits on it keep polling.
        return screen->list().rows().isEmpty() ? QString() : screen->list().rows().first().fileName.text();
    }

    // Pages the default handler announces; the screen stops asking after the third.
    int pageCount = 3;
    bool fetchAccepts = true;
    QList<Fetch> fetches;
    std::unique_ptr<NewLearnViewController> screen;
};

TEST_F(StudyFilesTest, KeywordsAreSentExactly)
{
    struct Case {
        QString keyWord;
        QByteArray rawQuery;
    };
    // serviceId is fixed at 1, with page 1 and ten rows per page. Keywords are escaped, so
    // 'a&page=9' cannot add a page value; spaces become %20 and Chinese text becomes its UTF-8
    // bytes.
    const Case cases[] = {
        { QString(), "fileName=&serviceId=1&page=1&pageSize=10" },
        { QStringLiteral("a&page=9"), "fileName=a%26page%3D9&serviceId=1&page=1&pageSize=10" },
        { QStringLiteral("x=y z"), "fileName=x%3Dy%20z&serviceId=1&page=1&pageSize=10" },
        { QStringLiteral("保险 条款"),
            "fileName=%E4%BF%9D%E9%99%A9%20%E6%9D%A1%E6%AC%BE&serviceId=1&page=1&pageSize=10" },
    };
    makeScreen();
    ASSERT_TRUE(waitRequests(1));
    // Requests seen so far; each posted keyword must raise the count to the next number.
    int n = 1;
    for (const Case& c : cases) {
        // The empty first case posts nothing and checks the screen's own first load.
        if (!c.keyWord.isEmpty()) {
            NotificationCenter::defaultCenter().post(QStringLiteral("queryQuestion"), c.keyWord);
            ASSERT_TRUE(waitRequests(++n));
        }
        const RecordedRequest r = server->last(kStudyFiles);
        EXPECT_EQ(r.path, QStringLiteral("/webservice/nonsec_rest/ztAppService/queryStudyFile.json"));
        EXPECT_EQ(r.rawQuery, c.rawQuery) << c.keyWord.toStdString();
        ASSERT_TRUE(waitUntil([&] { return firstRow() == c.keyWord + QStringLiteral("-p1-0"); }));
    }
}

TEST_F(StudyFilesTest, PagesThroughTheSharedPagerAndASearchStartsAgain)
{
    makeScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->list().rowCount() == 10; }));
    // Page 2 is loaded before any search, so the search below must restart from page 1 with ten
    // rows.
    screen->footerRereshing();
    ASSERT_TRUE(waitUntil([&] { return screen->list().rowCount() == 20; }));
    EXPECT_EQ(server->last(kStudyFiles).queryValue(QStringLiteral("page")), QStringLiteral("2"));

    NotificationCenter::defaultCenter().post(QStringLiteral("queryQuestion"), QStringLiteral("车"));
    ASSERT_TRUE(waitUntil([&] { return firstRow() == QStringLiteral("车-p1-0"); }));
    EXPECT_EQ(screen->list().rowCount(), 10);
    screen->footerRereshing();
    ASSERT_TRUE(waitUntil([&] { return screen->list().rowCount() == 20; }));
    EXPECT_EQ(server->last(kStudyFiles).queryValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(server->last(kStudyFiles).queryValue(QStringLiteral("fileName")), QStringLiteral("车"));
    // The third and last page brings 30 rows; the refresh after it removes the footer and sends
    // nothing.
    screen->footerRereshing();
    ASSERT_TRUE(waitUntil([&] { return screen->list().rowCount() == 30; }));
    const int asked = server->count(kStudyFiles);
    screen->footerRereshing();
    EXPECT_TRUE(screen->list().isFooterRemoved());
    EXPECT_EQ(server->count(kStudyFiles), asked);
    // Row 29 is the last row of page 3, at index 29 % 10 = 9, so its text is '车-p3-9'.
    auto* cell = qobject_cast<LearnTextCell*>(screen->tableView()->cellForRow(29));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(), QStringLiteral("车-p3-9"));
}

TEST_F(StudyFilesTest, AnOlderKeywordsLateReplyIsDropped)
{
    makeScreen();
    ASSERT_TRUE(waitRequests(1));
    // From here, each reply holds one file named after its keyword, and the reply for 'a' is held
    // back until released.
    server->setHandler(kStudyFiles, [](const RecordedRequest& r) {
        const QString key = r.queryValue(QStringLiteral("fileName"));
        CannedReply reply = CannedReply::json(listReply({ studyFile(key, QStringLiteral("2")) }, 1));
        reply.hold = key == QStringLiteral("a");
        return reply;
    });
    NotificationCenter::defaultCenter().post(QStringLiteral("queryQuestion"), QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    // 'ab' is asked while 'a' is still held, so the reply for 'a' arrives later.
    NotificationCenter::defaultCenter().post(QStringLiteral("queryQuestion"), QStringLiteral("ab"));
    ASSERT_TRUE(waitUntil([&] { return firstRow() == QStringLiteral("ab"); }));
    server->releaseHeld();
    // Until the held reply has reached the app there is nothing to check.
    const QString older = NewLearnViewController::pageUrl(QStringLiteral("a"), 1);
    ASSERT_TRUE(waitUntil([&] { return !QFHttpManager::sharedManager().isPending(older); }));
    advance(0);
    // The late reply for 'a' must leave the rows of 'ab' in place.
    EXPECT_EQ(firstRow(), QStringLiteral("ab"));
    EXPECT_EQ(screen->list().rowCount(), 1);
}

TEST_F(StudyFilesTest, EachStyleTakesItsWay)
{
    // Captures external links instead of opening them.
    ScopedFakeOpener fake;
    Recorder paths(QStringLiteral("kPushViewControllerURL"));
    Recorder articles(QStringLiteral("kPushViewControllerText"));
    // Drops the paging handler so the fixed list below is what the screen gets.
    server->clearRoute(kStudyFiles);
    // Style 0 rows are documents, style 1 rows are web links and style 2 is an article; no tested
    // outcome follows from the style-7 row.
    server->setJson(kStudyFiles,
        listReply({ studyFile(QStringLiteral("Guide"), QStringLiteral("0"), QStringLiteral("upload/a.pdf")),
                      studyFile(QStringLiteral("Bare"), QStringLiteral("0"), QStringLiteral("upload/a")),
                      studyFile(QStringLiteral("Dots"), QStringLiteral("0"), QStringLiteral("v1.2/a.pdf")),
                      studyFile(QStringLiteral("Web"), QStringLiteral("1"), {},
                          QStringLiteral("https://example.com/a?b=1&c=%E4")),
                      studyFile(QStringLiteral("Script"), QStringLiteral("1"), {}, QStringLiteral("javascript:x()")),
                      studyFile(QStringLiteral("Local"), QStringLiteral("1"), {}, QStringLiteral("file:///etc/passwd")),
                      studyFile(QStringLiteral("Empty"), QStringLiteral("1")),
                      studyFile(QStringLiteral("Article"), QStringLiteral("2"), {}, {}, QStringLiteral("<p>x</p>")),
                      studyFile(QStringLiteral("Other"), QStringLiteral("7"), QStringLiteral("u.pdf")) },
            1));
    makeScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->list().rowCount() == 9; }));
    // Rows are tapped in order, so fetches follow the order of the style-0 rows.
    for (int row = 0; row < 9; ++row)
        tapRow(screen->tableView(), row);

    // Only the three style-0 rows fetch; the style-7 row fetches nothing.
    ASSERT_EQ(fetches.size(), 3);
    EXPECT_EQ(fetches[0].fileName, QStringLiteral("Guide"));
    // The servlet query escapes the slash in fileUrl as %2F.
    EXPECT_EQ(
        fetches[0].url, server->servletRoot() + QStringLiteral("DownFileServet?fileName=Guide&fileUrl=upload%2Fa.pdf"));
    EXPECT_EQ(fetches[0].name, QStringLiteral("Guide.pdf"));
    EXPECT_EQ(fetches[0].target, QStringLiteral("doc"));
    // The saved name is the file name, a dot, and the second dot-separated piece of fileUrl. So
    // 'upload/a.pdf' gives 'pdf', 'v1.2/a.pdf' gives '2/a', and 'upload/a', which has no second
    // piece, gives '(null)'.
    EXPECT_EQ(fetches[1].name, QStringLiteral("Bare.(null)"));
    EXPECT_EQ(fetches[2].name, QStringLiteral("Dots.2/a"));
    // Each fetched document's path is posted as its saved name under Documents/DownLoad/doc.
    const QString doc = Storage::documentsDirectory() + QStringLiteral("/DownLoad/doc/");
    ASSERT_EQ(paths.payloads.size(), 3);
    EXPECT_EQ(paths.payloads[0].toString(), doc + QStringLiteral("Guide.pdf"));
    EXPECT_EQ(paths.payloads[1].toString(), doc + QStringLiteral("Bare.(null)"));

    // Of the four style-1 rows, only the https link is opened; the javascript:, file: and empty
    // ones are not.
    EXPECT_EQ(fake.opener.opened, QStringList { QStringLiteral("https://example.com/a?b=1&c=%E4") });

    // The style-2 row posts its whole model under kPushViewControllerText.
    ASSERT_EQ(articles.payloads.size(), 1);
    EXPECT_EQ(articles.payloads[0].value<LeaningModel>().fileName.text(), QStringLiteral("Article"));
}

TEST_F(StudyFilesTest, ATappedRowStaysSelectedUntilTheRowsChange)
{
    makeScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->list().rowCount() == 10; }));
    // False when the row has no cell, or its cell is not a LearnTextCell.
    const auto selected = [&](int row) {
        auto* cell = qobject_cast<LearnTextCell*>(screen->tableView()->cellForRow(row));
        return cell && cell->isSelected();
    };
    tapRow(screen->tableView(), 1);
    EXPECT_EQ(screen->selectedRow(), 1);
    EXPECT_TRUE(selected(1));
    // Only one row stays selected: tapping row 3 clears row 1.
    tapRow(screen->tableView(), 3);
    EXPECT_TRUE(selected(3));
    EXPECT_FALSE(selected(1));
    EXPECT_FALSE(selected(0));

    // A search replaces the rows, which resets the selection to -1.
    NotificationCenter::defaultCenter().post(QStringLiteral("queryQuestion"), QStringLiteral("k"));
    ASSERT_TRUE(waitUntil([&] { return firstRow() == QStringLiteral("k-p1-0"); }));
    EXPECT_EQ(screen->selectedRow(), -1);
    EXPECT_FALSE(selected(3));
}

TEST_F(StudyFilesTest, ARefusedDocumentWithdrawsItsPath)
{
    Recorder paths(QStringLiteral("kPushViewControllerURL"));
    server->clearRoute(kStudyFiles);
    server->setJson(kStudyFiles,
        listReply({ studyFile(QStringLiteral("../../x"), QStringLiteral("0"), QStringLiteral("a.pdf")) }, 1));
    // The hook refuses the one document tapped below.
    fetchAccepts = false;
    makeScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->list().rowCount() == 1; }));
    tapRow(screen->tableView(), 0);
    EXPECT_EQ(fetches.size(), 1);
    ASSERT_FALSE(paths.payloads.isEmpty());
    // After the refusal, the last path posted is empty.
    EXPECT_TRUE(paths.payloads.last().toString().isEmpty());
}

TEST_F(StudyFilesTest, TheServletAddressEscapesBothValues)
{
    LeaningModel file;
    file.fileName = QStringLiteral("条款 a&b=c");
    file.fileUrl = QStringLiteral("upload/x y.pdf");
    // Both values are escaped: space as %20, '&' as %26, '=' as %3D, '/' as %2F and Chinese
    // characters as UTF-8 bytes.
    EXPECT_EQ(NewLearnViewController::servletUrl(file),
        server->servletRoot()
            + QStringLiteral("DownFileServet?fileName=%E6%9D%A1%E6%AC%BE%20a%26b%3Dc&fileUrl=upload%2Fx%20y.pdf"));
}

// Uses no fixture, so no fake server is involved.
TEST(ArticleViewer, QuestionAndStudyFileFill)
{
    struct Case {
        const char* name;
        QString crtTime;
        QString shown;
    };
    // The time label shows the prefix and at most the first 16 characters of crtTime, so
    // '2015-03-02 10:20:33' becomes '2015-03-02 10:20'. Shorter or absent values are kept as they
    // are.
    const Case cases[] = {
        { "long", QStringLiteral("2015-03-02 10:20:33"), QStringLiteral("时间 : 2015-03-02 10:20") },
        { "exactly16", QStringLiteral("2015-03-02 10:20"), QStringLiteral("时间 : 2015-03-02 10:20") },
        { "short", QStringLiteral("2015"), QStringLiteral("时间 : 2015") },
        { "absent", QString(), QStringLiteral("时间 : ") },
    };
    for (const Case& c : cases) {
        TextViewController viewer;
        // The value given to setText becomes the source label's text.
        viewer.setText(QStringLiteral("我是买家"));
        helpModel q;
        q.noticeTitle = QStringLiteral("<b>如何接单</b>");
        q.crtTime = c.crtTime;
        viewer.setHelpModel(q);
        EXPECT_EQ(viewer.timeLabel()->text(), c.shown) << c.name;
        EXPECT_EQ(viewer.titleLabel()->text(), QStringLiteral("<b>如何接单</b>"));
        // The title is plain text, so tags in a question title show literally.
        EXPECT_EQ(viewer.titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(viewer.fromLabel()->text(), QStringLiteral("来源 : 我是买家"));
        // A question leaves the web view empty.
        EXPECT_TRUE(viewer.webView()->toPlainText().isEmpty());
    }
    TextViewController viewer;
    LeaningModel f;
    f.fileName = QStringLiteral("定损流程");
    f.fileDesc = QStringLiteral("<h3>流程</h3><p>一、查勘</p>");
    // A study file shows its name as the title and leaves source and time empty. It renders
    // fileDesc as HTML, so the plain text holds the paragraph's words without tags.
    viewer.setLearnModel(f);
    EXPECT_EQ(viewer.titleLabel()->text(), QStringLiteral("定损流程"));
    EXPECT_TRUE(viewer.fromLabel()->text().isEmpty());
    EXPECT_TRUE(viewer.timeLabel()->text().isEmpty());
    EXPECT_TRUE(viewer.webView()->toPlainText().contains(QStringLiteral("一、查勘")));
}

} // namespace
