#include "learning/downloads/DownloadCell.h"
#include "learning/downloads/DownloadViewController.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "platform/StateButton.h"
#include "platform/UserDefaults.h"
#include "tests/learning/download_support.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace
{
const QString kServlet = QStringLiteral("DownFileServet");
using State = FileModel::State;
} // namespace

class DownloadListTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        server->setHandler(kServlet, [this](const RecordedRequest& request) {
            return FakeServer::fileReply(files.value(request.queryValue(QStringLiteral("fileName"))), request);
        });
        manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    }
    void TearDown() override
    {
        nav.reset();
        manager.reset();
        AppTest::TearDown();
    }

    void open()
    {
        screen = new DownloadViewController(manager.get());
        nav = std::make_unique<NavigationController>(new ViewController);
        nav->resize(320, 568);
        nav->pushViewController(screen, false);
        nav->show();
    }
    QString urlFor(const QString& name) const
    {
        return server->servletRoot() + kServlet + QStringLiteral("?fileName=") + name;
    }
    void queue(const QString& name) { manager->downFileUrl(urlFor(name), name, QStringLiteral("doc")); }
    DownloadCell* row(int index) const
    {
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
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }
    QPushButton* button(const char* name) const { return findWidget<QPushButton>(screen, QLatin1String(name)); }

    QHash<QString, QByteArray> files;
    std::unique_ptr<FilesDownManage> manager;
    std::unique_ptr<NavigationController> nav;
    DownloadViewController* screen = nullptr;
};

TEST_F(DownloadListTest, RowsShowEveryStateWithTheirTexts)
{
    UserDefaults::setString(FilesDownManage::kMaxRequestCountKey, QStringLiteral("1"));
    files[QStringLiteral("running.pdf")] = sampleBytes(2048, 1);
    files[QStringLiteral("waiting.doc")] = sampleBytes(100, 2);
    writeBytes(tempPath(QStringLiteral("paused.xls")), QByteArray(512, 'p'));
    writeRecord(QStringLiteral("paused.xls"), urlFor(QStringLiteral("paused.xls")), QStringLiteral("01-01 08:00:00"),
        QStringLiteral("2048"));
    writeRecord(QStringLiteral("failed.ppt"), urlFor(QStringLiteral("failed.ppt")), QStringLiteral("01-01 09:00:00"));
    manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    manager->fileNamed(QStringLiteral("failed.ppt"))->setState(State::Failed);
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
    ASSERT_EQ(screen->downloadingTable()->numberOfRows(), 4);

    DownloadCell* paused = rowNamed(QStringLiteral("paused.xls"));
    EXPECT_EQ(paused->sizeinfoLab->text(), QStringLiteral("暂停"));
    EXPECT_EQ(paused->fileSize->text(), QStringLiteral("大小:2.00K"));
    EXPECT_EQ(paused->fileCurrentSize->text(), QStringLiteral("512.00B"));
    EXPECT_EQ(paused->fileTypeLab->text(), QStringLiteral("格式:xls"));
    EXPECT_EQ(paused->progress1->value(), 250);
    EXPECT_EQ(paused->operateButton->property("imageName").toString(), DownloadCell::kStartImage);
    EXPECT_FALSE(paused->timelable->isVisible());
    DownloadCell* failed = rowNamed(QStringLiteral("failed.ppt"));
    EXPECT_EQ(failed->sizeinfoLab->text(), QStringLiteral("错误"));
    EXPECT_EQ(failed->fileSize->text(), QStringLiteral("未知"));
    EXPECT_EQ(failed->progress1->value(), 0);
    EXPECT_EQ(rowNamed(QStringLiteral("waiting.doc"))->sizeinfoLab->text(), QStringLiteral("等待"));

    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    server->releaseHeld();
    server->hold(kServlet);
    // The first download finishes; the waiting one takes its place.
    ASSERT_TRUE(waitUntil([&] { return screen->finishedTable()->numberOfRows() == 1; }));
    EXPECT_EQ(findWidget<QLabel>(screen, QStringLiteral("bandwithLab"))->text(), QStringLiteral("0.00K/S"));
    EXPECT_EQ(finishedRow(0)->fileName->text(), QStringLiteral("running.pdf"));
    EXPECT_EQ(finishedRow(0)->fileSize->text(), QStringLiteral("2.00K"));
    EXPECT_EQ(finishedRow(0)->fileTypeLab->text(), QStringLiteral("格式:pdf"));
    DownloadCell* running = rowNamed(QStringLiteral("waiting.doc"));
    EXPECT_EQ(running->sizeinfoLab->text(), QStringLiteral("0%"));
    EXPECT_EQ(running->operateButton->property("imageName").toString(), DownloadCell::kPauseImage);
    server->releaseHeld();
}

TEST_F(DownloadListTest, PauseResumeDeleteAndClearThroughTheRows)
{
    files[QStringLiteral("a.pdf")] = sampleBytes(4000, 3);
    files[QStringLiteral("b.pdf")] = sampleBytes(4000, 4);
    server->hold(kServlet);
    queue(QStringLiteral("a.pdf"));
    queue(QStringLiteral("b.pdf"));
    open();
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 2; }));

    // Pause.
    rowNamed(QStringLiteral("a.pdf"))->operateButton->click();
    EXPECT_EQ(manager->fileNamed(QStringLiteral("a.pdf"))->state(), State::Paused);
    EXPECT_EQ(rowNamed(QStringLiteral("a.pdf"))->sizeinfoLab->text(), QStringLiteral("暂停"));
    EXPECT_EQ(manager->runningCount(), 1);

    // Resume: a new transfer goes out.
    rowNamed(QStringLiteral("a.pdf"))->operateButton->click();
    EXPECT_EQ(manager->fileNamed(QStringLiteral("a.pdf"))->state(), State::Downloading);
    ASSERT_TRUE(waitUntil([&] { return server->count(kServlet) == 3; }));

    // Delete, from the editing mode.
    button("editbtn")->click();
    EXPECT_TRUE(screen->isEditing());
    EXPECT_FALSE(screen->navigationItem()->leftItems().at(0)->isVisible());
    DownloadCell* b = rowNamed(QStringLiteral("b.pdf"));
    EXPECT_TRUE(b->deleteButton->isVisible());
    b->deleteButton->click();
    EXPECT_EQ(manager->fileNamed(QStringLiteral("b.pdf")), nullptr);
    EXPECT_FALSE(QFile::exists(recordPath(QStringLiteral("b.pdf"))));
    ASSERT_EQ(screen->downloadingTable()->numberOfRows(), 1);
    button("editbtn")->click();

    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return manager->finishedlist().size() == 1; }));
    EXPECT_EQ(sha256(fileBytes(docPath(QStringLiteral("a.pdf")))), sha256(files[QStringLiteral("a.pdf")]));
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
    alert->clickButton(0);
    EXPECT_EQ(manager->finishedlist().size(), 1);
    button("clearlist")->click();
    AlertView::lastOpenAlert()->clickButton(1);
    EXPECT_TRUE(manager->finishedlist().isEmpty());
    EXPECT_EQ(screen->finishedTable()->numberOfRows(), 0);
    EXPECT_TRUE(QFile::exists(docPath(QStringLiteral("a.pdf"))));
}

TEST_F(DownloadListTest, ClearingTheUnfinishedListDeletesItsPartialFiles)
{
    files[QStringLiteral("c.pdf")] = sampleBytes(1000, 5);
    server->hold(kServlet);
    queue(QStringLiteral("c.pdf"));
    open();
    button("editbtn")->click();
    ASSERT_TRUE(button("clearlist")->isVisible());
    button("clearlist")->click();
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    AlertView::lastOpenAlert()->clickButton(1);
    EXPECT_TRUE(manager->filelist().isEmpty());
    EXPECT_EQ(screen->downloadingTable()->numberOfRows(), 0);
    EXPECT_FALSE(QFile::exists(recordPath(QStringLiteral("c.pdf"))));
    server->releaseHeld();
}

TEST_F(DownloadListTest, TheFlipButtonAndFinishedRowDeletesAndAClosedListIsNeverCalled)
{
    writeBytes(downloadRoot() + QStringLiteral("/finishPlist.plist"),
        PropertyList::arrayToXml({ { { QStringLiteral("filename"), QStringLiteral("old.pdf") },
            { QStringLiteral("time"), QStringLiteral("05-01 10:00:00") },
            { QStringLiteral("filesize"), QStringLiteral("3072") } } }));
    manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    open();
    auto* flip = qobject_cast<QPushButton*>(screen->navigationItem()->rightItems().value(0));
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->text(), QStringLiteral("已下载"));
    flip->click();
    EXPECT_TRUE(screen->isShowingFinished());
    EXPECT_EQ(
        qobject_cast<QPushButton*>(screen->navigationItem()->rightItems().value(0))->text(), QStringLiteral("下载中"));
    ASSERT_EQ(screen->finishedTable()->numberOfRows(), 1);
    EXPECT_EQ(finishedRow(0)->timelable->text(), QStringLiteral("05-01 10:00:00"));
    EXPECT_EQ(finishedRow(0)->fileSize->text(), QStringLiteral("3.00K"));
    button("editbtn")->click();
    finishedRow(0)->deleteButton->click();
    EXPECT_TRUE(manager->finishedlist().isEmpty());
    EXPECT_EQ(screen->finishedTable()->numberOfRows(), 0);

    // The list goes; the manager goes on without it.
    nav.reset();
    EXPECT_EQ(manager->downloadDelegate(), nullptr);
    files[QStringLiteral("later.pdf")] = sampleBytes(500, 6);
    queue(QStringLiteral("later.pdf"));
    ASSERT_TRUE(waitUntil([&] { return manager->finishedlist().size() == 1; }));
}
