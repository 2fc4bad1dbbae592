/*
 * Walks one new assessor along the whole joining path against a canned server. The first state
 * refuses the application for missing qualifications. The qualification row opens the exam
 * container, whose data form is filled: region through three lists, work entries, two certificate
 * uploads and education. The exam is then answered and submitted, and going back reads a changed
 * state so the application succeeds. Every reply is installed before signing in, and each step
 * waits for the request or widget it depends on before the next tap.
 */
#include "foundation/widgets/myTextFiledView.h"
#include "platform/AlertView.h"
#include "platform/PhotoPicker.h"
#include "platform/PopupMenu.h"
#include "platform/StateButton.h"
#include "profile/AreaTableViewController.h"
#include "profile/CityTableViewController.h"
#include "profile/DataViewController.h"
#include "profile/ExamOneViewController.h"
#include "profile/ExamTableViewCell.h"
#include "profile/ExamViewController.h"
#include "profile/PhotoUpload.h"
#include "profile/ProTableViewController.h"
#include "profile/WorkingExperienceViewController.h"
#include "profile/joinViewController.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/profile/RegionTree.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

// A new assessor's road from the joining screen: regions through the three
// lists, two work entries added and one deleted, the employment data with
// two certificate photos, the exam with its result panel, the application.
class JoiningFlowTest : public ProfileTest
{
};

TEST_F(JoiningFlowTest, ANewAssessorQualifiesSitsTheExamAndApplies)
{
    // Replies come first; DownPicServet answers 404, so every picture download in the flow fails.
    RegionTree::install(*server);
    // Not joined, real name under review, qualifications not submitted, no exam, so the first tap
    // is refused on qualifications.
    server->setJson("queryApplyServiceState.json",
        R"({"code":"success","applyServiceInfo":{"serviceStat":"3","chkStat":"1","qualificationStat":"1","isExam":"","examCount":"0"}})");
    server->setJson("queryEmploymentInfo.json", R"({"code":"success","emim":{}})");
    server->setJson("updateEmploymentInfo.json", R"({"code":"success","message":"从业资料已保存"})");
    server->setJson("upLoadImg.json", R"({"code":"success","message":"上传成功"})");
    server->setJson("queryPaperInfo.json", fixture("queryPaperInfo.json"));
    server->setJson("updateExamSore.json", R"({"code":"success","message":"成绩已提交"})");
    server->setJson("examRecord.json", fixture("examRecord.json"));
    server->setJson("applyJoin.json", R"({"code":"success","message":"申请已提交"})");
    server->setHandler("DownPicServet", [](const RecordedRequest&) { return CannedReply::json("", 404); });
    signIn();
    auto* join = open(new joinViewController);
    join->viewWillAppear();
    ASSERT_TRUE(waitUntil([&] { return join->applyModel().has_value(); }));
    join->selectedBtn()->click();
    join->joinBtn()->click();
    EXPECT_EQ(lastToast(), "您还未提交从业资质");

    tap(join->zhuanyeView());
    auto* container = qobject_cast<ExamViewController*>(top());
    ASSERT_NE(container, nullptr);
    DataViewController* form = container->vc2();
    // The form asks for its saved employment data when it opens; the wait makes sure that read has
    // gone out before the fields are edited.
    ASSERT_TRUE(waitUntil([&] { return server->count("queryEmploymentInfo.json") == 1; }));

    // The region through the three lists.
    tap(form->serviceArea());
    auto* pro = qobject_cast<ProTableViewController*>(top());
    ASSERT_NE(pro, nullptr);
    // The list sizes are the ones RegionTree installs; rows 1, 1 and 0 pick the region the service
    // area then shows.
    ASSERT_TRUE(waitUntil([&] { return pro->proData().size() == 2; }));
    pro->tableView()->rowTapped(1);
    auto* city = qobject_cast<CityTableViewController*>(top());
    ASSERT_TRUE(city && waitUntil([&] { return city->proData().size() == 2; }));
    city->tableView()->rowTapped(1);
    auto* area = qobject_cast<AreaTableViewController*>(top());
    ASSERT_TRUE(area && waitUntil([&] { return area->proData().size() == 1; }));
    area->tableView()->rowTapped(0);
    // Choosing the area pops all three lists back to the container.
    EXPECT_EQ(top(), container);
    EXPECT_EQ(form->serviceArea()->text(), "广东省深圳市南山区");

    // Two entries added, the first deleted again.
    tap(form->workingExperienceLabel());
    auto* editor = qobject_cast<WorkingExperienceViewController*>(top());
    ASSERT_NE(editor, nullptr);
    // startTap or endTap chooses which date the following showDate fills.
    editor->startTap();
    editor->showDate(QDate(2010, 1, 1));
    editor->endTap();
    editor->showDate(QDate(2011, 1, 1));
    editor->nameText()->textField()->setText("甲公司");
    // The second entry is typed into the same editor after saveBtn; after addButton and 400 ms the
    // container is on top again.
    editor->saveBtn()->click();
    editor->startTap();
    editor->showDate(QDate(2011, 2, 1));
    editor->endTap();
    editor->showDate(QDate(2014, 2, 1));
    editor->nameText()->textField()->setText("乙公司");
    editor->addButton()->click();
    advance(400);
    EXPECT_EQ(top(), container);
    ASSERT_EQ(form->cpArray().size(), 2);
    ASSERT_EQ(form->labelArray().size(), 2);
    // Tapping the first entry's label reopens the editor filled with that entry, whose delete
    // button removes it.
    tap(form->labelArray().at(0));
    editor = qobject_cast<WorkingExperienceViewController*>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->nameText()->textField()->text(), "甲公司");
    editor->deleClick()->click();
    advance(400);
    ASSERT_EQ(form->cpArray().size(), 1);
    EXPECT_EQ(form->workingExperienceLabel()->text(), "2011-02-01年到2014-02-01年 乙公司");

    // Two certificate photos.
    QTemporaryDir dir;
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString path = dir.filePath("photo.png");
    ASSERT_TRUE(photo.save(path));
    int uploads = 0;
    // Each certificate button takes the same road: the menu's second action picks from the
    // library, the dialog returns the saved photo, and alert button 1 confirms the upload.
    for (QPushButton* button : { form->valetBtn(), form->drivingBtn() }) {
        button->click();
        QMenu* menu = PopupMenu::openMenu();
        ASSERT_NE(menu, nullptr);
        menu->actions()[1]->trigger();
        QFileDialog* dialog = PhotoPicker::openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
        AlertView* alert = AlertView::lastOpenAlert();
        ASSERT_NE(alert, nullptr);
        alert->button(1)->click();
        ++uploads;
        EXPECT_EQ(alert->tag(), 6000);
        EXPECT_FALSE(form->photoUpload()->image().isNull());
        // uploads counts confirmed pictures, so each pass waits for its own request.
        ASSERT_TRUE(waitUntil([&] { return server->count("upLoadImg.json") == uploads; }))
            << ToastCenter::instance().history().join(" / ").toStdString();
        ASSERT_TRUE(waitUntil([&] { return !form->photoUpload()->isUploading(); }));
        // Waiting kRemoveAfterReplyMs lets the finished request leave the HTTP manager before the
        // next upload, which a request still in flight would refuse.
        advance(QFHttpManager::kRemoveAfterReplyMs);
    }
    // The valet button uploads as ggzs and the driving button as jszs, in that order.
    EXPECT_TRUE(server->requestsFor("upLoadImg.json").at(0).body.contains("\"type\":\"ggzs\""));
    EXPECT_TRUE(server->requestsFor("upLoadImg.json").at(1).body.contains("\"type\":\"jszs\""));

    form->educationText()->textField()->setText("本科");
    form->schoolText()->textField()->setText("学校");
    form->specialtyText()->textField()->setText("专业");
    form->subBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return lastToast() == "从业资料已保存"; }));
    const RecordedRequest sent = server->last("updateEmploymentInfo.json");
    // Both codes come from the region chosen through the three lists.
    EXPECT_EQ(sent.queryValue("cityCode"), "440300");
    EXPECT_EQ(sent.queryValue("areaCode"), "440305");
    EXPECT_EQ(sent.queryValue("years"), "4");

    // The exam.
    ExamOneViewController* exam = container->vc1();
    // The submit button exists only once the paper has loaded.
    ASSERT_TRUE(waitUntil([&] { return exam->submitButton() != nullptr; }));
    // Every question gets its first option.
    for (int row = 0; row < exam->dataArray().size(); ++row)
        qobject_cast<ExamTableViewCell*>(exam->tableView()->cellForRow(row))->buttons().at(0)->click();
    exam->submitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return exam->resultPanel() != nullptr; }));
    findWidget<QPushButton>(exam->resultPanel(), "againBtn")->click();

    // Back to the joining screen, which reads the state again, and apply.
    server->setJson("queryApplyServiceState.json",
        R"({"code":"success","applyServiceInfo":{"serviceStat":"3","chkStat":"1","qualificationStat":"0","isExam":"1","examCount":"1","score":"86"}})");
    nav->popViewController(false);
    ASSERT_TRUE(waitUntil([&] { return join->kaoshiLabel()->text() == "86"; }));
    // The tick from the first attempt still stands, so one tap applies.
    join->joinBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return join->statusLabel()->text() == "待审核"; }));
    EXPECT_EQ(server->count("applyJoin.json"), 1);
}
