/*
 * Drives the download manager's list screen against a fake servlet. Each test plants records and
 * partial files on disk or queues files, opens DownloadViewController in a navigation controller,
 * then checks the rows' texts, the pictures drawn on their buttons and the manager's state after
 * clicks. The fixture's handler serves the bytes in files by the fileName query, and server->hold
 * parks requests so a test decides when transfers end. Where disk state is planted, the manager is
 * built again afterwards so that it reads that state. TearDown releases the navigation before the
 * manager that the screen was given.
 */
#include "foundation/util/StretchableImage.h"
#include "learning/downloads/DownloadCell.h"
#include "learning/downloads/DownloadViewController.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "platform/StateButton.h"
#include "platform/UserDefaults.h"
#include "tests/learning/download_support.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace
{
const QString kServlet = QStringLiteral("DownFileServet");
using State = FileModel::State;

// The colour of a bundle picture at a point (in points), as the lookup gives it.
QColor pictureColour(const QString& name, QPointF at)
{
    const QPixmap picture = imageWithName(name);
    EXPECT_FALSE(picture.isNull()) << name.toStdString();
    // The point is scaled by the picture's device pixel ratio: (5, 15) on a picture of ratio 2
    // reads pixel (10, 30).
    return picture.toImage().pixelColor((at * picture.devicePixelRatio()).toPoint());
}

// How many pixels of the widget, as drawn, are of about this colour.
int inkOf(QWidget* widget, const QColor& colour)
{
    const QImage drawn = widget->grab().toImage();
    int n = 0;
    // Every pixel of the grabbed widget that nearColour judges within 6 of the colour counts once.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            n += nearColour(drawn.pixelColor(x, y), colour, 6) ? 1 : 0;
    return n;
}

// The start and pause pictures are discs of their own colour, 26 points
// across: a button shows one when most of that disc is drawn.
constexpr int kDiscInk = 300;
QColor startColour()
{
    // The same sample point serves both pictures, so each colour is read from the same place on
    // its disc.
    return pictureColour(DownloadCell::kStartImage, QPointF(5, 15));
}
QColor pauseColour()
{
    return pictureColour(DownloadCell::kPauseImage, QPointF(5, 15));
}
} // namespace

class DownloadListTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        server->setHandler(kServlet, [this](const RecordedRequest& request) {
            // An unknown fileName makes files.value give an empty QByteArray.
            return FakeServer::fileReply(files.value(request.queryValue(QStringLiteral("fileName"))), request);
        });
        manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    }
    void TearDown() override
    {
        // The screen was given manager.get(), so the navigation holding it goes first.
        nav.reset();
        manager.reset();
        AppTest::TearDown();
    }

    void open()
    {
        screen = new DownloadViewController(manager.get());
        nav = std::make_unique<NavigationController>(new ViewController);
        nav->resize(320, 568);
        // Pushed without animation over a plain root controller, at a phone-sized 320 by 568.
        nav->pushViewController(screen, false);
        nav->show();
    }
    QString urlFor(const QString& name) const
    {
        // For example, servletRoot + DownFileServet?fileName=a.pdf, with the name appended as it
        // stands.
        return server->servletRoot() + kServlet + QStringLiteral("?fileName=") + name;
    }
    // Every queued file is aimed at the doc folder.
    void queue(const QString& name) { manager->downFileUrl(urlFor(name), name, QStringLiteral("doc")); }
    DownloadCell* row(int index) const
    {
        // Null when the cell at that row is not a DownloadCell.
        return qobject_cast<DownloadCell*>(screen->downloadingTable()->cellForRow(index));
    }
    FinishedCell* finishedRow(int index) const
    {
        return qobject_cast<FinishedCell*>(screen->finishedTable()->cellForRow(index));
    }
    DownloadCell* rowNamed(const QString& name) const
    {
        for (int i = 0; i < screen->downloadingTable()->numberOfRows(); ++i) {
            if (row(i)->fileName->text() == name)
                return row(i);
        }
        // Records a non-fatal failure and returns null.
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }
    QPushButton* button(const char* name) const { return findWidget<QPushButton>(screen, QLatin1String(name)); }

    // Maps a file name to the bytes the servlet serves for it. A test fills it before queuing.
    QHash<QString, QByteArray> files;
    std::unique_ptr<FilesDownManage> manager;
    std::unique_ptr<NavigationController> nav;
    DownloadViewController* screen = nullptr;
};

TEST_F(DownloadListTest, RowsShowEveryStateWithTheirTexts)
{
    // One transfer at a time, so the second queued file must wait.
    UserDefaults::setString(FilesDownManage::kMaxRequestCountKey, QStringLiteral("1"));
    files[QStringLiteral("running.pdf")] = sampleBytes(2048, 1);
    files[QStringLiteral("waiting.doc")] = sampleBytes(100, 2);
    // A paused download left by an earlier run: 512 of 2048 bytes on disk plus its record.
    writeBytes(tempPath(QStringLiteral("paused.xls")), QByteArray(512, 'p'));
    writeRecord(QStringLiteral("paused.xls"), urlFor(QStringLiteral("paused.xls")), QStringLiteral("01-01 08:00:00"),
        QStringLiteral("2048"));
    // A record with no size and no partial file, which is marked failed once the manager has
    // loaded it.
    writeRecord(QStringLiteral("failed.ppt"), urlFor(QStringLiteral("failed.ppt")), QStringLiteral("01-01 09:00:00"));
    // Built again so that it reads the two planted records when it starts.
    manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    manager->fileNamed(QStringLiteral("failed.ppt"))->setState(State::Failed);
    // Held so that running.pdf stays in flight while the rows are checked.
    server->hold(kServlet);
    queue(QStringLiteral("running.pdf"));
    queue(QStringLiteral("waiting.doc"));
    open();

    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("下载管理"));
    EXPECT_TRUE(screen->downloadingTable()->isVisible());
    EXPECT_FALSE(screen->finishedTable()->isVisible());
    EXPECT_FALSE(button("clearlist")->isVisible());
    EXPECT_TRUE(findWidget<StateButton>(screen, QStringLiteral("downloadingViewBtn"))->isSelected());
    EXPECT_TRUE(
        findWidget<QLabel>(screen, QStringLiteral("diskInfoLab"))->text().contains(QStringLiteral("GB 可用/总共")));
    EXPECT_FALSE(findWidget<QLabel>(screen, QStringLiteral("noLoadsInfo"))->isVisible());
    // One row each for running, waiting, paused and failed.
    ASSERT_EQ(screen->downloadingTable()->numberOfRows(), 4);

    DownloadCell* paused = rowNamed(QStringLiteral("paused.xls"));
    EXPECT_EQ(paused->sizeinfoLab->text(), QStringLiteral("暂停"));
    EXPECT_EQ(paused->fileSize->text(), QStringLiteral("大小:2.00K"));
    EXPECT_EQ(paused->fileCurrentSize->text(), QStringLiteral("512.00B"));
    EXPECT_EQ(paused->fileTypeLab->text(), QStringLiteral("格式:xls"));
    // 512 of 2048 is a quarter, which the bar shows as 250.
    EXPECT_EQ(paused->progress1->value(), 250);
    // A paused row's button shows the start disc and none of the pause colour.
    EXPECT_GE(inkOf(paused->operateButton, startColour()), kDiscInk);
    EXPECT_EQ(inkOf(paused->operateButton, pauseColour()), 0);
    // The bar's two pictures: the filled quarter, then the track.
    const QImage bar = paused->progress1->grab().toImage();
    // An eighth of the width lies inside the filled quarter, and seven eighths lies on the track.
    const int mid = bar.height() / 2;
    EXPECT_TRUE(nearColour(bar.pixelColor(bar.width() / 8, mid),
        pictureColour(QStringLiteral("下载管理进度背景点九.png"), QPointF(100, 3)), 3));
    EXPECT_TRUE(nearColour(bar.pixelColor(bar.width() * 7 / 8, mid),
        pictureColour(QStringLiteral("下载管理进度条背景.png"), QPointF(100, 3)), 3));
    EXPECT_FALSE(paused->timelable->isVisible());
    DownloadCell* failed = rowNamed(QStringLiteral("failed.ppt"));
    EXPECT_EQ(failed->sizeinfoLab->text(), QStringLiteral("错误"));
    // With no size in the record the row reads 未知 and the bar stays empty.
    EXPECT_EQ(failed->fileSize->text(), QStringLiteral("未知"));
    EXPECT_EQ(failed->progress1->value(), 0);
    EXPECT_EQ(rowNamed(QStringLiteral("waiting.doc"))->sizeinfoLab->text(), QStringLiteral("等待"));

    // Lets the one held transfer finish, then holds again so the next one stays at 0%.
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    server->releaseHeld();
    server->hold(kServlet);
    // The first download finishes; the waiting one takes its place.
    ASSERT_TRUE(waitUntil([&] { return screen->finishedTable()->numberOfRows() == 1; }));
    // With the next transfer held, no bytes move and the speed reads zero.
    EXPECT_EQ(findWidget<QLabel>(screen, QStringLiteral("bandwithLab"))->text(), QStringLiteral("0.00K/S"));
    EXPECT_EQ(finishedRow(0)->fileName->text(), QStringLiteral("running.pdf"));
    // 2048 bytes show as 2.00K.
    EXPECT_EQ(finishedRow(0)->fileSize->text(), QStringLiteral("2.00K"));
    EXPECT_EQ(finishedRow(0)->fileTypeLab->text(), QStringLiteral("格式:pdf"));
    DownloadCell* running = rowNamed(QStringLiteral("waiting.doc"));
    EXPECT_EQ(running->sizeinfoLab->text(), QStringLiteral("0%"));
    EXPECT_GE(inkOf(running->operateButton, pauseColour()), kDiscInk);
    EXPECT_EQ(inkOf(running->operateButton, startColour()), 0);
    server->releaseHeld();
}

TEST_F(DownloadListTest, PauseResumeDeleteAndClearThroughTheRows)
{
    files[QStringLiteral("a.pdf")] = sampleBytes(4000, 3);
    files[QStringLiteral("b.pdf")] = sampleBytes(4000, 4);
    // Both requests park, and heldCount reaching 2 shows that the default limit lets both run.
    server->hold(kServlet);
    queue(QStringLiteral("a.pdf"));
    queue(QStringLiteral("b.pdf"));
    open();
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 2; }));

    // Pause.
    rowNamed(QStringLiteral("a.pdf"))->operateButton->click();
    EXPECT_EQ(manager->fileNamed(QStringLiteral("a.pdf"))->state(), State::Paused);
    EXPECT_EQ(rowNamed(QStringLiteral("a.pdf"))->sizeinfoLab->text(), QStringLiteral("暂停"));
    // Pausing a.pdf leaves only b.pdf running.
    EXPECT_EQ(manager->runningCount(), 1);

    // Resume: a new transfer goes out.
    rowNamed(QStringLiteral("a.pdf"))->operateButton->click();
    EXPECT_EQ(manager->fileNamed(QStringLiteral("a.pdf"))->state(), State::Downloading);
    // a.pdf, b.pdf and then a.pdf again make three requests.
    ASSERT_TRUE(waitUntil([&] { return server->count(kServlet) == 3; }));

    // Delete, from the editing mode.
    button("editbtn")->click();
    EXPECT_TRUE(screen->isEditing());
    // Edit mode hides the first left navigation item and shows each row's delete button.
    EXPECT_FALSE(screen->navigationItem()->leftItems().at(0)->isVisible());
    DownloadCell* b = rowNamed(QStringLiteral("b.pdf"));
    EXPECT_TRUE(b->deleteButton->isVisible());
    b->deleteButton->click();
    // Deleting removes the download from the manager and its record from Temp.
    EXPECT_EQ(manager->fileNamed(QStringLiteral("b.pdf")), nullptr);
    EXPECT_FALSE(QFile::exists(recordPath(QStringLiteral("b.pdf"))));
    ASSERT_EQ(screen->downloadingTable()->numberOfRows(), 1);
    button("editbtn")->click();

    // Releases a.pdf's held transfer so it completes, and its bytes must match the served ones
    // exactly.
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return manager->finishedlist().size() == 1; }));
    EXPECT_EQ(sha256(fileBytes(docPath(QStringLiteral("a.pdf")))), sha256(files[QStringLiteral("a.pdf")]));
    // With nothing left downloading, the empty-list notice shows.
    EXPECT_TRUE(findWidget<QLabel>(screen, QStringLiteral("noLoadsInfo"))->isVisible());

    // Clear the finished list: the alert first, and the files stay.
    button("finieshedViewBtn")->click();
    EXPECT_TRUE(screen->finishedTable()->isVisible());
    EXPECT_TRUE(button("clearlist")->isVisible());
    ASSERT_EQ(screen->finishedTable()->numberOfRows(), 1);
    button("clearlist")->click();
    AlertView* alert = AlertView::lastOpenAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("提示"));
    EXPECT_EQ(alert->button(1)->text(), QStringLiteral("确认"));
    // Button 0 cancels and keeps the finished list, while button 1 confirms.
    alert->clickButton(0);
    EXPECT_EQ(manager->finishedlist().size(), 1);
    button("clearlist")->click();
    AlertView::lastOpenAlert()->clickButton(1);
    EXPECT_TRUE(manager->finishedlist().isEmpty());
    EXPECT_EQ(screen->finishedTable()->numberOfRows(), 0);
    // Clearing the list leaves the downloaded file in doc.
    EXPECT_TRUE(QFile::exists(docPath(QStringLiteral("a.pdf"))));
}

TEST_F(DownloadListTest, TheClearButtonShowsWhileEditingAndClearsOnlyTheFinishedList)
{
    // A paused download with its partial file.
    writeBytes(tempPath(QStringLiteral("c.pdf")), QByteArray(300, 'c'));
    writeRecord(QStringLiteral("c.pdf"), urlFor(QStringLiteral("c.pdf")), QStringLiteral("01-01 08:00:00"));
    // Rebuilt so that it loads c.pdf as an unfinished download.
    manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    open();

    // Nothing finished yet: the clear button asks nothing, whichever table shows.
    button("editbtn")->click();
    ASSERT_TRUE(button("clearlist")->isVisible());
    AlertView* before = AlertView::lastOpenAlert();
    // With nothing finished, no alert opens, so the last open alert is still the earlier one.
    button("clearlist")->click();
    EXPECT_EQ(AlertView::lastOpenAlert(), before);
    button("editbtn")->click();
    EXPECT_FALSE(button("clearlist")->isVisible()) << "hidden again out of editing";

    // A finished list with one entry is written straight to disk, loaded, and then shown through
    // viewWillAppear.
    writeBytes(downloadRoot() + QStringLiteral("/finishPlist.plist"),
        PropertyList::arrayToXml({ { { QStringLiteral("filename"), QStringLiteral("old.pdf") } } }));
    manager->loadFinishedfiles();
    screen->viewWillAppear();

    // The unfinished table on show: the alert promises to keep the files,
    // and the partial download stays.
    button("editbtn")->click();
    button("clearlist")->click();
    AlertView* alert = AlertView::lastOpenAlert();
    ASSERT_NE(alert, before);
    EXPECT_EQ(
        alert->messageLabel()->text(), QStringLiteral("删除已完成列表的所有内容，将不会删除对应的文件，确认删除吗?"));
    // Confirming empties only the finished list, and the paused download keeps its row, its record
    // and its 300 partial bytes.
    alert->clickButton(1);
    EXPECT_TRUE(manager->finishedlist().isEmpty());
    ASSERT_EQ(manager->filelist().size(), 1);
    EXPECT_EQ(screen->downloadingTable()->numberOfRows(), 1);
    EXPECT_TRUE(QFile::exists(recordPath(QStringLiteral("c.pdf"))));
    EXPECT_EQ(fileBytes(tempPath(QStringLiteral("c.pdf"))), QByteArray(300, 'c'));
    button("editbtn")->click();

    // The finished table: shown with it, hidden after an edit ends.
    button("finieshedViewBtn")->click();
    // On the finished table the clear button shows without editing, and one edit started and ended
    // hides it.
    EXPECT_TRUE(button("clearlist")->isVisible());
    button("editbtn")->click();
    button("editbtn")->click();
    EXPECT_FALSE(button("clearlist")->isVisible());
}

TEST_F(DownloadListTest, TheFlipButtonAndFinishedRowDeletesAndAClosedListIsNeverCalled)
{
    // One finished entry with a time and 3072 bytes, which is shown later as 3.00K.
    writeBytes(downloadRoot() + QStringLiteral("/finishPlist.plist"),
        PropertyList::arrayToXml({ { { QStringLiteral("filename"), QStringLiteral("old.pdf") },
            { QStringLiteral("time"), QStringLiteral("05-01 10:00:00") },
            { QStringLiteral("filesize"), QStringLiteral("3072") } } }));
    manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    open();
    auto* flip = qobject_cast<QPushButton*>(screen->navigationItem()->rightItems().value(0));
    ASSERT_NE(flip, nullptr);
    // The button reads 已下载 while the downloading list is on show, and its picture is sampled at
    // (22, 2) points, above the text.
    EXPECT_EQ(flip->text(), QStringLiteral("已下载"));
    // Its picture under the title: the picture's own colour above the text.
    EXPECT_TRUE(nearColour(flip->grab().toImage().pixelColor(QPoint(22, 2) * flip->devicePixelRatio()),
        pictureColour(QStringLiteral("顶部按钮背景.png"), QPointF(22, 2)), 3));
    flip->click();
    EXPECT_TRUE(screen->isShowingFinished());

    // The container turns over for a second: at the half it is edge-on.
    QWidget* turning = screen->flipView();
    ASSERT_NE(turning, nullptr);
    const QWidget* container = findWidget<QWidget>(screen, QStringLiteral("container"));
    // The flip view covers the container exactly while it turns.
    EXPECT_EQ(turning->geometry(), container->geometry());
    // The table is a white card turning in front of the screen's grey.
    const QImage first = turning->grab().toImage();
    // The centre pixel of the first frame is taken as the card's colour.
    const QColor card = first.pixelColor(first.width() / 2, first.height() / 2);
    const auto cardShare = [&] {
        const QImage drawn = turning->grab().toImage();
        int n = 0;
        for (int y = 0; y < drawn.height(); y += 4)
            for (int x = 0; x < drawn.width(); x += 4)
                n += nearColour(drawn.pixelColor(x, y), card, 2) ? 1 : 0;
        // Samples every fourth pixel each way and divides by the size of that grid, which gives
        // the card's share of the view.
        return double(n) / ((drawn.height() / 4) * (drawn.width() / 4));
    };
    EXPECT_GT(cardShare(), 0.9);
    // Steps of 200, 300, 499 and 1 add up to 1000: the card is edge-on at 500, the flip view is
    // still present at 999 and gone at 1000.
    advance(200);
    EXPECT_GT(cardShare(), 0.6);
    const QImage turned = turning->grab().toImage();
    EXPECT_FALSE(nearColour(turned.pixelColor(1, turned.height() / 2), card, 2)) << "narrower than the container";
    advance(300);
    ASSERT_EQ(screen->flipView(), turning);
    EXPECT_LT(cardShare(), 0.05) << "edge-on at the half";
    advance(499);
    EXPECT_EQ(screen->flipView(), turning);
    advance(1);
    EXPECT_EQ(screen->flipView(), nullptr);
    // After the flip the button offers the other list, 下载中.
    EXPECT_EQ(
        qobject_cast<QPushButton*>(screen->navigationItem()->rightItems().value(0))->text(), QStringLiteral("下载中"));
    ASSERT_EQ(screen->finishedTable()->numberOfRows(), 1);
    EXPECT_EQ(finishedRow(0)->timelable->text(), QStringLiteral("05-01 10:00:00"));
    EXPECT_EQ(finishedRow(0)->fileSize->text(), QStringLiteral("3.00K"));
    button("editbtn")->click();
    // A finished row's delete button removes its entry from the manager.
    finishedRow(0)->deleteButton->click();
    EXPECT_TRUE(manager->finishedlist().isEmpty());
    EXPECT_EQ(screen->finishedTable()->numberOfRows(), 0);

    // The list goes; the manager goes on without it.
    nav.reset();
    // Closing the list clears the manager's delegate, and a later download still completes without
    // it.
    EXPECT_EQ(manager->downloadDelegate(), nullptr);
    files[QStringLiteral("later.pdf")] = sampleBytes(500, 6);
    queue(QStringLiteral("later.pdf"));
    ASSERT_TRUE(waitUntil([&] { return manager->finishedlist().size() == 1; }));
}

TEST_F(DownloadListTest, ATransferFailingWhileTheListIsOpenLeavesEveryRowOnALiveDownload)
{
    // One runs, eleven wait: the failure's pass replaces every waiting transfer.
    UserDefaults::setString(FilesDownManage::kMaxRequestCountKey, QStringLiteral("1"));
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        // Zero-padded to two digits, from row-00.pdf to row-11.pdf, so the names sort in queue
        // order.
        names << QStringLiteral("row-%1.pdf").arg(i, 2, 10, QLatin1Char('0'));
        files[names.last()] = sampleBytes(3000, quint32(60 + i));
    }
    server->setHandler(kServlet, [this](const RecordedRequest& request) {
        const QString name = request.queryValue(QStringLiteral("fileName"));
        CannedReply reply = FakeServer::fileReply(files.value(name), request);
        // row-00 is dropped and fails, while every other request is held open.
        if (name == QStringLiteral("row-00.pdf"))
            reply.drop = true;
        else
            reply.hold = true;
        return reply;
    });
    for (const QString& name : names)
        queue(name);
    open();
    ASSERT_EQ(screen->downloadingTable()->numberOfRows(), 12);
    ASSERT_TRUE(waitUntil([&] { return manager->fileNamed(names.first())->state() == State::Failed; }));
    // Runs pending deleteLater calls so that objects dropped during the failure are gone before
    // the rows are made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Scrolling brings in rows made after the failure; each shows a download
    // of the manager's, every one once.
    QStringList shown;
    // Walks from the last row up so the table makes each row as it goes, and sorting shows that
    // each queued file appears exactly once.
    for (int i = 11; i >= 0; --i) {
        DownloadCell* cell = row(i);
        ASSERT_NE(cell, nullptr);
        shown << cell->fileName->text();
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, names);
    nav->resize(320, 300);
    // Reloaded at a shorter height before the states are read again.
    screen->downloadingTable()->reloadData();
    EXPECT_EQ(rowNamed(names.first())->sizeinfoLab->text(), QStringLiteral("错误"));
    // row-01 took the failed one's slot and runs, while row-02 still waits.
    EXPECT_EQ(rowNamed(names.at(1))->sizeinfoLab->text(), QStringLiteral("0%"));
    EXPECT_EQ(rowNamed(names.at(2))->sizeinfoLab->text(), QStringLiteral("等待"));

    // Each row's button works on its own download's current transfer: a
    // waiting one starts in place of the running one, then pauses; the
    // failed one is asked for again.
    const auto asked = [&](const QString& name) {
        // Counts the servlet requests that carry this fileName.
        int n = 0;
        for (const RecordedRequest& request : server->requestsFor(kServlet))
            n += request.queryValue(QStringLiteral("fileName")) == name ? 1 : 0;
        return n;
    };
    const QString last = names.last();
    // Starting the last waiting file sends row-01 back to waiting, so only one transfer runs.
    rowNamed(last)->operateButton->click();
    EXPECT_EQ(manager->fileNamed(last)->state(), State::Downloading);
    EXPECT_EQ(manager->fileNamed(names.at(1))->state(), State::Waiting);
    ASSERT_TRUE(waitUntil([&] { return asked(last) == 1; }));
    EXPECT_EQ(rowNamed(last)->sizeinfoLab->text(), QStringLiteral("0%"));
    rowNamed(last)->operateButton->click();
    EXPECT_EQ(manager->fileNamed(last)->state(), State::Paused);
    EXPECT_EQ(rowNamed(last)->sizeinfoLab->text(), QStringLiteral("暂停"));
    // The failed row's button asks the server again, which makes its second request.
    rowNamed(names.first())->operateButton->click();
    ASSERT_TRUE(waitUntil([&] { return asked(names.first()) == 2; }));
    // Releases the held transfers before teardown.
    server->releaseHeld();
}
