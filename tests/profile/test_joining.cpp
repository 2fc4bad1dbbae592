/*
 * Checks the joining screen in two layers. A table of server states runs through
 * JoinState::describe and JoinState::joinProblem and compares the status, real-name and exam texts
 * and the toast that blocks the join button. JoiningTest then opens joinViewController against a
 * canned server. The helpers state() and reply() build an ApplyServiceStateModel and turn it into
 * the queryApplyServiceState.json reply, so each screen test starts from a chosen state. Screen
 * tests keep the order the screen needs: sign in, set the reply, open, wait for the request and
 * then for the parsed model, and only then tap.
 */
#include "frame/account_access/JoinTextViewController.h"
#include "platform/AlertView.h"
#include "platform/ShortText.h"
#include "platform/StateButton.h"
#include "platform/UrlOpener.h"
#include "profile/ExamViewController.h"
#include "profile/JoinState.h"
#include "profile/RealyNameViewController.h"
#include "profile/joinViewController.h"
#include "tests/profile/ProfileTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace
{
// Builds a state from raw field texts in the order service, check, qualification, isExam, exam
// count; score defaults to "72", which is why most table rows expect 72 as the exam text.
ApplyServiceStateModel state(const Field& service, const Field& chk, const Field& qualification, const Field& isExam,
    const Field& count, const Field& score = "72")
{
    ApplyServiceStateModel s;
    s.serviceStat = service;
    s.chkStat = chk;
    s.qualificationStat = qualification;
    s.isExam = isExam;
    s.examCount = count;
    s.score = score;
    return s;
}

// Serialises a state the way the server sends it: each field spec whose Field has a value goes
// under its JSON key. An absent Field, as in the "qualifications absent" row, leaves the key out
// rather than sending an empty string; the remark goes under auditDesc.
QByteArray reply(const ApplyServiceStateModel& s, const QString& remark = QStringLiteral("请完善资料"))
{
    QJsonObject info;
    for (const auto& spec : ApplyServiceStateModel::fieldSpecs()) {
        // Reads the field through the member pointer the spec carries, so the JSON keys follow
        // fieldSpecs() and this loop needs no change when a field is added.
        const Field& f = s.*(spec.member);
        if (f.hasValue())
            info.insert(QString::fromLatin1(spec.jsonKey), f.text());
    }
    info.insert("auditDesc", remark);
    return QJsonDocument(QJsonObject { { "code", "success" }, { "applyServiceInfo", info } }).toJson();
}
} // namespace

// Each row pairs a state with whether the agreement is ticked and the expected texts; the toast
// column holds joinProblem's answer, empty when nothing blocks the application.
TEST(JoinStateTest, EachStateOffersItsControlsAndTheJoinButtonAnswers)
{
    const struct {
        const char* what;
        ApplyServiceStateModel s;
        bool ticked;
        bool joined;
        const char* status;
        const char* realName;
        const char* exam; // "-" keeps the label
        const char* toast; // "" sends the application
    } cases[] = {
        { "new", state("3", "0", "1", "", "0"), true, false, "未加盟", "未认证", "未考试", "您还未提交实名认证" },
        { "under review passes", state("3", "1", "0", "1", "1"), true, false, "未加盟", "审核中", "72", "" },
        { "rejected passes the first check", state("", "3", "0", "1", "2"), true, false, "未加盟", "未通过", "72", "" },
        { "qualifications missing", state("3", "2", "1", "1", "1"), true, false, "未加盟", "已认证", "72",
            "您还未提交从业资质" },
        { "qualifications absent", state("3", "2", Field(), "1", "1"), true, false, "未加盟", "已认证", "72",
            "您还未提交从业资质" },
        { "count 0 whatever isExam says", state("3", "2", "0", "1", "0"), true, false, "未加盟", "已认证", "-",
            "您还未考试" },
        { "pending", state("2", "2", "0", "1", "1"), true, false, "待审核", "已认证", "72",
            "亲，您的申请正在认证请耐心等待！" },
        { "returned may apply again", state("1", "2", "0", "1", "1"), true, false, "审核退回", "已认证", "72", "" },
        { "not ticked", state("3", "2", "0", "1", "1"), false, false, "未加盟", "已认证", "72",
            "请先勾选同意加盟协议" },
        { "joined", state("0", "2", "0", "1", "1"), true, true, "已加盟", "已认证", "72", "" },
        { "unknown check state keeps the label", state("3", "9", "0", "", "0"), true, false, "未加盟", "", "未考试",
            "您还未考试" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // describe alone decides what the labels show; no widget or server is involved in these
        // rows.
        const JoinState::Shown shown = JoinState::describe(c.s);
        EXPECT_EQ(shown.joined, c.joined);
        EXPECT_EQ(shown.status.text, c.status);
        EXPECT_EQ(shown.realName.text, c.realName);
        // An empty optional exam means the screen keeps the label's own text, and value_or maps
        // that to "-". In the count-0 row isExam "1" still yields no score.
        EXPECT_EQ(shown.exam.value_or("-"), c.exam);
        // joinProblem is only asked about unjoined states, since a joined assessor is offered no
        // join button.
        if (!c.joined) {
            EXPECT_EQ(JoinState::joinProblem(c.s, c.ticked).value_or(QString()), c.toast);
        }
    }
}

// Registers a fake URL opener for each test and a successful applyJoin reply, so tests that apply
// only need to tick and tap.
class JoiningTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        UrlOpener::setInstance(&opener);
        server->setJson("applyJoin.json", R"({"code":"success","message":"申请已提交"})");
    }
    void TearDown() override
    {
        // The opener stays registered while the base teardown runs and is cleared only afterwards.
        ProfileTest::TearDown();
        UrlOpener::setInstance(nullptr);
    }
    // Waits first for the request and then for the parsed model. A tap before applyModel() is set
    // meets a screen with no state, the case ATapBeforeTheStateHasArrived covers.
    joinViewController* openJoin(const ApplyServiceStateModel& s)
    {
        signIn();
        server->setJson("queryApplyServiceState.json", reply(s));
        screen = open(new joinViewController);
        waitForReply("queryApplyServiceState.json");
        EXPECT_TRUE(waitUntil([&] { return screen->applyModel().has_value(); }));
        return screen;
    }
    // Its openable list decides which app addresses count as installed; tests add to it to reach
    // the installed branch.
    FakeUrlOpener opener;
    joinViewController* screen = nullptr;
};

// Starts from a returned application (service "1") with a remark. The first tap without the tick
// is refused and nothing is sent, the second applies, and the third meets the pending check
// because the screen now shows the pending status.
TEST_F(JoiningTest, ApplyingOnceThenThePendingCheckStopsASecondTap)
{
    openJoin(state("1", "1", "0", "1", "1"));
    // The state query carries the signed-in user's id, 42.
    EXPECT_EQ(sentAfterRoot("queryApplyServiceState.json"), "queryApplyServiceState.json?userId=42");
    EXPECT_EQ(screen->statusLabel()->text(), "审核退回");
    EXPECT_EQ(screen->footerLabel()->text(), "请完善资料");
    // bgView is the joined assessor's work panel, hidden while unjoined.
    EXPECT_FALSE(screen->bgView()->isVisible());
    screen->joinBtn()->click();
    EXPECT_EQ(lastToast(), "请先勾选同意加盟协议");
    // When joinProblem answers, no request goes out.
    EXPECT_EQ(server->count("applyJoin.json"), 0);
    // The tick box is registration's artwork, flipped by each tap.
    EXPECT_FALSE(screen->selectedBtn()->isSelected());
    EXPECT_EQ(screen->selectedBtn()->backgroundImageName(), "checkbox.png");
    screen->selectedBtn()->click();
    EXPECT_TRUE(screen->selectedBtn()->isSelected());
    EXPECT_EQ(screen->selectedBtn()->backgroundImageName(), "checkbox_selected.png");
    EXPECT_EQ(screen->selectedBtn()->text(), QString()) << "drawn by the artwork, not a stand-in mark";
    screen->joinBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return lastToast() == "申请已提交"; }));
    EXPECT_EQ(sentAfterRoot("applyJoin.json"), "applyJoin.json?userId=42");
    // The status reads pending as soon as the success toast appears, with no further state read
    // awaited.
    EXPECT_EQ(screen->statusLabel()->text(), "待审核");
    // The remark on the state before the application no longer stands.
    EXPECT_EQ(screen->footerLabel()->text(), QString());
    screen->joinBtn()->click();
    EXPECT_EQ(lastToast(), "亲，您的申请正在认证请耐心等待！");
    // Still one request: the pending toast comes from joinProblem, not from the server.
    EXPECT_EQ(server->count("applyJoin.json"), 1);
}

// Both clicks land while the state query is still outstanding. With no model the screen neither
// toasts nor applies, yet the tick is kept, so one tap after the reply applies.
TEST_F(JoiningTest, ATapBeforeTheStateHasArrivedSaysNothingAndSendsNothing)
{
    signIn();
    server->setJson("queryApplyServiceState.json", reply(state("3", "2", "0", "1", "1")));
    screen = open(new joinViewController);
    screen->selectedBtn()->click();
    screen->joinBtn()->click();
    // An empty history proves no toast at all; the joined history in the failure output shows what
    // was said.
    EXPECT_TRUE(ToastCenter::instance().history().isEmpty())
        << ToastCenter::instance().history().join('|').toStdString();
    waitForReply("queryApplyServiceState.json");
    EXPECT_EQ(server->count("applyJoin.json"), 0);
    screen->joinBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return lastToast() == "申请已提交"; }));
}

// Before a state has arrived the screen claims none (no 未加盟, no 未认证, no
// application offered); a state that could not be read says so by the toast
// and is read on the next appearance.
TEST_F(JoiningTest, AStateThatCouldNotBeReadClaimsNoneAndIsReadOnTheNextAppearance)
{
    // A dropped reply leaves the screen with no answer, which it reports with the network toast
    // checked below.
    CannedReply dropped;
    dropped.drop = true;
    server->setReply("queryApplyServiceState.json", dropped);
    signIn();
    screen = open(new joinViewController);
    ASSERT_TRUE(settleRequests());
    // Collects every non-empty label text and every visible control's object name in a fixed
    // order, so one string compares both what is claimed and what is offered.
    auto claims = [this] {
        QStringList shown;
        for (QLabel* label :
            { screen->statusLabel(), screen->realyNameLabel(), screen->zhuanyeLabel(), screen->kaoshiLabel() })
            if (!label->text().isEmpty())
                shown << label->text();
        // The explicit initializer_list type lets widgets of different classes share one loop.
        for (QWidget* w : std::initializer_list<QWidget*> {
                 screen->joinBtn(), screen->selectedBtn(), screen->xieyiLabel(), screen->bgView() })
            if (w->isVisible())
                shown << w->objectName();
        return shown.join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(claims(), "");
    EXPECT_EQ(lastToast(), "亲,网络不给力哦！");

    server->setJson("queryApplyServiceState.json", reply(state("3", "2", "1", "", "0")));
    // Hiding and showing the navigation window makes the screen appear again, and appearing reads
    // the state anew.
    nav->hide();
    nav->show();
    ASSERT_TRUE(settleRequests());
    // Labels come first, then visible controls; bgView is absent because the state is unjoined,
    // and qualification "1" shows as not submitted.
    EXPECT_EQ(claims(), "未加盟|已认证|未提交|未考试|joinBtn|selectedBtn|xieyiLabel");
}

// After a refused application the status stays as read. Appearing again must not wire the taps a
// second time: each tap below expects exactly one pushed screen.
TEST_F(JoiningTest, ARefusalKeepsTheStateAndTheControlsAreWiredOnce)
{
    openJoin(state("3", "2", "0", "1", "1"));
    server->setJson("applyJoin.json", R"({"code":"fail","message":"考试成绩未达标，申请已退回"})");
    screen->selectedBtn()->click();
    screen->joinBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return lastToast() == "考试成绩未达标，申请已退回"; }));
    // The refusal's message is toasted, and the status is not moved to pending.
    EXPECT_EQ(screen->statusLabel()->text(), "未加盟");

    // Appearing again reads the state again; a tap still opens one screen.
    screen->viewWillAppear();
    // The second state query shows that viewWillAppear reads the state again.
    waitForReply("queryApplyServiceState.json", 2);
    tap(screen->xieyiLabel());
    auto* text = qobject_cast<JoinTextViewController*>(top());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->type(), "join");
    EXPECT_EQ(text->titleStr(), "加盟协议");
    // A tap wired twice would push a second agreement screen and raise this count.
    EXPECT_EQ(nav->viewControllers().size(), 3);
    nav->popViewController(false);
    tap(screen->kaoshiView());
    auto* exam = qobject_cast<ExamViewController*>(top());
    ASSERT_NE(exam, nullptr);
    // The exam row opens ExamViewController on page 0 and the qualification row on page 1.
    EXPECT_EQ(exam->index(), 0);
    nav->popViewController(false);
    tap(screen->zhuanyeView());
    ASSERT_NE(qobject_cast<ExamViewController*>(top()), nullptr);
    EXPECT_EQ(qobject_cast<ExamViewController*>(top())->index(), 1);
    nav->popViewController(false);
    tap(screen->realyNameView());
    auto* realName = qobject_cast<RealyNameViewController*>(top());
    ASSERT_NE(realName, nullptr);
    // The real-name screen receives the check state from the model that was read, "2" here.
    EXPECT_EQ(realName->chkStat(), "2");
    EXPECT_EQ(realName->titleStr(), "加盟认证");
}

// Service "0" means joined: the work panel shows, the application controls and the remark hide,
// and the exam label shows the score "86" given to state().
TEST_F(JoiningTest, AJoinedAssessorSeesTheWorkSidePanel)
{
    openJoin(state("0", "2", "0", "1", "1", "86"));
    EXPECT_EQ(screen->statusLabel()->text(), "已加盟");
    EXPECT_TRUE(screen->bgView()->isVisible());
    for (QWidget* hidden : std::initializer_list<QWidget*> {
             screen->joinBtn(), screen->selectedBtn(), screen->xieyiLabel(), screen->footerLabel() })
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(screen->kaoshiLabel()->text(), "86");
    screen->serveBtn()->click();
    // With no app openable, the first tap raises an alert tagged 123.
    AlertView* prompt = AlertView::lastOpenAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->tag(), 123);
    prompt->button(0)->click();
    // Once the opener reports the app as openable, the same button toasts instead of alerting.
    opener.openable << "lb.ob.app";
    screen->serveBtn()->click();
    EXPECT_EQ(lastToast(), "已安装ZentrelAPP作业端");
}

// A remark of over three million characters must be cut to the footer's room. It keeps at most
// kRemarkLines times kRemarkCharsPerLine characters, keeps its start and ends with an ellipsis.
TEST_F(JoiningTest, AMegabyteRemarkShowsItsStartInItsRoom)
{
    const QString start = QStringLiteral("资料不全：请补充从业资质证明。");
    // 3 * 1024 * 1024 = 3,145,728 copies of one character follow the readable start.
    const QString remark = start + QString(3 * 1024 * 1024, QChar(0x5BA1));
    signIn();
    server->setJson("queryApplyServiceState.json", reply(state("1", "2", "0", "1", "1"), remark));
    screen = open(new joinViewController);
    waitForReply("queryApplyServiceState.json");
    ASSERT_TRUE(waitUntil([&] { return screen->applyModel().has_value(); }));

    const QLabel* footer = screen->footerLabel();
    const QString shown = footer->text();
    ASSERT_LE(shown.size(), joinViewController::kRemarkLines * joinViewController::kRemarkCharsPerLine);
    EXPECT_TRUE(shown.startsWith(start));
    EXPECT_TRUE(shown.endsWith(QChar(ShortText::kEllipsis)));
    // Laid out whole, under the controls and above the window's foot.
    EXPECT_GE(footer->height(), footer->heightForWidth(footer->width()));
    EXPECT_GE(footer->y(), screen->joinBtn()->geometry().bottom());
    EXPECT_LE(footer->geometry().bottom(), screen->height());
}
