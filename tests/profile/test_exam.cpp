/*
 * Tests exam scoring and the exam screen against a stubbed server. ExamScoring is checked on its
 * own: per-subject sums, answer letters in either case, and display rounding of halves to even.
 * The ExamTest fixture serves a generated paper through queryPaperInfo.json and opens
 * ExamOneViewController alone or as a tab of ExamViewController. Each test then clicks option
 * radio buttons and the submit button, checking the exact queries sent to updateExamSore.json and
 * examRecord.json, the result panel, and how long options are laid out. Every open waits for the
 * paper reply before rows are touched, since the rows come from that reply.
 */
#include "foundation/net/ReplyParsers.h"
#include "frame/SUNSlideSwitchView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "profile/ExamOneViewController.h"
#include "profile/ExamScoring.h"
#include "profile/ExamTableViewCell.h"
#include "profile/ExamViewController.h"
#include "tests/profile/ProfileTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

namespace
{
// A default or empty Field as myAnswer stands for an unanswered question in the scoring cases
// below.
ppmListModel question(const char* id, const char* paperClass, const char* answer, const Field& myAnswer)
{
    ppmListModel q;
    q.ppmListId = id;
    q.paperClass = paperClass;
    q.answer = answer;
    q.myAnswer = myAnswer;
    return q;
}

// Points for one right answer in each of the three subjects, as the strings the server sends.
pdPaper paper(const char* primary, const char* junior, const char* senior)
{
    pdPaper p;
    p.primaryScore = primary;
    p.juniorScore = junior;
    p.senoirScore = senior;
    return p;
}

// Question i gets id 500+i and paperClass i%3. Its answer is "A" when i is even and lowercase "b"
// when odd, so matching must ignore case. Question 1 has six options to test the four-option
// limit. Option C of question 0 has 20 characters of content, so its text is 24 long. junior sets
// the junior points, 2.5 by default, so single junior answers hit a half.
QJsonObject paperReply(int count, const char* junior = "2.5")
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        QJsonArray options;
        const int optionCount = i == 1 ? 6 : 4;
        for (int k = 0; k < optionCount; ++k)
            options.append(QJsonObject { { "optionNo", QString(QChar('A' + k)) },
                { "optionContent", k == 2 && i == 0 ? "一二三四五六七八九十一二三四五六七八九十" : "选项" } });
        list.append(QJsonObject {
            { "pdProblem",
                QJsonObject { { "id", QString::number(500 + i) }, { "answer", i % 2 ? "b" : "A" },
                    { "paperClass", QString::number(i % 3) }, { "title", QStringLiteral("第%1题").arg(i + 1) } } },
            { "pdProblemOptionsList", options } });
    }
    // "success" is the code the screen accepts; other tests swap in "fail" to reach the refusal
    // paths.
    return { { "code", "success" }, { "message", "" },
        { "pdPaper", QJsonObject { { "primaryScore", "2" }, { "juniorScore", junior }, { "senoirScore", "3" } } },
        { "ppmList", list } };
}

QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
} // namespace

TEST(ExamScoringTest, SubjectsLettersAndHalvesToEven)
{
    // Right answers in paperClass 0, 1 and 2 earn 2, 2.5 and 3 points, and they add to
    // subjectScore1, 2 and 3.
    const pdPaper points = paper("2", "2.5", "3");
    const struct {
        const char* what;
        QList<ppmListModel> questions;
        std::optional<std::array<const char*, 4>> sent; // total, subject 1 to 3
    } cases[] = {
        { "one right per subject",
            { question("1", "0", "A", "A"), question("2", "1", "B", "B"), question("3", "2", "C", "C") },
            std::array { "8", "2", "2", "3" } }, // 7.5 to even
        { "letters in either case",
            { question("1", "0", "a", "A"), question("2", "0", "B", "b"), question("3", "2", "d", "D") },
            std::array { "7", "4", "0", "3" } },
        { "two right junior answers of 2.5", { question("1", "1", "B", "b"), question("2", "1", "C", "c") },
            std::array { "5", "0", "5", "0" } },
        { "one junior answer: 2.5 rounds to 2", { question("1", "1", "B", "b") }, std::array { "2", "0", "2", "0" } },
        { "wrong, other subjects, two-letter answers and letters beyond d count nothing",
            { question("1", "0", "A", "B"), question("2", "5", "A", "A"), question("3", "0", "AB", "A"),
                question("4", "0", "E", "E") },
            std::array { "0", "0", "0", "0" } },
        { "unanswered stops everything", { question("1", "0", "A", "A"), question("2", "1", "B", Field()) },
            std::nullopt },
        { "an empty answer is unanswered too", { question("1", "0", "A", "") }, std::nullopt },
    };
    // score gives nullopt when any question is unanswered, so there is then no total and no
    // subject score. ASSERT stops a case whose expectation disagrees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto scores = ExamScoring::score(c.questions, points);
        ASSERT_EQ(scores.has_value(), c.sent.has_value());
        if (!scores)
            continue;
        const auto& s = *c.sent;
        // format0 rounds an exact half to even. In the first case 2 + 2.5 + 3 = 7.5 shows as 8,
        // while a lone junior 2.5 shows as 2.
        EXPECT_EQ(ExamScoring::format0(scores->total()), s[0]);
        EXPECT_EQ(ExamScoring::format0(scores->subjectScore1), s[1]);
        EXPECT_EQ(ExamScoring::format0(scores->subjectScore2), s[2]);
        EXPECT_EQ(ExamScoring::format0(scores->subjectScore3), s[3]);
    }
    const struct {
        double value;
        const char* text;
    } halves[] = { { 0.5, "0" }, { 1.5, "2" }, { 2.5, "2" }, { 3.5, "4" }, { 86.5, "86" }, { 2.51, "3" }, { 0, "0" } };
    for (const auto& h : halves)
        EXPECT_EQ(ExamScoring::format0(h.value), h.text) << h.value;
    const struct {
        const char* letter;
        int id;
    } ids[] = { { "a", 1 }, { "A", 1 }, { "b", 2 }, { "C", 3 }, { "d", 4 }, { "x", 4 } };
    for (const auto& i : ids)
        EXPECT_EQ(ExamScoring::checkedIdFor(i.letter), i.id) << i.letter;
    // numberText takes a zero-based row and shows the one-based number padded to two digits.
    EXPECT_EQ(ExamScoring::numberText(0), "01、");
    EXPECT_EQ(ExamScoring::numberText(8), "09、");
    EXPECT_EQ(ExamScoring::numberText(9), "10、");
}

// Serves the exam endpoints and keeps the screen under test in exam, whether it was opened alone
// or as a tab.
class ExamTest : public ProfileTest
{
protected:
    ExamOneViewController* openExam(int count) { return openExam(paperReply(count)); }
    ExamOneViewController* openExam(const QJsonObject& paper)
    {
        serve(paper);
        exam = open(new ExamOneViewController);
        // Rows and the submit button are read right after opening, so the paper reply must have
        // arrived first.
        waitForReply("queryPaperInfo.json");
        return exam;
    }
    // The exam as the "考试" tab of its container.
    ExamViewController* openContainer(int count)
    {
        serve(paperReply(count));
        auto* container = open(new ExamViewController);
        exam = container->vc1();
        waitForReply("queryPaperInfo.json");
        // The extra advance gives the container time before its geometry is measured.
        advance(1000);
        return container;
    }
    void serve(const QJsonObject& paper)
    {
        // Replies are set before the screen opens, because it asks for the paper by itself when
        // opened.
        signIn();
        server->setJson("queryPaperInfo.json", compact(paper));
        server->setJson("updateExamSore.json", R"({"code":"success","message":"成绩已提交"})");
        server->setJson("examRecord.json", fixture("examRecord.json"));
        server->setJson("queryEmploymentInfo.json", fixture("queryEmploymentInfo.json"));
    }
    // qobject_cast yields null for a row that is not an ExamTableViewCell.
    ExamTableViewCell* cell(int row) { return qobject_cast<ExamTableViewCell*>(exam->tableView()->cellForRow(row)); }
    // option indexes the shown buttons, so 0 is A and 3 is D.
    void choose(int row, int option) { cell(row)->buttons().at(option)->click(); }
    ExamOneViewController* exam = nullptr;
};

TEST_F(ExamTest, RowsShowNumbersAtMostFourOptionsAndSplitLongOnes)
{
    openExam(10);
    // Ten questions give eleven rows, one more than the questions.
    ASSERT_EQ(exam->tableView()->numberOfRows(), 11);
    EXPECT_EQ(cell(0)->numLabel()->text(), "01、");
    EXPECT_EQ(cell(9)->numLabel()->text(), "10、");
    EXPECT_EQ(cell(1)->buttons().size(), 4) << "six options show four";
    // A 24-character option splits after its 16th character.
    const QString long24 = QStringLiteral("C   一二三四五六七八九十一二三四五六七八九十");
    // Four characters for the letter and three spaces, plus 20 of content.
    ASSERT_EQ(long24.size(), 24);
    EXPECT_EQ(cell(0)->buttons().at(2)->text(), long24.left(16));
    EXPECT_EQ(findWidget<QLabel>(cell(0), "more2")->text(), long24.mid(16));
    // A 15-character text stays whole.
    EXPECT_FALSE(ExamTableViewCell::splits(QStringLiteral("A   一二三四五六七八九十一")));
    EXPECT_GT(cell(0)->moreHeight(), 0);
    ASSERT_NE(exam->submitButton(), nullptr);
    EXPECT_EQ(exam->submitButton()->text(), "提交");
}

TEST_F(ExamTest, SubmittingScoresSendsExactValuesAndShowsTheResultPanel)
{
    openExam(3);
    // With nothing chosen, the submit is refused locally and no update request is sent.
    exam->submitButton()->click();
    EXPECT_EQ(lastToast(), "您有未选择的考题");
    EXPECT_EQ(server->count("updateExamSore.json"), 0);

    choose(0, 0); // A, right, subject 0: 2
    choose(1, 1); // B against "b", right, subject 1: 2.5
    choose(2, 3); // D against "A", wrong
    // The chosen letter is stored in uppercase with checkedId 2, whatever case the answer key has.
    EXPECT_EQ(exam->dataArray().at(1).checkedId, 2);
    EXPECT_EQ(exam->dataArray().at(1).myAnswer, "B");
    exam->submitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return exam->resultPanel() != nullptr; }));
    // 2 + 2.5 + 0 = 4.5 goes out as score=4, and subject 2's 2.5 goes out as 2, both rounded to
    // even.
    EXPECT_EQ(sentAfterRoot("updateExamSore.json"),
        "updateExamSore.json?userId=42&score=4&subjectName1=%E5%9F%BA%E7%A1%80&subjectScore1=2"
        "&subjectName2=%E5%85%AC%E4%BC%B0&subjectScore2=2&subjectName3=%E5%AE%9A%E6%8D%9F&subjectScore3=0");
    // The record is fetched only after the score is accepted; the refusal test below sees no
    // record request.
    EXPECT_EQ(sentAfterRoot("examRecord.json"), "examRecord.json?userId=42");
    ASSERT_NE(exam->resultPanel(), nullptr);
    EXPECT_EQ(findWidget<QLabel>(exam->resultPanel(), "bestScore")->text(), "最高成绩 : 86分");
    EXPECT_EQ(findWidget<QLabel>(exam->resultPanel(), "thisScore")->text(), "本次成绩 : 4");
    EXPECT_EQ(findWidget<QLabel>(exam->resultPanel(), "subject2")->text(), "科目二 : 公估2分");

    // A retake starts with every option unchecked.
    findWidget<QPushButton>(exam->resultPanel(), "againBtn")->click();
    // The overlay goes at once, but the answers clear later, so the test waits for them.
    EXPECT_EQ(exam->resultOverlay(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return exam->dataArray().at(1).myAnswer.isEmpty(); }));
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(exam->dataArray().at(row).myAnswer.isEmpty());
        for (QRadioButton* b : cell(row)->buttons())
            EXPECT_FALSE(b->isChecked());
    }
}

TEST_F(ExamTest, RefusedScoresAndEmptyOrFailedPapersSendNothingFurther)
{
    openExam(1);
    // Swapped in after opening, so only the score update is refused. With an empty message the
    // generic network toast appears.
    server->setJson("updateExamSore.json", R"({"code":"fail","message":""})");
    choose(0, 0);
    exam->submitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return lastToast() == "亲,网络不给力哦"; }));
    // A refused score neither fetches the record nor shows the result.
    EXPECT_EQ(server->count("examRecord.json"), 0);
    EXPECT_EQ(exam->resultOverlay(), nullptr);

    // An empty paper and a refused paper: nothing is scored or sent.
    for (const QByteArray& reply : { compact(paperReply(0)), QByteArray(R"({"code":"fail","message":"无试卷"})") }) {
        // Each reply is loaded again through loadPaper. The update count must stay at the single
        // refused request above.
        server->setJson("queryPaperInfo.json", reply);
        const int before = server->count("queryPaperInfo.json");
        exam->loadPaper();
        waitForReply("queryPaperInfo.json", before + 1);
        ASSERT_TRUE(waitUntil([&] { return exam->dataArray().isEmpty(); }));
        // An empty paper may have no submit button, so save is called directly instead.
        if (exam->submitButton())
            exam->submitButton()->click();
        else
            exam->save();
        EXPECT_EQ(server->count("updateExamSore.json"), 1);
    }
}

TEST_F(ExamTest, AnotherScreensQuestionOfTheSameIdChangesNothing)
{
    openExam(1);
    QObject other;
    // The notification is named by the question's id, but its screen is another object. The exam
    // must leave its own answer alone.
    NotificationCenter::defaultCenter().post("500",
        QVariantMap { { "answer", "A" }, { "index", "0" }, { "groupId", "500" },
            { "screen", QVariant::fromValue<QObject*>(&other) } });
    EXPECT_TRUE(exam->dataArray().at(0).myAnswer.isEmpty());
}

TEST_F(ExamTest, OptionsSplitOnlyWhenLongerThanALineAndNeverUnderTheRadio)
{
    // Option contents after "A   "; the whole text is 4 characters longer.
    const struct {
        const char* what;
        const char* content;
        bool split;
    } cases[] = {
        { "15 characters", "一二三四五六七八九十一", false },
        { "16 characters", "一二三四五六七八九十一二", false },
        { "18 characters on one line", "一二三四五六七八九十一二三四", false },
        { "24 characters over two lines", "一二三四五六七八九十一二三四五六七八九十", true },
        { "a long text", "车辆损失应按照修复原则确定，并参照当地维修市场的工时与配件价格合理确定", true },
    };
    // Each case becomes one question whose four options share the content. A split row therefore
    // has labels more0 to more3.
    QJsonArray list;
    for (const auto& c : cases) {
        QJsonArray options;
        for (int k = 0; k < 4; ++k)
            options.append(QJsonObject {
                { "optionNo", QString(QChar(u'A' + k)) }, { "optionContent", QString::fromUtf8(c.content) } });
        // Ids follow the list length, giving 700, 701 and so on.
        list.append(QJsonObject { { "pdProblem",
                                      QJsonObject { { "id", QString::number(700 + list.size()) }, { "answer", "A" },
                                          { "paperClass", "0" }, { "title", "题" } } },
            { "pdProblemOptionsList", options } });
    }
    QJsonObject paper = paperReply(0);
    paper["ppmList"] = list;
    openExam(paper);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.what);
        ExamTableViewCell* shown = cell(row);
        ASSERT_NE(shown, nullptr);
        const QString whole = QStringLiteral("A   ") + QString::fromUtf8(c.content);
        QRadioButton* first = shown->buttons().at(0);
        QStyleOptionButton option;
        option.initFrom(first);
        option.text = first->text();
        // The radio's text rectangle, in button coordinates, clipped to the answer view after that
        // view is shifted by the button's position.
        const QRect textArea = first->style()
                                   ->subElementRect(QStyle::SE_RadioButtonContents, &option, first)
                                   .intersected(shown->answerView()->rect().translated(-first->pos()));
        // The button's own line holds its text in the font it is drawn in.
        EXPECT_LE(first->fontMetrics().horizontalAdvance(first->text()), textArea.width());
        QLabel* more = shown->answerView()->findChild<QLabel*>("more0");
        EXPECT_EQ(more != nullptr, c.split);
        // Texts up to 18 characters stay on one line; 24 characters split.
        EXPECT_EQ(ExamTableViewCell::splits(whole), c.split);
        if (!c.split) {
            EXPECT_EQ(first->text(), whole);
            EXPECT_EQ(shown->moreHeight(), 0);
            continue;
        }
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(first->text() + more->text(), whole);
        EXPECT_FALSE(more->text().isEmpty());
        // The rest lines up with the text above it, not under the circle, and
        // keeps inside the answer area.
        EXPECT_EQ(more->x(), first->x() + textArea.x());
        EXPECT_LE(more->geometry().right(), shown->answerView()->width() - 1);
        // The label is at least as tall as its wrapped text needs at its width.
        EXPECT_GE(more->height(), more->heightForWidth(more->width()));
        // The row holds all four options.
        const QWidget* last = shown->answerView()->findChild<QLabel*>("more3");
        ASSERT_NE(last, nullptr);
        // more3 belongs to the last option, so its bottom bounds the answer area. That bottom,
        // shifted into cell coordinates, must not pass the cell's height.
        EXPECT_LE(shown->answerView()->y() + last->geometry().bottom(), shown->height());
    }
}

TEST_F(ExamTest, AQuestionWithoutAnIdIsAnsweredByItsRow)
{
    QJsonObject paper = paperReply(3);
    QJsonArray list = paper["ppmList"].toArray();
    // Only questions 0 and 2 lose their id; question 1 keeps 501.
    for (int i : { 0, 2 }) {
        QJsonObject item = list[i].toObject();
        QJsonObject problem = item["pdProblem"].toObject();
        problem.remove("id");
        item["pdProblem"] = problem;
        list[i] = item;
    }
    paper["ppmList"] = list;
    openExam(paper);
    choose(0, 0); // A, right
    choose(1, 1); // B, right
    choose(2, 1); // B against "A", wrong
    EXPECT_EQ(exam->dataArray().at(0).myAnswer, "A");
    EXPECT_EQ(exam->dataArray().at(2).myAnswer, "B");
    exam->submitButton()->click();
    waitForReply("updateExamSore.json");
    // Row 0 earns subject 1 its 2 points, and row 1 earns subject 2 its 2.5, sent as 2. Row 2 is
    // wrong, so subject 3 gets 0.
    EXPECT_EQ(server->last("updateExamSore.json").queryValue("subjectScore1"), "2");
    EXPECT_EQ(server->last("updateExamSore.json").queryValue("subjectScore2"), "2");
    EXPECT_EQ(server->last("updateExamSore.json").queryValue("subjectScore3"), "0");
}

TEST_F(ExamTest, TheListStaysPutSidewaysAndTheResultDimsAllBelowTheBar)
{
    ExamViewController* container = openContainer(10);
    SUNSlideSwitchView* strip = container->slideSwitchView();
    QScrollBar* pages = strip->rootScrollView()->horizontalScrollBar();
    // Positions are compared in the navigation window's coordinates.
    QWidget* window = nav.get();
    QLabel* number = cell(0)->numLabel();
    const QPoint numberAt = number->mapTo(window, QPoint());
    // A sideways wheel or touchpad turn over the list moves nothing.
    for (const QPoint delta : { QPoint(-120, 0), QPoint(-12, 0), QPoint(120, 0) }) {
        turnWheelAt(window, QPoint(160, 250), delta, Qt::NoModifier, delta);
        advance(1000);
        // Neither the tab pages nor the table may scroll, and the first row's number must stay
        // where it was in the window.
        EXPECT_EQ(pages->value(), 0) << delta.x();
        EXPECT_EQ(exam->tableView()->horizontalScrollBar()->value(), 0) << delta.x();
        EXPECT_EQ(number->mapTo(window, QPoint()), numberAt) << delta.x();
    }

    // Every row must be answered for the submit to go through.
    for (int row = 0; row < 10; ++row)
        choose(row, 0);
    exam->submitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return exam->resultPanel() != nullptr; }));
    QWidget* dim = findWidget(exam->resultOverlay(), "dimView");
    ASSERT_NE(dim, nullptr);
    // From the bar's bottom edge down, the tab titles dimmed too.
    QWidget* bar = nav->navigationBar();
    // The dim view is checked in window coordinates. It starts at the navigation bar's bottom
    // edge, ends at the window's last row and spans its full width.
    const QRect dimmed(dim->mapTo(window, QPoint()), dim->size());
    EXPECT_EQ(dimmed.top(), bar->mapTo(window, QPoint(0, bar->height())).y());
    EXPECT_EQ(dimmed.bottom(), window->height() - 1);
    EXPECT_EQ(dimmed.width(), window->width());
    // The tab title strip must lie wholly inside the dimmed area.
    const QRect titles(strip->topScrollView()->mapTo(window, QPoint()), strip->topScrollView()->size());
    EXPECT_TRUE(dimmed.contains(titles));
}
