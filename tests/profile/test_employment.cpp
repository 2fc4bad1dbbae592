/*
 * Tests the employment-data part of the profile area. EmploymentData's checks and update URL are
 * tested as plain functions. The ExamViewController container and its DataViewController form are
 * tested against the fake server: loading the record, submitting it, routing between the
 * work-history editor and the region chain, the education picker, locking the referee, and
 * scrolling to the last controls. Helpers in the anonymous namespace build inputs and server
 * records and tap the window at a point. EmploymentTest serves fixtures for the record and paper
 * queries, a success reply for updates, and 404 for picture downloads.
 */
#include "foundation/widgets/WheelPickerView.h"
#include "foundation/widgets/XLPickerView.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/SUNSlideSwitchView.h"
#include "platform/NotificationCenter.h"
#include "platform/PopupMenu.h"
#include "profile/DataViewController.h"
#include "profile/EmploymentData.h"
#include "profile/ExamOneViewController.h"
#include "profile/ExamViewController.h"
#include "profile/ProTableViewController.h"
#include "profile/RegionChoice.h"
#include "profile/WorkHistory.h"
#include "profile/WorkingExperienceViewController.h"
#include "tests/profile/ProfileTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace
{
void setText(myTextFiledView* field, const QString& text)
{
    field->textField()->setText(text);
}
QString text(myTextFiledView* field)
{
    return field->textField()->text();
}
// Only the start, end and company fields are set; everything else stays default.
cpeListModel entry(const char* start, const char* end, const char* company)
{
    cpeListModel e;
    e.startTime = start;
    e.endTime = end;
    e.company = company;
    return e;
}
// A complete record with `entries` work-history entries and no referee.
QByteArray recordWith(int entries)
{
    // Entry i runs over one whole year starting in 2000: for example, 3 entries cover 2000, 2001
    // and 2002, with companies numbered 1 to 3.
    QJsonArray history;
    for (int i = 0; i < entries; ++i)
        history.append(QJsonObject { { "company", QStringLiteral("第%1家保险公估有限公司查勘定损部").arg(i + 1) },
            { "startTime", QStringLiteral("%1-01-01").arg(2000 + i) },
            { "endTime", QStringLiteral("%1-12-31").arg(2000 + i) } });
    // Education "6" and the Beijing codes match what the first container test expects the form to
    // show.
    const QJsonObject record { { "valetNo", "GZ1" }, { "education", "6" }, { "school", "北京交通大学" },
        { "major", "汽车服务工程" }, { "provCode", "110000" }, { "provDesc", "北京市" }, { "cityCode", "110100" },
        { "cityDesc", "北京市" }, { "areaCode", "110105" }, { "areaDesc", "朝阳区" }, { "cpeList", history } };
    return QJsonDocument(QJsonObject { { "code", "success" }, { "emim", record } }).toJson(QJsonDocument::Compact);
}

// A press and release at a point of the window, on whatever widget is there.
QWidget* tapWindowAt(QWidget* window, const QPoint& at)
{
    // childAt gives the deepest child under the point. When none is there, nothing is sent and
    // null is returned.
    QWidget* hit = window->childAt(at);
    if (!hit)
        return nullptr;
    // The events carry the point in the hit widget's own coordinates, so it receives them as a
    // real click there.
    const QPointF local = hit->mapFrom(window, at);
    const QPointF global = window->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(hit, &press);
    QCoreApplication::sendEvent(hit, &release);
    return hit;
}

// This input passes every check (the "all filled" case expects no toast). The user's own name and
// mobile are set so the referee rules have something to compare against.
EmploymentData::Input filled()
{
    EmploymentData::Input in;
    in.userId = "42";
    // The space and the '&' exercise escaping: the URL test expects "GZ%201%262".
    in.valetNo = "GZ 1&2";
    in.education = "本科";
    in.school = "北京交通大学";
    in.major = "汽车服务工程";
    in.history = { entry("2012-01-01", "2012-12-31", "安达&公估"), entry("2013-01-01", "2013-12-30", "中联") };
    in.areaDic = { { "provCode", "440000" }, { "provName", "广东省" }, { "cityCode", "440100" },
        { "cityName", "广州市" }, { "areaCode", "440106" }, { "areaName", "天河区" } };
    in.firstname = "三";
    in.lastname = "张";
    in.mobile = "13800138000";
    return in;
}
} // namespace

TEST(EmploymentDataTest, ChecksInOrderWithTheRefereeRules)
{
    using Edit = std::function<void(EmploymentData::Input&)>;
    // Each case edits a fresh filled() input, so only one field is ever wrong. An empty toast
    // means firstProblem returns nothing.
    const struct {
        const char* what;
        Edit edit;
        const char* toast; // "" passes
    } cases[] = {
        { "all filled", [](auto&) {}, "" },
        { "no education", [](auto& i) { i.education.clear(); }, "请选择学历" },
        { "no school", [](auto& i) { i.school.clear(); }, "请输入毕业院校" },
        { "no major", [](auto& i) { i.major.clear(); }, "请输入专业" },
        { "no history", [](auto& i) { i.history.clear(); }, "请填写从业经历" },
        { "no region", [](auto& i) { i.areaDic.clear(); }, "请填写服务区域" },
        { "own name given name first", [](auto& i) { i.recommendName = "三张"; }, "推荐人姓名不可以是自己的姓名" },
        { "own name surname first", [](auto& i) { i.recommendName = "张三"; }, "推荐人姓名不可以是自己的姓名" },
        { "empty referee name with an unnamed user",
            [](auto& i) {
                // With both of the user's names cleared, the empty referee name must not count as
                // the user's own name.
                i.firstname.clear();
                i.lastname.clear();
            },
            "" },
        { "own mobile", [](auto& i) { i.recommendMobile = "13800138000"; }, "推荐人手机号不可以是自己的手机号" },
        { "five digits", [](auto& i) { i.recommendMobile = "13800"; }, "请输入正确的手机号" },
        { "another 13 mobile", [](auto& i) { i.recommendMobile = "13912345678"; }, "" },
    };
    for (const auto& c : cases) {
        EmploymentData::Input in = filled();
        c.edit(in);
        // value_or turns "no problem" into an empty string so it compares equal to "".
        EXPECT_EQ(EmploymentData::firstProblem(in).value_or(QString()), QString::fromUtf8(c.toast)) << c.what;
    }
    EXPECT_EQ(EmploymentData::educationName("6"), std::optional<QString>("本科"));
    EXPECT_FALSE(EmploymentData::educationName("9").has_value());
    // Only the exact code "6" is known; "06" is not treated as the same number.
    EXPECT_FALSE(EmploymentData::educationName("06").has_value());
    EXPECT_EQ(EmploymentData::educationCode("博士"), "8");
}

TEST(EmploymentDataTest, UpdateUrlEscapesEveryValueAndCarriesTheRecordByteExact)
{
    EmploymentData::Input in = filled();
    in.recommendName = "李 强";
    in.recommendMobile = "13912345678";
    // A city name of "(null)" must come out as an empty cityDesc in the query.
    in.areaDic.insert("cityName", "(null)");
    const QString url = EmploymentData::updateUrl(in);
    // Everything after the first '?', which is the whole query.
    const QString query = url.mid(url.indexOf('?') + 1);
    const QString exp = WorkHistory::personExp(in.history, "42");
    // Each history entry gains the user id first, with keys in the order userId, startTime,
    // endTime, company. The '&' in a company name stays raw here and is escaped only in the URL.
    EXPECT_EQ(exp.toUtf8(),
        QByteArray(R"([{"userId":"42","startTime":"2012-01-01","endTime":"2012-12-31","company":"安达&公估"},)"
                   R"({"userId":"42","startTime":"2013-01-01","endTime":"2013-12-30","company":"中联"}])"));
    // Spaces become %20 rather than '+', '&' becomes %26, and ztPersonExp comes last, carrying the
    // percent-encoded personExp text.
    EXPECT_EQ(query,
        "userId=42&valetNo=GZ%201%262&education=6"
        "&school=%E5%8C%97%E4%BA%AC%E4%BA%A4%E9%80%9A%E5%A4%A7%E5%AD%A6"
        "&major=%E6%B1%BD%E8%BD%A6%E6%9C%8D%E5%8A%A1%E5%B7%A5%E7%A8%8B"
        "&provCode=440000&cityCode=440100&provDesc=%E5%B9%BF%E4%B8%9C%E7%9C%81&cityDesc="
        "&areaCode=440106&areaDesc=%E5%A4%A9%E6%B2%B3%E5%8C%BA&years=3"
        "&recommendName=%E6%9D%8E%20%E5%BC%BA&recommendMobile=13912345678&ztPersonExp="
            + QString::fromLatin1(QUrl::toPercentEncoding(exp)));
}

class EmploymentTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        server->setJson("queryEmploymentInfo.json", fixture("queryEmploymentInfo.json"));
        server->setJson("queryPaperInfo.json", fixture("queryPaperInfo.json"));
        server->setJson("updateEmploymentInfo.json", R"({"code":"success","message":"从业资料已保存"})");
        // Certificate pictures never download, so the buttons show only their captions.
        server->setHandler("DownPicServet", [](const RecordedRequest&) { return CannedReply::json("", 404); });
    }
    ExamViewController* openContainer(int index)
    {
        // Signs in with remember-me on before the container opens.
        signIn();
        auto* c = new ExamViewController;
        c->setTitleStr("加盟认证");
        c->setIndex(index);
        open(c);
        // Null when the record never arrived, so that a slow machine fails
        // the test instead of reading an empty form.
        waitForReply("queryEmploymentInfo.json");
        // Stops here when waitForReply failed fatally inside its own scope.
        if (HasFatalFailure())
            return nullptr;
        // A non-empty history list is taken as the sign that the record has reached the form.
        const bool filled = waitUntil([&] { return !c->vc2()->cpArray().isEmpty(); });
        EXPECT_TRUE(filled) << "the record reached the form";
        return filled ? c : nullptr;
    }
};

TEST_F(EmploymentTest, TheContainerOpensOnItsIndexAndTheFormShowsTheRecord)
{
    // Index 1 selects the second tab, whose page is vc2.
    ExamViewController* container = openContainer(1);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->slideSwitchView()->selectedTab(), 1);
    {
        SUNSlideSwitchView* strip = container->slideSwitchView();
        // From the first paint on, the underline and the page are those of the tab shown.
        const QRect underTab(strip->titleButton(1)->x(), 40, strip->titleButton(1)->width(), 4);
        EXPECT_EQ(strip->underline()->geometry(), underTab);
        // The second page starts one strip width in.
        EXPECT_EQ(strip->rootScrollView()->horizontalScrollBar()->value(), strip->width());
        // A second later nothing has moved, so no delayed animation shifts the underline or the
        // page.
        advance(1000);
        EXPECT_EQ(strip->underline()->geometry(), underTab);
        EXPECT_EQ(strip->rootScrollView()->horizontalScrollBar()->value(), strip->width());
    }
    DataViewController* form = container->vc2();
    EXPECT_EQ(text(form->ggzhLabel()), "GZ20150088");
    EXPECT_EQ(text(form->educationText()), "本科");
    EXPECT_EQ(form->serviceArea()->text(), "北京市北京市朝阳区");
    EXPECT_TRUE(form->recommendNameText()->textField()->isReadOnly());
    // A referee from the server is shown only: no clear button on it, also
    // when a tap puts the focus there.
    for (myTextFiledView* referee : { form->recommendNameText(), form->recommendMobileText() }) {
        // Focus is given the way a tap would, and events are processed so any clear button would
        // have had its chance to appear.
        referee->textField()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        for (const QToolButton* button : referee->textField()->findChildren<QToolButton*>())
            EXPECT_FALSE(button->isVisible()) << referee->objectName().toStdString();
    }
    // One label per history entry.
    EXPECT_EQ(form->labelArray().size(), form->cpArray().size());
    EXPECT_EQ(form->workingExperienceLabel()->text(), WorkHistory::lineText(form->cpArray().at(0)));

    // The region loaded and left unchanged is sent with its names and codes.
    form->subBtn()->click();
    waitForReply("updateEmploymentInfo.json");
    const RecordedRequest sent = server->last("updateEmploymentInfo.json");
    EXPECT_EQ(sent.queryValue("provCode"), "110000");
    EXPECT_EQ(sent.queryValue("cityCode"), "110100");
    EXPECT_EQ(sent.queryValue("areaDesc"), "朝阳区");
    EXPECT_EQ(sent.queryValue("education"), "6");
    EXPECT_EQ(sent.queryValue("ztPersonExp"), WorkHistory::personExp(form->cpArray(), "42"));
    EXPECT_EQ(lastToast(), "从业资料已保存");

    // This open replaces the stack; a container without setIndex starts on tab 0.
    auto* exam = open(new ExamViewController);
    EXPECT_EQ(exam->slideSwitchView()->selectedTab(), 0);
}

TEST_F(EmploymentTest, EachContainerAnswersOnlyItsOwnFormAndEachFormOnlyItsOwnEditor)
{
    ExamViewController* container = openContainer(1);
    ASSERT_NE(container, nullptr);
    DataViewController* form = container->vc2();
    // A second living container, not on screen.
    auto* other = new ExamViewController;
    other->setIndex(1);
    other->loadViewIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return !other->vc2()->cpArray().isEmpty(); }));

    const int before = int(form->cpArray().size());
    form->workingExperienceLabel()->setProperty("dummy", 1);
    form->openWork(WorkHistory::kFirstTag + 1);
    auto* editor = qobject_cast<WorkingExperienceViewController*>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleStr(), "从业经历");
    // The root, the container and the editor.
    EXPECT_EQ(nav->viewControllers().size(), 3) << "only one container pushed";
    editor->deleClick()->click();
    // The clock moves 400 ms before the test checks that the editor has been popped.
    advance(400);
    EXPECT_EQ(top(), container);
    EXPECT_EQ(form->cpArray().size(), before - 1);
    EXPECT_EQ(other->vc2()->cpArray().size(), before) << "the other form keeps its list";

    // The region chain of this form reaches this form only.
    form->openRegion();
    auto* provinces = qobject_cast<ProTableViewController*>(top());
    ASSERT_NE(provinces, nullptr);
    EXPECT_EQ(provinces->titleStr(), "选择省");
    // withSender tags the choice with the chain's opener, so only the form that opened the chain
    // takes it.
    NotificationCenter::defaultCenter().post(RegionChoice::kGetSerVice,
        RegionChoice::withSender(
            { { "provName", "广东省" }, { "cityName", "广州市" }, { "areaName", "天河区" } }, provinces->opener()));
    EXPECT_EQ(form->serviceArea()->text(), "广东省广州市天河区");
    EXPECT_EQ(other->vc2()->serviceArea()->text(), "北京市北京市朝阳区");
    // The one-screen picker's choice reaches every living form.
    NotificationCenter::defaultCenter().post(
        RegionChoice::kGetSerVice, QVariantMap { { "provName", "浙江省" }, { "cityName", "杭州市" } });
    EXPECT_EQ(other->vc2()->serviceArea()->text(), "浙江省杭州市");
    delete other;
}

TEST_F(EmploymentTest, EducationPickerAndRefereeLockAfterSubmission)
{
    // An unknown education code and "(null)" region strings must leave the education field empty,
    // show the area placeholder, and keep areaDic empty.
    server->setJson("queryEmploymentInfo.json",
        R"J({"code":"success","emim":{"education":"9","provDesc":"(null)","cityDesc":"(null)","areaDesc":"(null)","provCode":"(null)","cpeList":[{"company":"A","startTime":"2012-01-01","endTime":"2012-12-31"}]}})J");
    ExamViewController* container = openContainer(1);
    ASSERT_NE(container, nullptr);
    DataViewController* form = container->vc2();
    EXPECT_TRUE(text(form->educationText()).isEmpty());
    EXPECT_EQ(form->serviceArea()->text(), "请选择服务区域");
    EXPECT_TRUE(form->areaDic().isEmpty());
    form->subBtn()->click();
    EXPECT_EQ(lastToast(), "请选择学历");

    form->openEducationPicker();
    ASSERT_NE(form->pickerView(), nullptr);
    // Confirming without turning takes row 0, 小学.
    form->pickerView()->sureBtn()->click();
    EXPECT_EQ(text(form->educationText()), "小学") << "confirming unturned takes the row shown";
    form->openEducationPicker();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Turning the wheel writes the field at once, before any confirm.
    QCoreApplication::sendEvent(form->pickerView()->pickerView(), &down);
    EXPECT_EQ(text(form->educationText()), "初中");
    form->pickerView()->sureBtn()->click();
    // Reopened on what the field shows, so an unturned "确定" keeps it.
    setText(form->educationText(), "本科");
    form->openEducationPicker();
    // The picker reopens on the field's text: 本科 is row 5.
    EXPECT_EQ(form->pickerView()->pickerView()->selectedRow(), 5);
    form->pickerView()->sureBtn()->click();
    EXPECT_EQ(text(form->educationText()), "本科");
    form->openEducationPicker();
    QCoreApplication::sendEvent(form->pickerView()->pickerView(), &down);
    form->pickerView()->sureBtn()->click();
    EXPECT_EQ(text(form->educationText()), "研究生");
    form->openEducationPicker();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // From 研究生 (row 6), five steps up reach row 1, 初中.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendEvent(form->pickerView()->pickerView(), &up);
    EXPECT_EQ(text(form->educationText()), "初中");
    setText(form->schoolText(), "学校");
    setText(form->specialtyText(), "专业");
    form->subBtn()->click();
    EXPECT_EQ(lastToast(), "请填写服务区域");
    // A choice without a sender fills this form's area.
    NotificationCenter::defaultCenter().post(RegionChoice::kGetSerVice,
        QVariantMap { { "provCode", "440000" }, { "provName", "广东省" }, { "cityCode", "440100" },
            { "cityName", "广州市" }, { "areaCode", "440106" }, { "areaName", "天河区" } });
    setText(form->recommendNameText(), "李强");
    // Refused: the referee stays editable and the form can be sent again.
    server->setJson("updateEmploymentInfo.json", R"({"code":"fail","message":"推荐人不存在"})");
    form->subBtn()->click();
    waitForReply("updateEmploymentInfo.json");
    EXPECT_EQ(lastToast(), "推荐人不存在");
    for (myTextFiledView* referee : { form->recommendNameText(), form->recommendMobileText() }) {
        EXPECT_FALSE(referee->textField()->isReadOnly()) << referee->objectName().toStdString();
        EXPECT_FALSE(referee->viewIsHidden()) << referee->objectName().toStdString();
    }
    server->setJson("updateEmploymentInfo.json", R"({"code":"success","message":"从业资料已保存"})");
    form->subBtn()->click();
    // The second update request is the retry after the refusal.
    waitForReply("updateEmploymentInfo.json", 2);
    EXPECT_EQ(server->last("updateEmploymentInfo.json").queryValue("areaCode"), "440106");
    EXPECT_EQ(server->last("updateEmploymentInfo.json").queryValue("years"), "2");
    // The test polls here rather than checking once, in case locking comes after the reply has
    // been handled.
    ASSERT_TRUE(waitUntil([&] { return form->recommendMobileText()->textField()->isReadOnly(); }));
    EXPECT_TRUE(form->recommendNameText()->viewIsHidden());
}

TEST_F(EmploymentTest, TheFormScrollsToItsLastControlsWithAnyHistory)
{
    for (const int entries : { 3, 10 }) {
        SCOPED_TRACE(entries);
        // Clearing the log lets waitForReply count from one again for each history size.
        server->clearLog();
        server->setJson("queryEmploymentInfo.json", recordWith(entries));
        ExamViewController* container = openContainer(1);
        ASSERT_NE(container, nullptr);
        DataViewController* form = container->vc2();
        ASSERT_EQ(form->cpArray().size(), entries);

        // Turn the wheel over the form until it goes no further.
        QWidget* viewport = form->myView()->viewport();
        QScrollBar* bar = form->myView()->verticalScrollBar();
        // The loop stops when the bar no longer moves or after 100 turns. last starts at -1 so the
        // first turn always runs.
        for (int turn = 0, last = -1; turn < 100 && bar->value() != last; ++turn) {
            last = bar->value();
            // One wheel notch of -120, which scrolls the content down.
            turnWheelAt(viewport, QPoint(160, 100), QPoint(0, -120));
        }
        EXPECT_GT(bar->value(), 0);

        QWidget* window = nav.get();
        for (QPushButton* button : { form->valetBtn(), form->drivingBtn(), form->subBtn() }) {
            SCOPED_TRACE(button->objectName().toStdString());
            // The button's rectangle in window coordinates. It must lie inside both the window and
            // the viewport to be tappable.
            const QRect inWindow(button->mapTo(window, QPoint()), button->size());
            EXPECT_TRUE(window->rect().contains(inWindow)) << inWindow.y() << "+" << inWindow.height();
            EXPECT_TRUE(viewport->rect().contains(QRect(button->mapTo(viewport, QPoint()), button->size())));
            QWidget* hit = tapWindowAt(window, inWindow.center());
            // The hit may be a child of the button, such as its caption label.
            EXPECT_TRUE(hit == button || button->isAncestorOf(hit));
            if (button == form->subBtn()) {
                waitForReply("updateEmploymentInfo.json");
                EXPECT_EQ(server->last("updateEmploymentInfo.json").queryValue("ztPersonExp"),
                    WorkHistory::personExp(form->cpArray(), "42"));
            } else {
                // The certificate buttons open the photo menu, which is closed again before the
                // caption is checked.
                QMenu* menu = PopupMenu::openMenu();
                ASSERT_NE(menu, nullptr) << "the photo menu opens";
                menu->close();
                // The certificate's name shows whole over its picture.
                const QString name
                    = button == form->valetBtn() ? QStringLiteral("公估资格证") : QStringLiteral("驾驶证");
                auto* caption = button->findChild<QLabel*>();
                ASSERT_NE(caption, nullptr);
                EXPECT_EQ(caption->text(), name);
                EXPECT_TRUE(caption->isVisible());
                EXPECT_TRUE(button->rect().contains(caption->geometry()));
                // The caption's text must fit its width, so the name is not cut off.
                EXPECT_LE(caption->fontMetrics().horizontalAdvance(name), caption->contentsRect().width());
            }
        }
    }
}
