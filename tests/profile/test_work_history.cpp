/*
 * Tests the WorkHistory helpers and the work-history editor screen. The helpers count years of
 * work, build the JSON list sent to the server, format a history line, and check an entry typed in
 * the editor, naming the first problem found. The editor is opened with a map built by editorDic
 * from a tag number, a history list and a form object. It reports every change by posting
 * WorkHistory::kGetWork. WorkEditorTest records those posts and reads them back through formOf and
 * historyOf.
 */
#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/myTextFiledView.h"
#include "platform/NotificationCenter.h"
#include "profile/WorkHistory.h"
#include "profile/WorkingExperienceViewController.h"
#include "tests/profile/ProfileTestSupport.h"

#include <QLineEdit>
#include <QPushButton>

namespace
{
// Builds a history entry from three fields; plain strings become set Fields.
cpeListModel entry(const Field& start, const Field& end, const Field& company)
{
    cpeListModel e;
    e.startTime = start;
    e.endTime = end;
    e.company = company;
    return e;
}

void setText(myTextFiledView* field, const QString& text)
{
    // Types into the line edit held inside the custom field.
    field->textField()->setText(text);
}
} // namespace

TEST(WorkHistoryTest, YearsAddWholeYearsPlusOnePerEntry)
{
    const struct {
        const char* what;
        QList<cpeListModel> history;
        int years;
    } cases[] = {
        { "365 days", { entry("2012-01-01", "2012-12-31", "A") }, 2 },
        { "364 days", { entry("2012-01-01", "2012-12-30", "A") }, 1 },
        { "one day", { entry("2014-05-01", "2014-05-02", "A") }, 1 },
        { "the same day", { entry("2014-05-01", "2014-05-01", "A") }, 1 },
        { "several entries add",
            { entry("2012-01-01", "2012-12-31", "A"), entry("2008-07-01", "2012-06-30", "B"),
                entry("2013-01-01", "2013-03-01", "C") },
            2 + 5 + 1 },
        { "an end before its start counts nothing", { entry("2014-05-02", "2014-05-01", "A") }, 0 },
        { "server dates with a time", { entry("2012-01-01 00:00:00", "2012-12-31 12:00:00", "A") }, 2 },
        { "unreadable, absent or (null) dates count nothing",
            { entry("2012/01/01", "2012-12-31", "A"), entry(Field(), "2012-12-31", "B"),
                entry("(null)", "2012-12-31", "C") },
            0 },
        { "empty history", {}, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkHistory::years(c.history), c.years) << c.what;
}

TEST(WorkHistoryTest, PersonExpIsByteExactWithEveryValueEscaped)
{
    const struct {
        const char* what;
        QList<cpeListModel> history;
        const char* userId;
        const char* json;
    } cases[] = {
        { "empty", {}, "42", "[]" },
        { "one entry in key order", { entry("2012-01-01", "2012-12-31", "北京安达保险公估有限公司") }, "42",
            R"([{"userId":"42","startTime":"2012-01-01","endTime":"2012-12-31","company":"北京安达保险公估有限公司"}])" },
        { "two entries in list order, server dates uncut",
            { entry("2008-07-01 00:00:00", "2012-06-30", "A"), entry("2013-01-01", "2014-01-01", "B") }, "7",
            R"([{"userId":"7","startTime":"2008-07-01 00:00:00","endTime":"2012-06-30","company":"A"},)"
            R"({"userId":"7","startTime":"2013-01-01","endTime":"2014-01-01","company":"B"}])" },
        { "quotes, backslashes and (null)", { entry("(null)", Field(), "A\"B\\C") }, "4\"2",
            R"([{"userId":"4\"2","startTime":"","endTime":"","company":"A\"B\\C"}])" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkHistory::personExp(c.history, c.userId).toUtf8(), QByteArray(c.json)) << c.what;
}

TEST(WorkHistoryTest, LinesAndEditorChecks)
{
    // A line keeps only the date part of a server date and has the form "start年到end年 company".
    EXPECT_EQ(WorkHistory::lineText(entry("2008-07-01 00:00:00", "2012-06-30", "安达")),
        QStringLiteral("2008-07-01年到2012-06-30年 安达"));
    // "(null)" and absent fields show as nothing, while the separators stay.
    EXPECT_EQ(WorkHistory::lineText(entry("2008", "(null)", Field())), QStringLiteral("2008年到年 "));
    const struct {
        const char* start;
        const char* end;
        const char* company;
        const char* toast; // "" when accepted
    } checks[] = {
        { "", "", "", "请输入起始时间" },
        { "2014-05-01", "", "", "请输入结束时间" },
        { "2014-05-01", "2014-05-01", "", "起始时间必须小于终止时间" },
        { "2014-05-02", "2014-05-01", "A", "起始时间必须小于终止时间" },
        { "2014-05-01", "2014-05-02", "", "请输入公司名称" },
        { "2014-05-01", "2014-05-02", "A", "" },
    };
    for (const auto& c : checks) {
        const auto problem = WorkHistory::entryProblem(c.start, c.end, QString::fromUtf8(c.company));
        EXPECT_EQ(problem.value_or(QString()), QString::fromUtf8(c.toast)) << c.start << " " << c.end;
    }
}

class WorkEditorTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // Every kGetWork post is kept, in order, as the map it carried.
        NotificationCenter::defaultCenter().addObserver(
            &listener, WorkHistory::kGetWork, [this](const QVariant& v) { posted << v.toMap(); });
    }
    WorkingExperienceViewController* editor(int tagNum, const QList<cpeListModel>& history)
    {
        auto* screen = new WorkingExperienceViewController;
        screen->setTitleStr("从业经历");
        // `form` is the object handed back with every post, so a test can check which form the
        // list belongs to.
        screen->setDic(WorkHistory::editorDic(tagNum, history, &form));
        // A screen below the editor, so that the editor popping itself can be seen in top().
        open(new MyViewController);
        nav->pushViewController(screen, false);
        return screen;
    }
    QObject listener;
    QObject form;
    QList<QVariantMap> posted;
};

TEST_F(WorkEditorTest, AddingFromAnEmptyHistoryChecksThenHandsTheListBackAndPops)
{
    auto* screen = editor(3000, {});
    EXPECT_TRUE(screen->nameText()->textField()->text().isEmpty());
    // The date panel confirmed unturned takes the date it shows.
    findWidget<QPushButton>(screen, "startTap")->click();
    ASSERT_NE(screen->datePickerView(), nullptr);
    screen->datePickerView()->datePickerView()->setDate(QDate(2013, 3, 4));
    // Confirming without turning the wheel writes the date the wheel shows.
    screen->datePickerView()->sureBtn()->click();
    EXPECT_EQ(screen->startTimeLabel()->textField()->text(), "2013-03-04");
    EXPECT_TRUE(screen->endTimeLabel()->textField()->text().isEmpty());
    screen->addButton()->click();
    EXPECT_EQ(lastToast(), "请输入结束时间");
    // Reopened, the wheel shows the field's own date, whatever it showed last.
    findWidget<QPushButton>(screen, "endTap")->click();
    // The end panel's wheel is turned without showDate, so nothing is written into the end field.
    screen->datePickerView()->datePickerView()->setDate(QDate(2013, 9, 9));
    findWidget<QPushButton>(screen, "startTap")->click();
    // Opening the start panel resets the wheel to the start field's date.
    EXPECT_EQ(screen->datePickerView()->datePickerView()->date(), QDate(2013, 3, 4));
    screen->datePickerView()->sureBtn()->click();
    EXPECT_EQ(screen->startTimeLabel()->textField()->text(), "2013-03-04");
    EXPECT_TRUE(screen->endTimeLabel()->textField()->text().isEmpty());

    // Turning the wheel writes the day into the field the panel was opened for.
    screen->datePickerView()->datePickerView()->setDate(QDate(2014, 5, 1));
    // showDate writes into the field whose panel is open: first start, then end after "endTap".
    screen->showDate(QDate(2014, 5, 1));
    findWidget<QPushButton>(screen, "endTap")->click();
    screen->showDate(QDate(2014, 5, 1));
    EXPECT_EQ(screen->startTimeLabel()->textField()->text(), "2014-05-01");
    setText(screen->nameText(), "安达");
    screen->addButton()->click();
    // The same day for start and end is refused, and nothing is posted.
    EXPECT_EQ(lastToast(), "起始时间必须小于终止时间");
    EXPECT_TRUE(posted.isEmpty());

    screen->showDate(QDate(2014, 5, 2));
    screen->addButton()->click();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(WorkHistory::formOf(posted[0]), &form);
    const auto list = WorkHistory::historyOf(posted[0]);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].company, "安达");
    EXPECT_EQ(list[0].startTime, "2014-05-01");
    EXPECT_EQ(list[0].endTime, "2014-05-02");
    // Lets the pop animation finish, after which the editor is no longer on top.
    advance(400);
    EXPECT_NE(top(), screen);
}

TEST_F(WorkEditorTest, SaveKeepsTheEditorOpenAndDeleteRemovesTheTappedEntry)
{
    const QList<cpeListModel> history { entry("2008-07-01", "2010-06-30", "A"), entry("2010-07-01", "2012-06-30", "B"),
        entry("2012-07-01 00:00:00", "2014-06-30", "C") };
    // With tag 3002 the fields open filled from the third entry, with its date cut to the day.
    auto* screen = editor(3002, history);
    EXPECT_EQ(screen->nameText()->textField()->text(), "C");
    EXPECT_EQ(screen->startTimeLabel()->textField()->text(), "2012-07-01");

    // An edited entry is added beside the one it came from.
    setText(screen->nameText(), "C2");
    // Saving posts the list with the edited entry added and keeps the editor open with its fields
    // cleared.
    screen->saveBtn()->click();
    EXPECT_EQ(lastToast(), "添加成功");
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(screen->nameText()->textField()->text().isEmpty());
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(WorkHistory::historyOf(posted[0]).size(), 4);

    // Deleting posts a second list of three: A, B and the edited C2.
    screen->deleClick()->click();
    ASSERT_EQ(posted.size(), 2);
    const auto list = WorkHistory::historyOf(posted[1]);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2].company, "C2");
    EXPECT_EQ(list[1].company, "B");
}

TEST_F(WorkEditorTest, DeletingWithNothingAtTheTagRemovesAndPostsNothing)
{
    // Tag 3005 with a one-entry history opens with empty fields; deleting then posts nothing but
    // still closes the editor.
    auto* screen = editor(3005, { entry("2008-07-01", "2010-06-30", "A") });
    EXPECT_TRUE(screen->nameText()->textField()->text().isEmpty());
    screen->deleClick()->click();
    EXPECT_TRUE(posted.isEmpty());
    advance(400);
    EXPECT_NE(top(), screen);
}
