/*
 * Drives the help section's learning centre against a fake server and checks the requests it
 * records and the widgets that result. The LearningCentreTest fixture serves a three-row study
 * list, puts a LeaningCenterViewController inside a MyNavigationViewController, and waits for
 * those rows, so each test starts after the first load. Tests act through clicks, typed text, row
 * taps and posted notifications. They cover the two tabs and the search bar, the screens pushed
 * from rows, and the document preview for PDF, plain text and pictures. The preview tests at the
 * end build DocumentPreview alone inside a plain 320-wide window.
 */
#include "foundation/net/QFHttpManager.h"
#include "foundation/util/StretchableImage.h"
#include "frame/MyNavigationViewController.h"
#include "learning/DocumentPreview.h"
#include "learning/LeaningCenterViewController.h"
#include "learning/NewLearnViewController.h"
#include "learning/QuestionListViewController.h"
#include "learning/QuestionViewController.h"
#include "learning/TextViewController.h"
#include "learning/downloads/FilesDownManage.h"
#include "platform/NavigationController.h"
#include "platform/SearchBar.h"
#include "platform/Storage.h"
#include "tests/learning/download_support.h"
#include "tests/learning/learning_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGestureEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QPinchGesture>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace
{

using namespace LearningTest;

// kStudy is the key under which the fake server both answers and counts study-list requests;
// kDocumentServlet keys the file download requests.
const QString kStudy = QStringLiteral("queryStudyFile.json");
const QString kDocumentServlet = QStringLiteral("DownFileServet");

// Builds a one-page PDF in memory holding the given text, so tests can put a real PDF on disk or
// serve one as a download.
QByteArray pdfBytes(const QString& text)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in their own scope so the painter ends and the document is
        // finished before the buffer's bytes are read.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), text);
    }
    return buffer.data();
}

// Each test gets a centre whose first tab has finished loading three study files. TearDown
// releases the shared download manager after the navigation is gone.
class LearningCentreTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Kind "0" rows carry an upload path and open as previewed documents when tapped; the kind
        // "2" row carries HTML and opens a text viewer, as the tests below check.
        server->setJson(kStudy,
            listReply(
                { studyFile(QStringLiteral("Guide"), QStringLiteral("0"), QStringLiteral("upload/a.pdf")),
                    studyFile(QStringLiteral("Notes"), QStringLiteral("0"), QStringLiteral("upload/n.txt")),
                    studyFile(QStringLiteral("Article"), QStringLiteral("2"), {}, {}, QStringLiteral("<p>正文</p>")) },
                1));
        centre = new LeaningCenterViewController;
        centre->setTitleStr(QStringLiteral("帮助"));
        navigation = std::make_unique<MyNavigationViewController>(centre);
        navigation->resize(360, 640);
        navigation->show();
        // Without this wait a test could act on an empty list or count the first load's request as
        // its own.
        ASSERT_TRUE(waitUntil([&] { return centre->vc1() && centre->vc1()->list().rowCount() == 3; }));
    }
    void TearDown() override
    {
        // The navigation, and the screens under it, goes before the shared download manager is
        // released and the base fixture tears down.
        navigation.reset();
        FilesDownManage::releaseShared();
        AppTest::TearDown();
    }
    // Types into the bar's field, then calls the search-button handler directly: the same path a
    // tap on the search key takes.
    void search(const QString& text)
    {
        centre->serchView()->textField()->setText(text);
        centre->searchBarSearchButtonClicked();
    }

    LeaningCenterViewController* centre = nullptr;
    std::unique_ptr<MyNavigationViewController> navigation;
};

TEST_F(LearningCentreTest, TabsAndTheSearchBarDriveTheStudyFiles)
{
    // Only two tabs exist, so indices 2 and -1 are out of range and give no view.
    EXPECT_EQ(centre->numberOfTab(centre->slideSwitchView()), 2);
    EXPECT_EQ(centre->viewOfTab(centre->slideSwitchView(), 0), centre->vc1());
    EXPECT_EQ(centre->viewOfTab(centre->slideSwitchView(), 1), centre->vc2());
    EXPECT_EQ(centre->viewOfTab(centre->slideSwitchView(), 2), nullptr);
    EXPECT_EQ(centre->viewOfTab(centre->slideSwitchView(), -1), nullptr);

    const int before = server->count(kStudy);
    search(QStringLiteral("保险 a&b"));
    ASSERT_TRUE(waitUntil([&] { return server->count(kStudy) == before + 1; }));
    // The value comes back whole, so the space and ampersand were encoded and did not split the
    // query.
    EXPECT_EQ(server->last(kStudy).queryValue(QStringLiteral("fileName")), QStringLiteral("保险 a&b"));
    EXPECT_EQ(centre->vc1()->keyWord(), QStringLiteral("保险 a&b"));
    search(QString());
    EXPECT_EQ(centre->vc1()->keyWord(), QString());

    // With the questions tab showing, a search still goes to the study files.
    centre->slideSwitchView()->titleButton(1)->click();
    const int asked = server->count(kStudy);
    search(QStringLiteral("条款"));
    ASSERT_TRUE(waitUntil([&] { return server->count(kStudy) == asked + 1; }));
    EXPECT_EQ(centre->vc1()->keyWord(), QStringLiteral("条款"));
    // The questions tab keeps its four rows, yet no request to its endpoint is recorded, so a
    // search never loads questions.
    EXPECT_EQ(centre->vc2()->tableView()->numberOfRows(), 4);
    EXPECT_EQ(server->count(QStringLiteral("queryCommonProlblem.json")), 0);
}

TEST_F(LearningCentreTest, AnEmptySearchRepeatingTheFirstLoadsUrlIsNeverLeftWaiting)
{
    // The empty search asks for the very URL of the first load.
    const auto rowsNamed = [&](const QString& name) {
        const auto& rows = centre->vc1()->list().rows();
        return !rows.isEmpty() && rows.first().fileName.text() == name;
    };
    const auto serve
        = [&](const QString& name) { server->setJson(kStudy, listReply({ studyFile(name, QStringLiteral("2")) }, 1)); };
    const int before = server->count(kStudy);

    // Within the moment the manager keeps a reply, the kept reply is shown
    // again: the list is redrawn from it, not left waiting.
    serve(QStringLiteral("second"));
    search(QString());
    // No request: the manager answered from its kept reply, so the list still shows the first
    // load's three rows on page 1 instead of the newly served "second".
    EXPECT_EQ(server->count(kStudy), before);
    EXPECT_TRUE(rowsNamed(QStringLiteral("Guide")));
    EXPECT_EQ(centre->vc1()->list().rowCount(), 3);
    EXPECT_EQ(centre->vc1()->list().currentPage(), 1);

    // Once it is dropped, the server is asked again.
    settleRequests();
    // After settling, the kept reply is gone and the same empty search reaches the server,
    // bringing "second".
    search(QString());
    ASSERT_TRUE(waitUntil([&] { return rowsNamed(QStringLiteral("second")); }));
    EXPECT_EQ(server->count(kStudy), before + 1);
    settleRequests();

    // Repeated while the request is still on the way: one request, whose
    // reply lands in the list.
    server->hold(kStudy);
    search(QStringLiteral("x"));
    search(QString());
    // "x" and the empty search have different URLs, so both are held: count is before+1, then +2,
    // then +3.
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 2; }));
    serve(QStringLiteral("third"));
    // This empty search joins the pending one with the same URL, so no fourth request is sent. The
    // reply lands as "second", which was served when that request arrived, not "third".
    search(QString());
    server->releaseHeld();
    ASSERT_TRUE(waitUntil(
        [&] { return rowsNamed(QStringLiteral("second")) && !QFHttpManager::sharedManager().pendingCount(); }));
    EXPECT_EQ(server->count(kStudy), before + 3);
    EXPECT_EQ(centre->vc1()->keyWord(), QString());
    EXPECT_EQ(centre->vc1()->list().rowCount(), 1);
}

TEST_F(LearningCentreTest, TheTabsNotificationsPushTheirScreens)
{
    // Row 2 is the kind "2" article, so a text viewer is pushed titled with the row's file name.
    tapRow(centre->vc1()->tableView(), 2);
    auto* viewer = qobject_cast<TextViewController*>(navigation->topViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->titleStr(), QStringLiteral("学习资料"));
    EXPECT_EQ(viewer->titleLabel()->text(), QStringLiteral("Article"));
    navigation->popViewController(false);

    // Row 2 of the questions tab pushes a question list whose notification title also becomes its
    // screen title.
    tapRow(centre->vc2()->tableView(), 2);
    auto* list = qobject_cast<QuestionListViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->notiTitle(), QStringLiteral("我是Zentrel"));
    EXPECT_EQ(list->titleStr(), QStringLiteral("我是Zentrel"));
}

TEST_F(LearningCentreTest, ADocumentOnDiskIsPreviewedAtOnceAndOnlyTheOneAskedFor)
{
    // Each file is named from the row's name plus the extension of its upload path: Guide with
    // upload/a.pdf gives Guide.pdf.
    writeBytes(docPath(QStringLiteral("Guide.pdf")), pdfBytes(QStringLiteral("guide")));
    writeBytes(docPath(QStringLiteral("Notes.txt")), QByteArray("第一行\nsecond"));
    // Both are listed as finished, so the manager announces them at once.
    tapRow(centre->vc1()->tableView(), 0);
    // No wait is needed here: the manager announces a finished file at once, so the PDF preview
    // exists as soon as the tap returns.
    ASSERT_NE(centre->preview(), nullptr);
    EXPECT_EQ(centre->preview()->path(), docPath(QStringLiteral("Guide.pdf")));
    EXPECT_EQ(centre->preview()->kind(), DocumentPreview::Kind::Pdf);
    EXPECT_NE(qobject_cast<QPdfView*>(centre->preview()->contentView()), nullptr);

    // Tapping another row replaces the preview; a .txt file is shown as plain text, with its line
    // break kept.
    tapRow(centre->vc1()->tableView(), 1);
    ASSERT_TRUE(waitUntil(
        [&] { return centre->preview() && centre->preview()->path() == docPath(QStringLiteral("Notes.txt")); }));
    auto* text = qobject_cast<QPlainTextEdit*>(centre->preview()->contentView());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("第一行\nsecond"));
    centre->preview()->close();
    // Closed from outside any event handler: its deletion waits for the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(centre->preview(), nullptr);

    // Another document finishing now is not the one asked for; no file, no preview.
    NotificationCenter::defaultCenter().post(QStringLiteral("downLoadFinish"), docPath(QStringLiteral("Guide.pdf")));
    EXPECT_EQ(centre->preview(), nullptr);
    // A pushed URL whose file does not exist, then a finish notice with no object, still leaves
    // the preview closed.
    NotificationCenter::defaultCenter().post(
        QStringLiteral("kPushViewControllerURL"), docPath(QStringLiteral("Gone.pdf")));
    NotificationCenter::defaultCenter().post(QStringLiteral("downLoadFinish"));
    EXPECT_EQ(centre->preview(), nullptr);
}

TEST_F(LearningCentreTest, ATappedDocumentIsDownloadedThenPreviewed)
{
    const QByteArray pdf = pdfBytes(QStringLiteral("downloaded"));
    // Each download request is answered from the recorded request, so the fake server can reply in
    // the shape the request asks for.
    server->setHandler(kDocumentServlet, [pdf](const RecordedRequest& r) { return FakeServer::fileReply(pdf, r); });
    tapRow(centre->vc1()->tableView(), 0);
    ASSERT_TRUE(waitUntil([&] { return centre->preview() != nullptr; }));
    EXPECT_EQ(centre->preview()->kind(), DocumentPreview::Kind::Pdf);
    // The downloaded bytes are saved under the row's name with the extension taken from its upload
    // path.
    EXPECT_EQ(fileBytes(docPath(QStringLiteral("Guide.pdf"))), pdf);
    const RecordedRequest r = server->last(kDocumentServlet);
    EXPECT_EQ(r.queryValue(QStringLiteral("fileName")), QStringLiteral("Guide"));
    EXPECT_EQ(r.queryValue(QStringLiteral("fileUrl")), QStringLiteral("upload/a.pdf"));
}

} // namespace

namespace
{

// The picture is scaled down to fit the room below the bar, with its aspect ratio kept.
TEST(DocumentPreviewPicture, APictureIsShownWholeAndNeverEnlarged)
{
    QTemporaryDir dir;
    struct Case {
        QSize picture;
        QSize shown;
    };
    // The window is 320 wide; the picture's room is its width and the
    // height below the bar.
    const Case cases[] = { { QSize(960, 320), QSize(320, 107) }, { QSize(100, 50), QSize(100, 50) } };
    for (const Case& c : cases) {
        // Naming each file by its width keeps the two cases from overwriting each other.
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(c.picture.width()));
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(path));
        QWidget window;
        window.resize(320, 568);
        window.show();
        DocumentPreview preview(path, &window);
        preview.show();
        ASSERT_EQ(preview.kind(), DocumentPreview::Kind::Image);
        auto* label = qobject_cast<QLabel*>(preview.contentView());
        ASSERT_NE(label, nullptr);
        const QSize shown = label->pixmap().size();
        EXPECT_LE(shown.width(), label->contentsRect().width());
        EXPECT_LE(shown.height(), label->contentsRect().height());
        EXPECT_NEAR(shown.width(), c.shown.width(), 1);
        EXPECT_NEAR(shown.height(), c.shown.height(), 1);
    }
}

TEST(DocumentPreviewPdf, ShownInTheWindowUnderTheAppsBarAndZoomedByCtrlWheelAndPinch)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("条款.pdf"));
    writeBytes(path, pdfBytes(QStringLiteral("clause")));
    QWidget window;
    window.resize(320, 568);
    window.show();
    // A QPointer, so the checks at the end read null if the preview is deleted rather than
    // touching freed memory.
    QPointer<DocumentPreview> preview = DocumentPreview::openDocument(path, &window);
    ASSERT_NE(preview, nullptr);

    // A sheet over the window, with the app's bar: the name and 完成.
    EXPECT_FALSE(preview->isWindow());
    // The preview is a child covering the whole window, not a separate window.
    EXPECT_EQ(preview->geometry(), window.rect());
    auto* bar = findWidget<QWidget>(preview, QStringLiteral("navigationBar"));
    ASSERT_NE(bar, nullptr);
    // The app's bar picture stretched over it, top to bottom, beside the title.
    const QImage drawn = bar->grab().toImage();
    const QImage picture = imageWithName(QStringLiteral("01bg_64.png")).toImage();
    ASSERT_FALSE(picture.isNull());
    // Sampling one column at 10, 50 and 90 percent of the height shows the bar picture is
    // stretched to the bar's full height, within a colour distance of 6.
    for (const int percent : { 10, 50, 90 }) {
        const QColor seen = drawn.pixelColor(2, drawn.height() * percent / 100);
        const QColor expected = picture.pixelColor(2, picture.height() * percent / 100);
        EXPECT_TRUE(nearColour(seen, expected, 6))
            << percent << "% down: " << seen.name().toStdString() << " for " << expected.name().toStdString();
    }
    EXPECT_EQ(bar->height(), NavigationController::kBarHeight);
    EXPECT_EQ(findWidget<QLabel>(bar, QStringLiteral("navigationTitle"))->text(), QStringLiteral("条款.pdf"));
    auto* done = findWidget<QPushButton>(bar, QStringLiteral("done"));
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(nearColour(inkColour(done), Qt::white, 40));
    // After a resize the preview still fills the window.
    window.resize(320, 480);
    EXPECT_EQ(preview->geometry(), window.rect());

    auto* view = qobject_cast<QPdfView*>(preview->contentView());
    ASSERT_NE(view, nullptr);
    QWidget* pages = view->viewport();
    // 120 units of angle delta make one wheel notch.
    const auto wheel = [pages](int notches, Qt::KeyboardModifiers modifiers) {
        turnWheelAt(pages, pages->rect().center(), QPoint(0, 120 * notches), modifiers);
    };
    // The starting zoom is the fit-to-width value the steps build on; each step's factor is
    // measured against the zoom just before it.
    const qreal fit = preview->pdfZoom();
    ASSERT_GT(fit, 0.2);
    struct Step {
        const char* what;
        std::function<void()> act;
        qreal factor; // of the zoom before
    };
    QPinchGesture pinch;
    // Only the scale-factor change is flagged, so the gesture reports a zoom of 2.0 and nothing
    // else.
    pinch.setChangeFlags(QPinchGesture::ScaleFactorChanged);
    pinch.setScaleFactor(2.0);
    // One Ctrl notch multiplies the zoom by 1.25, and two notches out divide by 1.25² = 1.5625. A
    // plain wheel only scrolls. A native zoom of 0.5 gives ×1.5, and a pinch of 2.0 gives ×2.
    const QList<Step> steps {
        { "ctrl-wheel-in", [&] { wheel(1, Qt::ControlModifier); }, 1.25 },
        { "wheel-scrolls-only", [&] { wheel(1, Qt::NoModifier); }, 1.0 },
        { "ctrl-wheel-out", [&] { wheel(-2, Qt::ControlModifier); }, 1 / 1.5625 },
        { "touchpad-pinch",
            [&] {
                // The gesture value 0.5 is expected to scale the zoom by 1 + 0.5.
                QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                    QPointF(50, 50), QPointF(50, 50), pages->mapToGlobal(QPointF(50, 50)), 0.5, QPointF());
                QCoreApplication::sendEvent(pages, &event);
            },
            1.5 },
        { "touch-pinch",
            [&] {
                QGestureEvent event({ &pinch });
                QCoreApplication::sendEvent(pages, &event);
            },
            2.0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const qreal before = preview->pdfZoom();
        step.act();
        EXPECT_NEAR(preview->pdfZoom(), before * step.factor, 0.001);
        // The view's own zoom factor must follow the preview's after every step.
        EXPECT_NEAR(view->zoomFactor(), preview->pdfZoom(), 0.001);
    }
    // Forty notches in, then eighty out, overshoot both ends, so the zoom is clamped to kMaxZoom
    // and then to kMinZoom.
    wheel(40, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(preview->pdfZoom(), DocumentPreview::kMaxZoom);
    wheel(-80, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(preview->pdfZoom(), DocumentPreview::kMinZoom);

    done->click();
    // After 完成, the preview is either deleted or hidden.
    EXPECT_FALSE(preview && preview->isVisible());
}

} // namespace

// The help section opened with the server out of reach: the study files say
// why the list is empty, and come back when their tab or the section is
// selected again, without a search.
TEST_F(AppTest, AStudyListThatCouldNotLoadSaysSoAndComesBackWhenSelectedAgain)
{
    // A dropped reply ends the connection with no answer, which the list reports as a network
    // failure.
    CannedReply dropped;
    dropped.drop = true;
    server->setReply(kStudy, dropped);
    auto* centre = new LeaningCenterViewController;
    centre->setTitleStr(QStringLiteral("帮助"));
    auto navigation = std::make_unique<MyNavigationViewController>(centre);
    navigation->resize(360, 640);
    navigation->show();
    // Once requests settle, the failure shows the notice label and leaves the table with no rows.
    ASSERT_TRUE(settleRequests());
    NewLearnViewController* files = centre->vc1();
    ASSERT_NE(files, nullptr);
    auto* notice = findWidget<QLabel>(files, QStringLiteral("noDataLabel"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("亲,网络不给力哦！"));
    EXPECT_EQ(files->tableView()->numberOfRows(), 0);

    // Its own title tapped again, the server still out of reach: asked again.
    SUNSlideSwitchView* tabs = centre->slideSwitchView();
    const int first = server->count(kStudy);
    // Clicking the title of the tab already selected asks the server again after a failure.
    tabs->titleButton(0)->click();
    ASSERT_TRUE(settleRequests());
    EXPECT_GT(server->count(kStudy), first);
    EXPECT_TRUE(notice->isVisible());

    server->setJson(kStudy, listReply({ studyFile(QStringLiteral("Guide"), QStringLiteral("2")) }, 1));
    const int asked = server->count(kStudy);
    tabs->titleButton(1)->click();
    // Advancing past the underline animation lets the tab switch finish before requests are
    // settled.
    advance(SUNSlideSwitchView::kUnderlineMs);
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(server->count(kStudy), asked) << "the other tab loads nothing here";
    // Coming back to the study tab after a failure reloads it with no keyword: one request, one
    // row, and the notice hidden.
    tabs->titleButton(0)->click();
    advance(SUNSlideSwitchView::kUnderlineMs);
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(server->count(kStudy), asked + 1);
    EXPECT_EQ(files->tableView()->numberOfRows(), 1);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(files->keyWord(), QString());

    // The section left and shown again: asked again only after a failure.
    navigation->hide();
    navigation->show();
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(server->count(kStudy), asked + 1);
    server->setReply(kStudy, dropped);
    centre->serchView()->textField()->setText(QStringLiteral("定损"));
    centre->searchBarSearchButtonClicked();
    ASSERT_TRUE(settleRequests());
    // A failed search leaves the rows from the last good load in place.
    EXPECT_EQ(files->tableView()->numberOfRows(), 1) << "the rows shown stay";
    server->setJson(kStudy,
        listReply({ studyFile(QStringLiteral("定损"), QStringLiteral("2")),
                      studyFile(QStringLiteral("b"), QStringLiteral("2")) },
            1));
    // After that failure, showing the section again repeats the failed search, keyword included,
    // and fills the list with the two new rows.
    navigation->hide();
    navigation->show();
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(files->tableView()->numberOfRows(), 2);
    EXPECT_EQ(server->last(kStudy).queryValue(QStringLiteral("fileName")), QStringLiteral("定损"));
}

// The clear button of the search box, tapped while another widget has the
// keyboard: the box is emptied (and editing starts).
TEST_F(LearningCentreTest, TheSearchBoxClearsWithItsButtonWhileUnfocused)
{
    // The window must be active for the field to take keyboard focus when its clear button is
    // used.
    QApplication::setActiveWindow(navigation.get());
    SearchBar* bar = centre->serchView();
    bar->textField()->setText(QStringLiteral("定损"));
    ASSERT_FALSE(bar->textField()->hasFocus());
    // The field's clear button is looked up as its tool-button child; it shows only while the
    // field holds text.
    auto* clear = bar->textField()->findChild<QToolButton*>();
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isVisible());
    // A finger that stays where it pressed, with the app's events running
    // between the press and the release (which goes to the pressed button).
    const QPoint global = clear->mapToGlobal(clear->rect().center());
    QTest::mousePress(clear, Qt::LeftButton, {}, clear->mapFromGlobal(global));
    QApplication::processEvents();
    QTest::mouseRelease(clear, Qt::LeftButton, {}, clear->mapFromGlobal(global));
    QApplication::processEvents();
    EXPECT_EQ(bar->textField()->text(), QString());
    EXPECT_TRUE(bar->textField()->hasFocus());
}
