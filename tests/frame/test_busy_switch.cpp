/*
 * Tests BusySwitch, which changes the signed-in user's busy status from three places: the
 * first-screen bar logo, a pushed screen's bar logo and a settings row. A change goes through a
 * confirm alert, a setServiceStat.json request and the kTurnStatus notification. Users with
 * auditStat "1" or "2" get only a toast. Other users get one alert per trigger, and the reply
 * decides the toast, the stored idBusy, whether kTurnStatus is posted and, depending on the place,
 * when the shared StateButton is selected. The fixture records each post with the button's state
 * at that moment, and the toast count at each flip, so the order of these effects can be checked.
 */
#include "foundation/model/UsersTool.h"
#include "frame/BusySwitch.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/StateButton.h"
#include "platform/ToastCenter.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

namespace
{
using Place = BusySwitch::Place;
using State = LongPressRecognizer::State;

// userId "42" is the value the request's userId query is expected to carry.
ZTUser userWith(const char* auditStat, const char* idBusy)
{
    ZTUser user;
    user.userId = "42";
    user.loginName = "13800138000";
    user.auditStat = auditStat;
    user.idBusy = idBusy;
    return user;
}

// Runs the copy's trigger as the user would: the whole long press for the
// logos, a tap for the settings row.
void trigger(BusySwitch& busy)
{
    if (busy.place() == Place::SettingsRow) {
        busy.tap();
    } else {
        busy.longPress(State::Began);
        busy.longPress(State::Changed);
        busy.longPress(State::Ended);
    }
}
} // namespace

class BusySwitchTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Each post records its value and whether the button was already selected, so a test can
        // tell whether selection came before or after the post.
        NotificationCenter::defaultCenter().addObserver(&observer, BusySwitch::kTurnStatus, [this](const QVariant& v) {
            posted << v.toString();
            selectedAtPost << (button.isSelected() ? 1 : 0);
        });
        // toastsAtFlip holds the toast count at the moment of the flip; -1 means the button never
        // flipped.
        QObject::connect(&button, &StateButton::selectedChanged,
            [this] { toastsAtFlip = int(ToastCenter::instance().history().size()); });
        window.show();
    }
    QWidget window;
    QObject observer;
    StateButton button;
    QStringList posted;
    QList<int> selectedAtPost;
    int toastsAtFlip = -1;
};

TEST_F(BusySwitchTest, RefusalWhenNotJoinedIsTheCopysToastOnEveryCallbackAndNothingElse)
{
    // Logos toast the refusal once per long-press callback, three times in all; the settings row
    // toasts a single, different text.
    const QList<std::pair<Place, QStringList>> cases {
        { Place::FirstScreenBar, QStringList(3, QStringLiteral("请先加盟服务！")) },
        { Place::PushedScreenBar, QStringList(3, QStringLiteral("请先加盟服务！")) },
        { Place::SettingsRow, { QStringLiteral("您未通过审核") } },
    };
    for (const char* audit : { "1", "2" }) {
        UsersTool::sharedUsersTool().addUser(userWith(audit, "0"));
        for (const auto& [place, toasts] : cases) {
            ToastCenter::instance().clearHistory();
            BusySwitch busy(place, nullptr);
            trigger(busy);
            EXPECT_EQ(ToastCenter::instance().history(), toasts);
            EXPECT_EQ(AlertView::lastOpenAlert(), nullptr);
        }
    }
    // None of the six refusals sent a request to the server.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(BusySwitchTest, OneTableOverPlaceStateAndReply)
{
    struct Case {
        Place place;
        const char* idBusy;
        QByteArray reply;
        const char* sent; // isService
        QStringList toasts;
        const char* stored; // idBusy afterwards
        bool posts;
        int alertTag;
    };
    const QByteArray ok = R"({"code":"success","message":"状态修改成功"})";
    // Worked rows: idBusy "0" sends isService "1", "1" sends "0", and an empty idBusy sends "1". A
    // success stores the sent value and posts it. A fail reply keeps the old idBusy, posts nothing
    // and toasts its message, or a fixed network text when the message is empty. The alert tag is
    // 0 on the first-screen bar and 2000 elsewhere.
    const QList<Case> cases {
        { Place::FirstScreenBar, "0", ok, "1", { QStringLiteral("状态修改成功") }, "1", true, 0 },
        { Place::FirstScreenBar, "1", ok, "0", { QStringLiteral("状态修改成功") }, "0", true, 0 },
        // Neither "0" nor "1" counts as not busy.
        { Place::PushedScreenBar, "", ok, "1", { QStringLiteral("状态修改成功") }, "1", true, 2000 },
        { Place::PushedScreenBar, "1", ok, "0", { QStringLiteral("状态修改成功") }, "0", true, 2000 },
        { Place::SettingsRow, "0", ok, "1", { QStringLiteral("状态修改成功") }, "1", true, 2000 },
        { Place::SettingsRow, "1", R"({"code":"fail","message":""})", "0", { QStringLiteral("亲,网络不给力哦") }, "1",
            false, 2000 },
        { Place::FirstScreenBar, "0", R"({"code":"fail","message":"稍后再试"})", "1", { QStringLiteral("稍后再试") },
            "0", false, 0 },
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        advance(1000); // the previous row's request leaves the manager
        UsersTool::sharedUsersTool().addUser(userWith("0", c.idBusy));
        ToastCenter::instance().clearHistory();
        server->clearLog();
        server->setJson(QStringLiteral("setServiceStat.json"), c.reply);
        posted.clear();
        selectedAtPost.clear();
        // Each row starts with an unselected button and fresh records, so the place checks below
        // see only this trigger.
        button.setSelected(false);
        toastsAtFlip = -1;

        BusySwitch busy(c.place, nullptr);
        busy.setButton(&button);
        trigger(busy);
        AlertView* alert = AlertView::lastOpenAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_EQ(AlertView::openAlerts().size(), 1); // only the start of the press asks
        EXPECT_EQ(alert->tag(), c.alertTag);
        EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("提示"));
        EXPECT_EQ(alert->messageLabel()->text(), QStringLiteral("确定要修改状态吗"));
        // Only the first-screen alert has a bold, left-aligned, 17-pixel message.
        const bool styled = c.place == Place::FirstScreenBar;
        EXPECT_EQ(alert->messageLabel()->font().bold(), styled);
        EXPECT_EQ(alert->messageLabel()->alignment().testFlag(Qt::AlignLeft), styled);
        if (styled) {
            EXPECT_EQ(QFontInfo(alert->messageLabel()->font()).pixelSize(), 17);
        }
        // However styled, the message shows whole: its lines fit the label inside the card.
        QLabel* message = alert->messageLabel();
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        EXPECT_TRUE(alert->card()->rect().contains(message->geometry()));
        // Button 1 confirms; the cancel test uses button 0.
        alert->button(1)->click();

        ASSERT_TRUE(waitUntil([] { return !ToastCenter::instance().history().isEmpty(); }));
        const RecordedRequest sent = server->last(QStringLiteral("setServiceStat.json"));
        EXPECT_EQ(sent.queryKeys(), (QStringList { QStringLiteral("userId"), QStringLiteral("isService") }));
        EXPECT_EQ(sent.queryValue(QStringLiteral("userId")), QStringLiteral("42"));
        EXPECT_EQ(sent.queryValue(QStringLiteral("isService")), QString::fromUtf8(c.sent));
        // The switch keeps the value it sent even when the reply fails.
        EXPECT_EQ(busy.idBusy(), QString::fromUtf8(c.sent));
        EXPECT_EQ(ToastCenter::instance().history(), c.toasts);
        EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->idBusy, c.stored);
        EXPECT_EQ(UsersTool::sharedUsersTool().getUser()->idBusy, c.stored);
        EXPECT_EQ(posted, c.posts ? QStringList { QString::fromUtf8(c.sent) } : QStringList());

        const bool success = c.posts;
        // Where the button ends up depends on the place. The first-screen bar never selects it. A
        // pushed bar selects it after posting. The settings row selects it on success, before the
        // toast.
        switch (c.place) {
        case Place::FirstScreenBar:
            EXPECT_FALSE(button.isSelected()); // first-screen logos follow "turnStatus" only
            break;
        case Place::PushedScreenBar:
            if (success) {
                EXPECT_EQ(selectedAtPost, QList<int> { 0 }); // selected after the post
                EXPECT_EQ(button.isSelected(), QString::fromUtf8(c.sent) == QLatin1String("1"));
            }
            break;
        case Place::SettingsRow:
            EXPECT_EQ(button.isSelected(), success);
            EXPECT_EQ(toastsAtFlip, success ? 0 : -1); // flipped before the toast
            break;
        }
    }
}

TEST_F(BusySwitchTest, CancelSendsNothingAndAMemoryOnlyUserStaysUnwritten)
{
    UsersTool::sharedUsersTool().addUser(userWith("0", "0"));
    BusySwitch busy(Place::PushedScreenBar, nullptr);
    busy.setButton(&button);
    trigger(busy);
    AlertView::lastOpenAlert()->button(0)->click();
    advance(1000);
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_FALSE(button.isSelected());
    EXPECT_TRUE(posted.isEmpty());

    // Signed in without remember-me: the switch keeps the record in memory.
    UsersTool::sharedUsersTool().deleteUser();
    // Deleting the stored user and setting only the current model leaves a user held in memory.
    // The confirmed change, opened by Began alone, updates that user without creating the archive
    // file.
    UsersTool::sharedUsersTool().setCurrentUserModel(userWith("0", "0"));
    server->setJson(QStringLiteral("setServiceStat.json"), R"({"code":"success","message":"好"})");
    busy.longPress(State::Began);
    AlertView::lastOpenAlert()->button(1)->click();
    ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->idBusy, "1");
    EXPECT_FALSE(QFile::exists(UsersTool::archivePath()));
}

TEST_F(BusySwitchTest, LogosFollowTurnStatusOnlyForZeroAndOne)
{
    StateButton a, b;
    // Worked: "1" selects both logos, "2" leaves them as they were (still selected), and "0"
    // clears both.
    BusySwitch::followTurnStatus({ &a, &b }, QStringLiteral("1"));
    EXPECT_TRUE(a.isSelected() && b.isSelected());
    BusySwitch::followTurnStatus({ &a, &b }, QStringLiteral("2"));
    EXPECT_TRUE(a.isSelected() && b.isSelected());
    BusySwitch::followTurnStatus({ &a, &b }, QStringLiteral("0"));
    EXPECT_FALSE(a.isSelected() || b.isSelected());
}
