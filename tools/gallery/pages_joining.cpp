// Pages of the region pickers, the work-history editor, the exam with its
// result panel, the qualification container with the employment-data form,
// and the joining screen: each filled with sample data and empty. None talks
// to a server.
#include "foundation/model/ApplyServiceStateModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/model/emimModel.h"
#include "foundation/model/ztExamRecordModel.h"
#include "foundation/net/ReplyParsers.h"
#include "foundation/widgets/WheelPickerView.h"
#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/XLPickerView.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/MyNavigationViewController.h"
#include "platform/NavigationController.h"
#include "platform/StateButton.h"
#include "profile/DataViewController.h"
#include "profile/ExamOneViewController.h"
#include "profile/ExamTableViewCell.h"
#include "profile/ExamViewController.h"
#include "profile/ProTableViewController.h"
#include "profile/SerViceViewController.h"
#include "profile/WorkHistory.h"
#include "profile/WorkingExperienceViewController.h"
#include "profile/joinViewController.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
void signIn()
{
    // Shared by the exam, container and joining pages; each call replaces the current user.
    ZTUser user;
    user.userId = "1000001";
    user.loginName = "13800138000";
    user.mobile = "13800138000";
    user.auditStat = "0";
    user.idBusy = "0";
    user.lastname = "张";
    user.firstname = "三";
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
}

AreaCodeModel region(const char* code, const char* provName, const char* cityName, const char* areaName)
{
    AreaCodeModel r;
    r.areaCode = code;
    // The province code keeps the first two digits and pads with zeros: "110105" gives "110000".
    r.provCode = QString::fromUtf8(code).left(2) + QStringLiteral("0000");
    r.provName = provName;
    r.cityName = cityName;
    r.areaName = areaName;
    return r;
}

QList<AreaCodeModel> provinces()
{
    // Three province-level entries with empty city and area names.
    return { region("110000", "北京市", "", ""), region("440000", "广东省", "", ""),
        region("330000", "浙江省", "", "") };
}

const GalleryRegistry::Add provinceList("ProTableViewController", [](QWidget* window) -> QWidget* {
    auto* list = new ProTableViewController;
    list->setTitleStr(QStringLiteral("选择省"));
    QWidget* shown = GalleryRegistry::inNavigation(window, list);
    // The list is filled only after it is in the navigation controller; the empty variant below
    // leaves out this step.
    list->updateData(QVariant::fromValue(provinces()));
    return shown;
});

const GalleryRegistry::Add provinceListEmpty("ProTableViewController (empty)", [](QWidget* window) -> QWidget* {
    auto* list = new ProTableViewController;
    list->setTitleStr(QStringLiteral("选择省"));
    return GalleryRegistry::inNavigation(window, list);
});

SerViceViewController* regionPicker(QWidget* window)
{
    auto* picker = new SerViceViewController;
    // The navigation widget returned here is dropped; the pages return the picker itself.
    GalleryRegistry::inNavigation(window, picker);
    picker->updateData(SerViceViewController::Wheel::Pro, QVariant::fromValue(provinces()));
    return picker;
}

const GalleryRegistry::Add picker(
    "SerViceViewController", [](QWidget* window) -> QWidget* { return regionPicker(window); });

const GalleryRegistry::Add pickerOpen("SerViceViewController (province wheel)", [](QWidget* window) -> QWidget* {
    SerViceViewController* picker = regionPicker(window);
    // Clicking the province button opens the province wheel that regionPicker filled.
    picker->proBtn()->click();
    return picker;
});

cpeListModel work(const char* start, const char* end, const char* company)
{
    cpeListModel e;
    e.startTime = start;
    e.endTime = end;
    e.company = company;
    return e;
}

QList<cpeListModel> sampleHistory()
{
    // The second entry has a much longer company name than the first.
    return { work("2008-07-01", "2012-06-30", "北京安达保险公估有限公司"),
        work("2012-07-01", "2015-05-31", "中联汽车保险公估（广州）有限公司查勘定损部") };
}

WorkingExperienceViewController* editor(QWidget* window, int tag, const QList<cpeListModel>& history)
{
    auto* screen = new WorkingExperienceViewController;
    screen->setTitleStr(QStringLiteral("从业经历"));
    // The dictionary is built from the tag and history, and set before the screen goes into the
    // navigation controller. The filled page passes 3001 with history, and the empty ones pass
    // 3000 with none.
    screen->setDic(WorkHistory::editorDic(tag, history, nullptr));
    GalleryRegistry::inNavigation(window, screen);
    return screen;
}

const GalleryRegistry::Add workEditor("WorkingExperienceViewController",
    [](QWidget* window) -> QWidget* { return editor(window, 3001, sampleHistory()); });

const GalleryRegistry::Add workEditorEmpty(
    "WorkingExperienceViewController (empty)", [](QWidget* window) -> QWidget* { return editor(window, 3000, {}); });

const GalleryRegistry::Add workEditorDates(
    "WorkingExperienceViewController (date panel)", [](QWidget* window) -> QWidget* {
        WorkingExperienceViewController* screen = editor(window, 3000, {});
        // The window is shown before startTap, unlike most pages, where the gallery shows it after
        // building.
        window->show();
        screen->startTap();
        return screen;
    });

ppmListModel sampleQuestion(int i, const char* title, std::initializer_list<const char*> options)
{
    ppmListModel q;
    // Ids count from 900 and paperClass cycles through 0 to 2, so question 2 gets "902" and "2".
    // Every question's answer is "A". Options are lettered in order from A, so six options run A
    // to F.
    q.ppmListId = QString::number(900 + i);
    q.title = title;
    q.paperClass = QString::number(i % 3);
    q.answer = "A";
    const char letters[] = "ABCDEF";
    int k = 0;
    for (const char* text : options) {
        pdProblemOptionsListModel option;
        option.optionNo = QString(QLatin1Char(letters[k++]));
        option.optionContent = text;
        q.answerArray.append(option);
    }
    return q;
}

QVariantMap samplePaper()
{
    pdPaper paper;
    // The three score fields are set as strings.
    paper.primaryScore = "3";
    paper.juniorScore = "2.5";
    paper.senoirScore = "3";
    const QList<ppmListModel> questions {
        sampleQuestion(0, "机动车交通事故责任强制保险的责任限额中，财产损失赔偿限额是多少？",
            { "2000元", "1000元", "5000元", "10000元" }),
        sampleQuestion(1, "车辆损失的定损原则是什么？",
            { "以修复为主", "车辆损失应按照修复原则确定，并参照当地维修市场的工时与配件价格", "一律换新",
                "由车主决定" }),
        sampleQuestion(2, "公估人应当保持哪种立场？",
            { "独立、客观、公正", "偏向保险公司", "偏向被保险人", "偏向维修厂", "随意", "不表态" }),
    };
    // The paper and the question list go in one map under the ReplyParsers keys, which is what
    // updatePaper and vc1()->updatePaper take here.
    return { { ReplyParsers::kPdPaperModel, QVariant::fromValue(paper) },
        { ReplyParsers::kArray, QVariant::fromValue(questions) } };
}

ExamOneViewController* examScreen(QWidget* window, bool filled)
{
    signIn();
    auto* exam = new ExamOneViewController;
    exam->setTitleStr(QStringLiteral("考试"));
    GalleryRegistry::inNavigation(window, exam);
    // The empty page leaves out the paper but still signs in and pushes the screen.
    if (filled)
        exam->updatePaper(samplePaper());
    return exam;
}

const GalleryRegistry::Add examPage("ExamOneViewController", [](QWidget* window) -> QWidget* {
    ExamOneViewController* exam = examScreen(window, true);
    // A row that is not an ExamTableViewCell, or is missing, is left unanswered.
    if (auto* cell = qobject_cast<ExamTableViewCell*>(exam->tableView()->cellForRow(0)))
        cell->buttons().at(0)->click();
    return exam;
});

const GalleryRegistry::Add examEmpty(
    "ExamOneViewController (empty)", [](QWidget* window) -> QWidget* { return examScreen(window, false); });

const GalleryRegistry::Add examResult("ExamOneViewController (result panel)", [](QWidget* window) -> QWidget* {
    ExamOneViewController* exam = examScreen(window, true);
    // Shown first, then every row is answered (row 1 with its second option, the others with their
    // first) before save.
    window->show();
    for (int row = 0; row < 3; ++row)
        if (auto* cell = qobject_cast<ExamTableViewCell*>(exam->tableView()->cellForRow(row)))
            cell->buttons().at(row == 1 ? 1 : 0)->click();
    exam->save();
    ztExamRecordModel record;
    record.score = "86";
    record.subjectName1 = "基础";
    record.subjectName2 = "公估";
    record.subjectName3 = "定损";
    // The result panel is filled from a record with score "86" and three subject names.
    exam->updateRecord(QVariant::fromValue(record));
    return exam;
});

emimModel sampleEmployment()
{
    emimModel m;
    m.valetNo = "GZ20150088";
    m.education = "6";
    m.school = "北京交通大学";
    m.major = "汽车服务工程";
    m.provDesc = "北京市";
    m.provCode = "110000";
    m.cityDesc = "北京市";
    m.cityCode = "110100";
    m.areaDesc = "朝阳区";
    m.areaCode = "110105";
    m.recommendName = "李强";
    m.recommendMobile = "13900139000";
    // The work history reuses the two entries the work editor page shows.
    m.cpArray = sampleHistory();
    return m;
}

ExamViewController* container(QWidget* window, int index)
{
    signIn();
    auto* screen = new ExamViewController;
    screen->setTitleStr(QStringLiteral("加盟认证"));
    // The index chooses the container's child: the pages with index 1 work through vc2(), the one
    // with index 0 through vc1().
    screen->setIndex(index);
    GalleryRegistry::inNavigation(window, screen);
    return screen;
}

const GalleryRegistry::Add dataForm("DataViewController", [](QWidget* window) -> QWidget* {
    ExamViewController* screen = container(window, 1);
    screen->vc2()->updateData(QVariant::fromValue(sampleEmployment()));
    return screen;
});

const GalleryRegistry::Add dataFormEmpty(
    "DataViewController (empty)", [](QWidget* window) -> QWidget* { return container(window, 1); });

const GalleryRegistry::Add dataFormPicker("DataViewController (education picker)", [](QWidget* window) -> QWidget* {
    ExamViewController* screen = container(window, 1);
    // Shown before the education picker opens, as on the other panel pages.
    window->show();
    screen->vc2()->openEducationPicker();
    return screen;
});

const GalleryRegistry::Add examContainer("ExamViewController", [](QWidget* window) -> QWidget* {
    ExamViewController* screen = container(window, 0);
    screen->vc1()->updatePaper(samplePaper());
    return screen;
});

ApplyServiceStateModel joinState(const char* service, const char* chk, const char* qualification, const char* count)
{
    ApplyServiceStateModel s;
    s.serviceStat = service;
    s.chkStat = chk;
    s.qualificationStat = qualification;
    // isExam is empty when the count is "0" and "1" otherwise, so count "2" gives "1". The score
    // and audit text are the same for every page.
    s.isExam = QString::fromUtf8(count) == "0" ? "" : "1";
    s.examCount = count;
    s.score = "86";
    s.auditDesc = "考试成绩未达到60分，申请已退回，请重新考试后再申请";
    return s;
}

joinViewController* joinScreen(QWidget* window)
{
    signIn();
    auto* screen = new joinViewController;
    screen->setTitleStr(QStringLiteral("加盟"));
    // Not pushed, so the joining screen is the root with no back item.
    GalleryRegistry::inNavigation(window, screen, false);
    return screen;
}

const GalleryRegistry::Add joinPage("joinViewController", [](QWidget* window) -> QWidget* {
    joinViewController* screen = joinScreen(window);
    screen->updateData(QVariant::fromValue(joinState("1", "2", "0", "2")));
    // The selected button is clicked after the state is given, so the click acts on the filled
    // screen.
    screen->selectedBtn()->click();
    return screen;
});

const GalleryRegistry::Add joinJoined("joinViewController (joined)", [](QWidget* window) -> QWidget* {
    joinViewController* screen = joinScreen(window);
    screen->updateData(QVariant::fromValue(joinState("0", "2", "0", "1")));
    return screen;
});

const GalleryRegistry::Add joinEmpty(
    "joinViewController (empty)", [](QWidget* window) -> QWidget* { return joinScreen(window); });
} // namespace
