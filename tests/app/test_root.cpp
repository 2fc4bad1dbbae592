/*
 * Tests the main container against scripted server replies. It covers which of the eight sections
 * is shown first for a given audit state, and that sections are built only on demand. It also
 * covers the section and share menus driven by notifications, the busy switch behind a long press
 * on the logo, and the silent re-login that refreshes the stored user. The version check, the
 * share sheet and picture overlay, and the bar's order search are tested as well. The fixture
 * swaps in a hand-fed position source, a recording URL opener and a reset sharing client. It
 * registers the app's own version as 1.6 and opens a MainViewController for a user. settle then
 * waits out that load's login and version requests, so they never reach the next test.
 */
#include "app/MainViewController.h"
#include "app/PlaceholderViewController.h"
#include "app/ZTCenterViewController.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/BusySwitch.h"
#include "frame/UserLocationManager.h"
#include "money/CreditCenterViewController.h"
#include "orders/OrderCenterViewController.h"
#include "orders/OrderSearchViewController.h"
#include "orders/searchView.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/CredentialStore.h"
#include "platform/LocationClient.h"
#include "platform/LongPressRecognizer.h"
#include "platform/NotificationCenter.h"
#include "platform/SharingClient.h"
#include "platform/ToastCenter.h"
#include "platform/UrlOpener.h"
#include "settings/VersionTool.h"
#include "settings/erweimaView.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

namespace
{
// Builds a signed-in user with fixed fields. A null auditStat leaves that field
// default-constructed (absent), which the first test keeps apart from an empty string.
ZTUser storedUser(const char* auditStat = "0")
{
    ZTUser user;
    user.userId = "42";
    user.loginName = "13800138000";
    user.loginPwd = "0123456789abcdef0123456789abcdef";
    user.mobile = "13800138000";
    user.auditStat = auditStat ? Field(auditStat) : Field();
    user.idBusy = "0";
    user.lastname = "张";
    user.firstname = "三";
    user.attName = "icon_42.jpg";
    return user;
}

// Builds a compact JSON reply with code and message. The ztUser key is added only for a non-empty
// record, so signInReply("fail", {}) carries no user at all.
QByteArray signInReply(const char* code, QJsonObject record)
{
    QJsonObject top { { QStringLiteral("code"), QString::fromUtf8(code) },
        { QStringLiteral("message"), QStringLiteral("登录成功") } };
    if (!record.isEmpty())
        top.insert(QStringLiteral("ztUser"), record);
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

// Wraps the given version string as versionInfo.versionCode, which the version check compares with
// the registered own version.
QByteArray versionReply(const char* code, const char* version)
{
    const QJsonObject top {
        { QStringLiteral("code"), QString::fromUtf8(code) }, { QStringLiteral("message"), QString() },
        { QStringLiteral("versionInfo"), QJsonObject { { QStringLiteral("versionCode"), QString::fromUtf8(version) } } }
    };
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

// Encodes an 8x8 red image as PNG in memory, so the server can answer picture requests with a real
// image.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Indexed by section: index 0 is the home section titled Zentrel, and the section menu offers only
// indices 1 to 7.
const QStringList kSectionTitles
    = { QStringLiteral("Zentrel"), QStringLiteral("个人中心"), QStringLiteral("我的账户"), QStringLiteral("我的订单"),
          QStringLiteral("我的信用"), QStringLiteral("加盟"), QStringLiteral("设置"), QStringLiteral("帮助") };

class RootTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Every new reporter (the shared one is made once per process) gets a
        // hand-fed source; the map manager accepts a key.
        LocationClient::setSourceFactory([](QObject* parent) { return new FakePositionSource(parent); });
        // The key is needed before the location manager starts, since open() later expects one
        // position start per load.
        LocationClient::startManager(QStringLiteral("test-key"));
        // Routes link openings into the fixture's opener, which only records them; TearDown clears
        // it before the opener is destroyed.
        UrlOpener::setInstance(&opener);
        // Clears shares left by earlier tests, so the share test can expect exactly one.
        SharingClient::sharedClient().reset();
        SharingClient::sharedClient().registerApp(QStringLiteral("test-share-key"));
        SharingClient::sharedClient().connectWeChat(QStringLiteral("test-chat-id"));
        // Registers 1.6 as the app's own version. The version test expects an alert only for
        // replies newer than this.
        versionCodeModel own;
        own.versionCode = "1.6";
        VersionTool::sharedVersionTool().addVersion(own);
        // By default the re-login is refused, so the stored user changes only in tests that set
        // their own login reply.
        server->setJson(QStringLiteral("login.json"), signInReply("fail", {}));
        // The default server version equals the own one, so no download alert opens unless a test
        // asks for it.
        server->setJson(QStringLiteral("getVersionInfo.json"), versionReply("success", "1.6"));
    }
    void TearDown() override
    {
        // Outstanding requests are answered before the container goes, so none completes against a
        // destroyed root.
        settle();
        root.reset();
        UrlOpener::setInstance(nullptr);
        AppTest::TearDown();
    }

    // A remembered user goes through addUser and is readable with getUser. Otherwise only the
    // in-memory current user is set, and getUser stays empty, as the not-remembered test checks.
    void open(const ZTUser& user, bool remembered = true)
    {
        if (remembered)
            UsersTool::sharedUsersTool().addUser(user);
        else
            UsersTool::sharedUsersTool().setCurrentUserModel(user);
        // Kept so that settle knows which login URL to wait for.
        m_opened = user;
        root = std::make_unique<MainViewController>();
        // Fixed size of 320 by 568: the overlay test's tap points, such as (160, 500), lie inside
        // this rectangle.
        root->resize(320, 568);
        root->show();
    }

    // Rebuilds the exact URL the load requests, so hasTask and isPending can look it up.
    static QString loginUrl(const ZTUser& user)
    {
        return RequestUrl::service(QStringLiteral("login.json"),
            { { QStringLiteral("userName"), user.loginName.text() },
                { QStringLiteral("password"), user.loginPwd.text() } });
    }
    static QString versionUrl()
    {
        return RequestUrl::service(
            QStringLiteral("getVersionInfo.json"), { { QStringLiteral("type"), QStringLiteral("ios") } });
    }
    // Waits until the request manager no longer lists the URL as pending, and returns what
    // waitUntil reports.
    static bool answered(const QString& url)
    {
        return waitUntil([&url] { return !QFHttpManager::sharedManager().isPending(url); });
    }

    // Lets the load's requests come back, so none is left for the next test.
    void settle()
    {
        // Returns early when nothing is opened, so the settle in TearDown after close(), or a
        // second settle, does nothing.
        if (!m_opened)
            return;
        answered(loginUrl(*m_opened));
        answered(versionUrl());
        m_opened.reset();
    }
    void close()
    {
        // Requests are answered before the root is destroyed, and advance(1000) then runs before
        // the next case opens a new root.
        settle();
        root.reset();
        advance(1000);
    }

    // The screen on top of the shown section's navigation stack.
    ViewController* shownScreen() const { return root->selectedViewController()->topViewController(); }
    QString shownTitle() const { return qobject_cast<MyViewController*>(shownScreen())->titleStr(); }

    FakeUrlOpener opener;
    std::unique_ptr<MainViewController> root;

private:
    // Set by open and cleared by settle.
    std::optional<ZTUser> m_opened;
};

} // namespace

TEST_F(RootTest, TheAuditStateChoosesTheFirstSection)
{
    struct Case {
        const char* auditStat; // null: absent
        int section;
    };
    // Only "0" starts on the home section (0); "1", "2", an empty value and an absent one all
    // start on section 1.
    const Case cases[] = { { "0", 0 }, { "1", 1 }, { "2", 1 }, { "", 1 }, { nullptr, 1 } };
    for (const Case& c : cases) {
        open(storedUser(c.auditStat));
        EXPECT_EQ(root->selectedIndex(), c.section) << (c.auditStat ? c.auditStat : "(absent)");
        EXPECT_TRUE(root->selectedViewController()->isVisible());
        int visible = 0;
        // Exactly one section may be visible after start-up; a second visible one would fail the
        // count.
        for (int i = 0; i < MainViewController::kSectionCount; ++i)
            visible += root->section(i)->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1);
        // Each case closes its root, so the next open builds a fresh container from the new stored
        // user.
        close();
    }
}

TEST_F(RootTest, StartBuildsOnlyTheSectionItShows)
{
    open(storedUser("0"));
    // After start-up only the shown home section (0) is built.
    for (int i = 0; i < MainViewController::kSectionCount; ++i)
        EXPECT_EQ(root->isSectionBuilt(i), i == 0) << i;
    // Selecting section 3 builds that section alone: section 1 stays unbuilt.
    root->selectedViewControllerAtIndex(3);
    EXPECT_TRUE(root->isSectionBuilt(3));
    EXPECT_EQ(qobject_cast<MyViewController*>(root->section(3)->rootViewController())->titleStr(),
        QStringLiteral("我的订单"));
    EXPECT_FALSE(root->isSectionBuilt(1));
}

TEST_F(RootTest, LoadBuildsTheSectionsAndStartsItsWork)
{
    auto* source = qobject_cast<FakePositionSource*>(UserLocationManager::sharedInstance().locService->source());
    ASSERT_NE(source, nullptr);
    // Counted before open, so that exactly one new start of the location work can be checked after
    // the load.
    const int startsBefore = source->startCount();

    const ZTUser user = storedUser();
    open(user);
    for (int i = 0; i < MainViewController::kSectionCount; ++i) {
        auto* first = qobject_cast<MyViewController*>(root->section(i)->rootViewController());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->titleStr(), kSectionTitles.at(i));
        // array() holds each section's button in section order.
        EXPECT_EQ(root->array().at(i), root->section(i)->btn());
    }
    EXPECT_NE(qobject_cast<ZTCenterViewController*>(root->section(0)->rootViewController()), nullptr);

    // Both the silent sign-in and the version check are queued by the load itself.
    EXPECT_TRUE(QFHttpManager::sharedManager().hasTask(loginUrl(user)));
    EXPECT_TRUE(QFHttpManager::sharedManager().hasTask(versionUrl()));
    // No launch holds a first frame here (a sign-in): the work starts at once.
    EXPECT_EQ(source->startCount(), startsBefore + 1);

    // The login request carries the stored login name and the stored password digest as query
    // values.
    ASSERT_TRUE(answered(loginUrl(user)));
    const RecordedRequest login = server->last(QStringLiteral("login.json"));
    EXPECT_EQ(login.queryValue(QStringLiteral("userName")), QStringLiteral("13800138000"));
    EXPECT_EQ(login.queryValue(QStringLiteral("password")), user.loginPwd.text());
}

TEST_F(RootTest, TheSectionMenuShowsTheSectionOfTheChosenTitle)
{
    open(storedUser("0"));
    NotificationCenter::defaultCenter().post(QStringLiteral("kNSNotificationShowMenu"));
    QMenu* menu = PopupMenu::openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    for (QAction* action : menu->actions())
        offered << action->text();
    // Seven titles, from the profile section to help; the home title Zentrel is not offered.
    EXPECT_EQ(offered,
        (QStringList { QStringLiteral("个人中心"), QStringLiteral("我的账户"), QStringLiteral("我的订单"),
            QStringLiteral("我的信用"), QStringLiteral("加盟"), QStringLiteral("设置"), QStringLiteral("帮助") }));
    menu->close();

    struct Case {
        const char* title;
        int section; // the section shown afterwards
    };
    // Each case starts from the section the previous one left shown. Titles the handler does not
    // map, such as 学习中心, 张三 and Zentrel, keep the previous section: 2, 5 and 7.
    const Case cases[] = {
        { "我的账户", 2 },
        { "学习中心", 2 }, // accepted by the handler, changes nothing
        { "个人中心", 1 },
        { "我的订单", 3 },
        { "我的信用", 4 },
        { "加盟", 5 },
        { "张三", 5 },
        { "设置", 6 },
        { "帮助", 7 },
        { "Zentrel", 7 },
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        NotificationCenter::defaultCenter().post(QStringLiteral("kNSNotificationShowMenu"));
        QAction* chosen = nullptr;
        for (QAction* action : PopupMenu::openMenu()->actions())
            if (action->text() == title)
                chosen = action;
        // Titles missing from the menu are handed straight to pushMenuItem after the menu is
        // closed, the same path a triggered action takes.
        if (chosen) {
            chosen->trigger();
        } else {
            PopupMenu::openMenu()->close();
            root->pushMenuItem({ title, QIcon(), {} });
        }
        EXPECT_EQ(root->selectedIndex(), c.section) << c.title;
        EXPECT_EQ(shownTitle(), kSectionTitles.at(c.section)) << c.title;
    }

    // The back-to-home notification always returns to section 0, here from section 7.
    NotificationCenter::defaultCenter().post(QStringLiteral("kBackToHomeViewController"));
    EXPECT_EQ(root->selectedIndex(), 0);
}

TEST_F(RootTest, HiddenSectionsKeepTheirStacksAndTheShownOneIsLeftAlone)
{
    open(storedUser("1"));
    MyNavigationViewController* profile = root->selectedViewController();
    auto* pushed = new PlaceholderViewController(QStringLiteral("实名认证"));
    // The pushed screen is shown without animation, so the stack already holds two screens for the
    // checks below.
    profile->pushViewController(pushed, false);

    // Choosing the already shown section leaves its stack as it was: the pushed screen stays on
    // top.
    root->pushMenuItem({ QStringLiteral("个人中心"), QIcon(), {} });
    EXPECT_EQ(profile->topViewController(), pushed);
    EXPECT_EQ(profile->viewControllers().size(), 2);

    NotificationCenter::defaultCenter().post(QStringLiteral("kBackToHomeViewController"));
    EXPECT_EQ(root->selectedIndex(), 0);
    EXPECT_FALSE(profile->isVisible());
    // Coming back to the section reuses the same navigation controller, with its pushed screen
    // visible and its geometry filling the root.
    root->pushMenuItem({ QStringLiteral("个人中心"), QIcon(), {} });
    EXPECT_EQ(root->selectedViewController(), profile);
    EXPECT_EQ(profile->topViewController(), pushed);
    EXPECT_TRUE(pushed->isVisible());
    EXPECT_EQ(profile->geometry(), root->rect());
}

TEST_F(RootTest, PushedScreensGetTheBackMarkLogoAndTitle)
{
    open(storedUser("0"));
    // Two pushes make a stack of three: the home screen plus two order searches, the top one
    // holding the last keyword, 12345.
    NotificationCenter::defaultCenter().post(QStringLiteral("pushOrder"), QStringLiteral("粤B"));
    NotificationCenter::defaultCenter().post(QStringLiteral("pushOrder"), QStringLiteral("12345"));
    MyNavigationViewController* home = root->selectedViewController();
    ASSERT_EQ(home->viewControllers().size(), 3);
    EXPECT_EQ(shownTitle(), QStringLiteral("订单搜索"));
    EXPECT_EQ(shownScreen()->property("keyWords").toString(), QStringLiteral("12345"));

    const auto left = shownScreen()->navigationItem()->leftItems();
    // Pushed screens get three left items: a 15 by 15 back mark, the shared logo button, and a
    // title 4 times 16 wide.
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left.at(0)->size(), QSize(15, 15));
    EXPECT_EQ(left.at(1), root->logoBtn());
    EXPECT_EQ(root->busySwitch()->button(), root->logoBtn());
    EXPECT_EQ(left.at(2)->width(), 4 * 16);
    // The first screen's bar is as it was built.
    EXPECT_EQ(home->rootViewController()->navigationItem()->leftItems().at(1), home->btn());

    // The back mark pops one screen, leaving two.
    qobject_cast<QPushButton*>(left.at(0))->click();
    EXPECT_EQ(home->viewControllers().size(), 2);

    // From another section (设置, section 6), the logo button goes back home to section 0.
    root->pushMenuItem({ QStringLiteral("设置"), QIcon(), {} });
    root->logoBtn()->click();
    EXPECT_EQ(root->selectedIndex(), 0);
}

TEST_F(RootTest, ALongPressOnAPushedLogoRunsTheBusySwitch)
{
    open(storedUser("0"));
    NotificationCenter::defaultCenter().post(QStringLiteral("pushOrder"), QStringLiteral("粤B"));
    StateButton* logo = root->logoBtn();
    ASSERT_NE(logo, nullptr);
    // Sends a press, advances 100 past LongPressRecognizer::kMinimumPressMs, then sends the
    // release, so the recognizer sees a long press.
    auto press = [this, logo] {
        for (auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent e(type, QPointF(3, 3), QPointF(logo->mapToGlobal(QPoint(3, 3))), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(logo, &e);
            if (type == QEvent::MouseButtonPress)
                advance(LongPressRecognizer::kMinimumPressMs + 100);
        }
    };

    press();
    AlertView* alert = AlertView::lastOpenAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), 2000);
    // Button 0 of alert 2000 sends no setServiceStat request and leaves the logo unselected.
    alert->clickButton(0);
    EXPECT_EQ(server->count(QStringLiteral("setServiceStat.json")), 0);
    EXPECT_FALSE(logo->isSelected());

    press();
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    // Button 1 sends setServiceStat with userId 42 and isService 1, after which idBusy reads "1"
    // and the logo is selected.
    AlertView::lastOpenAlert()->clickButton(1);
    const QString url = RequestUrl::service(QStringLiteral("setServiceStat.json"),
        { { QStringLiteral("userId"), QStringLiteral("42") }, { QStringLiteral("isService"), QStringLiteral("1") } });
    ASSERT_TRUE(answered(url));
    EXPECT_EQ(root->idBusy(), QStringLiteral("1"));
    EXPECT_TRUE(logo->isSelected());
    // Sections made before and after the switch alike.
    for (int i = 0; i < MainViewController::kSectionCount; ++i)
        EXPECT_TRUE(root->section(i)->btn()->isSelected()) << i;
}

TEST_F(RootTest, TurnStatusMovesEveryFirstScreenLogo)
{
    open(storedUser("0"));
    auto selected = [this] {
        int n = 0;
        for (StateButton* logo : root->array())
            n += logo->isSelected() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(selected(), 0);
    // Sections 0 to 3 are built before the post and 4 to 7 after it, so both kinds of logo must
    // follow the state.
    for (int i = 0; i < 4; ++i) // the rest are made after the post
        root->section(i);
    NotificationCenter::defaultCenter().post(QStringLiteral("turnStatus"), QStringLiteral("1"));
    for (int i = 4; i < MainViewController::kSectionCount; ++i)
        root->section(i);
    // All eight first-screen logos are selected after "1". A following "2" leaves all eight
    // selected, and "0" clears them all.
    EXPECT_EQ(selected(), 8);
    NotificationCenter::defaultCenter().post(QStringLiteral("turnStatus"), QStringLiteral("2"));
    EXPECT_EQ(selected(), 8);
    NotificationCenter::defaultCenter().post(QStringLiteral("turnStatus"), QStringLiteral("0"));
    EXPECT_EQ(selected(), 0);
}

TEST_F(RootTest, SilentReLoginRefreshesTheStoredUser)
{
    ZTUser user = storedUser("1");
    QJsonObject record { { QStringLiteral("id"), QStringLiteral("42") },
        { QStringLiteral("loginName"), QStringLiteral("13800138000") },
        { QStringLiteral("auditStat"), QStringLiteral("0") }, { QStringLiteral("idBusy"), QStringLiteral("1") },
        { QStringLiteral("lastname"), QStringLiteral("李") } };
    // The reply record carries new auditStat, idBusy and lastname values, but no password and no
    // picture name.
    server->setJson(QStringLiteral("login.json"), signInReply("success", record));
    open(user);
    ASSERT_TRUE(answered(loginUrl(user)));

    const auto stored = UsersTool::sharedUsersTool().getUser();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->auditStat, "0");
    EXPECT_EQ(stored->idBusy, "1");
    EXPECT_EQ(stored->lastname, "李");
    // A field missing from the record keeps the stored value, as attName and loginPwd do here.
    EXPECT_EQ(stored->attName, "icon_42.jpg"); // kept on the device
    EXPECT_EQ(stored->loginPwd, user.loginPwd); // the reply carried none
    // A successful silent sign-in shows no toast.
    EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
}

TEST_F(RootTest, RefusedOrFailedReLoginLeavesTheUserAsItWas)
{
    struct Case {
        const char* what;
        CannedReply reply;
    };
    // Three ways the re-login can go wrong: a refused code carrying another id (99), a 500 reply
    // that is not JSON, and a dropped connection.
    const Case cases[] = {
        { "fail", CannedReply::json(signInReply("fail", { { QStringLiteral("id"), QStringLiteral("99") } })) },
        { "not JSON", CannedReply::json("<html>busy</html>", 500) },
        { "no answer",
            [] {
                CannedReply r;
                r.drop = true;
                return r;
            }() },
    };
    for (const Case& c : cases) {
        const ZTUser user = storedUser("1");
        server->setReply(QStringLiteral("login.json"), c.reply);
        open(user);
        ASSERT_TRUE(answered(loginUrl(user))) << c.what;
        // Both the stored user and the in-memory current user must equal the user as opened.
        EXPECT_EQ(UsersTool::sharedUsersTool().getUser(), user) << c.what;
        EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel(), user) << c.what;
        close();
    }
    // A dropped connection has the request manager's own toast; nothing else speaks.
    for (const QString& toast : ToastCenter::instance().history())
        EXPECT_EQ(toast, QStringLiteral("亲,网络不给力哦！"));
}

TEST_F(RootTest, AUserNotRememberedIsRefreshedInMemoryOnly)
{
    // Opened without being remembered (the false argument below), so there is nothing stored for
    // the reply to change.
    const ZTUser user = storedUser("1");
    server->setJson(QStringLiteral("login.json"),
        signInReply("success",
            { { QStringLiteral("id"), QStringLiteral("42") }, { QStringLiteral("auditStat"), QStringLiteral("0") } }));
    open(user, false);
    ASSERT_TRUE(answered(loginUrl(user)));
    // The successful reply must not create a stored user, yet the in-memory current user takes
    // auditStat "0".
    EXPECT_FALSE(UsersTool::sharedUsersTool().getUser().has_value());
    ASSERT_TRUE(UsersTool::sharedUsersTool().currentUserModel().has_value());
    EXPECT_EQ(UsersTool::sharedUsersTool().currentUserModel()->auditStat, "0");
}

TEST_F(RootTest, OnlyANewerVersionOffersTheDownload)
{
    struct Case {
        const char* code;
        const char* version;
        bool alert;
    };
    // The own version is 1.6. Components are compared as numbers, so 1.10 is newer because 10 is
    // greater than 6. 2 is newer, and a fail code offers nothing even with 9.9.
    const Case cases[] = {
        { "success", "1.5", false },
        { "success", "1.6", false },
        { "success", "1.7", true },
        { "success", "1.10", true }, // compared by components
        { "success", "2", true },
        { "fail", "9.9", false },
    };
    for (const Case& c : cases) {
        server->setJson(QStringLiteral("getVersionInfo.json"), versionReply(c.code, c.version));
        open(storedUser("0"));
        ASSERT_TRUE(answered(versionUrl())) << c.version;
        AlertView* alert = AlertView::lastOpenAlert();
        EXPECT_EQ(alert != nullptr, c.alert) << c.code << " " << c.version;
        if (alert) {
            EXPECT_EQ(alert->tag(), 1000);
            EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("有新的版本，是否下载？"));
            // Button 0 of alert 1000 declines: the opener must record nothing.
            alert->clickButton(0);
        }
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_TRUE(ToastCenter::instance().history().isEmpty()) << c.version;
        close();
    }

    server->setJson(QStringLiteral("getVersionInfo.json"), versionReply("success", "1.7"));
    open(storedUser("0"));
    ASSERT_TRUE(answered(versionUrl()));
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    // Button 1 opens the configured store page, and only that page.
    AlertView::lastOpenAlert()->clickButton(1);
    EXPECT_EQ(opener.opened, QStringList { AppSettings::instance().appStorePage });
}

TEST_F(RootTest, TheShareMenuCarriesTheAssessorAndOpensTheSheetAndOverlay)
{
    // Every picture request is answered with the PNG, including the avatar of the shown user.
    server->setReply(QStringLiteral("DownPicServet"), [] {
        CannedReply r;
        r.body = pngBytes();
        r.contentType = "image/png";
        return r;
    }());
    open(storedUser("0"));
    // The avatar is fetched ahead of the menu, which is made when opened.
    const auto ownAvatar = [this] {
        // The grab list on the home page fetches its buyers' avatars as well.
        const auto pictures = server->requestsFor(QStringLiteral("DownPicServet"));
        // Picks the request for user 42 among all picture requests, since the home page's grab
        // list fetches others too.
        const auto own = std::find_if(pictures.begin(), pictures.end(),
            [](const RecordedRequest& r) { return r.queryValue(QStringLiteral("userId")) == QStringLiteral("42"); });
        return own == pictures.end() ? std::optional<RecordedRequest>() : std::optional<RecordedRequest>(*own);
    };
    ASSERT_TRUE(waitUntil([&] { return ownAvatar().has_value(); }));
    EXPECT_EQ(ownAvatar()->queryValue(QStringLiteral("picCode")), QStringLiteral("icon"));
    // The avatar is fetched during load, but the share items are still unmade until the menu first
    // opens.
    EXPECT_TRUE(root->shareItems().isEmpty());

    NotificationCenter::defaultCenter().post(QStringLiteral("share"));
    QMenu* menu = PopupMenu::openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    ASSERT_EQ(root->shareItems().size(), 3);
    // The first item's title is lastname followed by firstname, 张 and 三.
    EXPECT_EQ(root->shareItems().at(0).title, QStringLiteral("张三"));
    EXPECT_EQ(root->shareItems().at(1).title, QStringLiteral("分享"));
    EXPECT_EQ(root->shareItems().at(2).title, QStringLiteral("微信订阅号"));
    // The avatar image arrives after the menu opens, so the test waits for it; it is then offered
    // at 50 by 50.
    ASSERT_TRUE(waitUntil([this] { return !root->shareItems().at(0).image.isNull(); }));
    EXPECT_EQ(root->shareItems().at(0).image.availableSizes().value(0), QSize(50, 50));
    // Triggering the name item opens neither the share sheet nor the overlay.
    menu->actions().at(0)->trigger(); // the assessor's own item does nothing
    EXPECT_EQ(root->window()->findChild<QWidget*>(QStringLiteral("shareSheet")), nullptr);
    EXPECT_EQ(root->findChild<erweimaView*>(), nullptr);

    // The second item opens the share sheet in the window; its WeChat button is named share_
    // followed by the service name.
    root->share(root->shareItems().at(1));
    auto* sheet = root->window()->findChild<QWidget*>(QStringLiteral("shareSheet"));
    ASSERT_NE(sheet, nullptr);
    auto* weChat = sheet->findChild<QPushButton*>(
        QStringLiteral("share_") + SharingClient::serviceName(SharingClient::Service::WeChat));
    ASSERT_NE(weChat, nullptr);
    weChat->click();
    ASSERT_EQ(SharingClient::sharedClient().shares().size(), 1);
    const auto content = SharingClient::sharedClient().shares().first().content;
    // The shared content has a fixed title, text that begins with a fixed phrase and contains the
    // redirect URL, that URL as its link, and a fixed description.
    EXPECT_EQ(content.title, QStringLiteral("Zentrel网"));
    EXPECT_TRUE(content.content.startsWith(QStringLiteral("以我的一技之长")));
    EXPECT_TRUE(content.content.contains(AppSettings::instance().shareRedirectUrl));
    EXPECT_EQ(content.url, AppSettings::instance().shareRedirectUrl);
    EXPECT_EQ(content.description, QStringLiteral("这是一条测试信息"));

    // The third item opens an erweimaView overlay that covers the whole root.
    root->share(root->shareItems().at(2));
    auto* overlay = root->findChild<erweimaView*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), root->rect());
    // Sends a left press and release at a point, in the widget's own coordinates.
    auto tap = [](QWidget* w, QPoint at) {
        for (auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    };
    // Taps on the picture and the bars keep it; a tap on the dimming closes it.
    tap(overlay->childAt(QPoint(160, 200)), QPoint(5, 5));
    // Both taps land on children other than the dimming view, so the overlay must still be
    // visible.
    tap(overlay->childAt(QPoint(160, 85)), QPoint(5, 5));
    EXPECT_TRUE(overlay->isVisible());
    // The point (160, 500) lies on the dimming view, and a tap there hides the overlay.
    QWidget* dimming = overlay->childAt(QPoint(160, 500));
    ASSERT_NE(dimming, nullptr);
    EXPECT_EQ(dimming->objectName(), QStringLiteral("dimmingView"));
    tap(dimming, QPoint(160, 500));
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(RootTest, TheShareMenuHasNoNameWhenEitherPartIsEmpty)
{
    // An empty firstname with lastname 张 must still give an empty name title, not a partial name.
    ZTUser user = storedUser("0");
    user.firstname = "";
    open(user);
    // Opens the share menu directly rather than through the share notification.
    root->pushMenuItemShare();
    PopupMenu::openMenu()->close();
    EXPECT_TRUE(root->shareItems().at(0).title.isEmpty());
}

TEST_F(RootTest, BothMenusAreMadeWhenFirstOpened)
{
    open(storedUser("0"));
    // Neither menu exists after load; each is built the first time it opens.
    EXPECT_TRUE(root->menuItems().isEmpty());
    EXPECT_TRUE(root->shareItems().isEmpty());

    NotificationCenter::defaultCenter().post(QStringLiteral("kNSNotificationShowMenu"));
    ASSERT_NE(PopupMenu::openMenu(), nullptr);
    PopupMenu::openMenu()->close();
    // The section menu holds seven items, and opening it builds no share items.
    EXPECT_EQ(root->menuItems().size(), 7);
    EXPECT_TRUE(root->shareItems().isEmpty());
    const QList<PopupMenuItem> sectionMenu = root->menuItems();

    NotificationCenter::defaultCenter().post(QStringLiteral("share"));
    ASSERT_NE(PopupMenu::openMenu(), nullptr);
    PopupMenu::openMenu()->close();
    EXPECT_EQ(root->shareItems().size(), 3);

    // Opened again, the same menu: nothing is made twice.
    NotificationCenter::defaultCenter().post(QStringLiteral("kNSNotificationShowMenu"));
    PopupMenu::openMenu()->close();
    ASSERT_EQ(root->menuItems().size(), 7);
    // A reopened menu keeps the same items: an equal icon cacheKey shows the first item's image
    // was not made again.
    EXPECT_EQ(root->menuItems().at(0).image.cacheKey(), sectionMenu.at(0).image.cacheKey());
}

TEST_F(RootTest, TheContainerStopsObservingWhenItGoes)
{
    open(storedUser("0"));
    root.reset();
    // After the root is destroyed, none of the five notification names keeps an observer.
    for (const char* name :
        { "kNSNotificationShowMenu", "kBackToHomeViewController", "pushOrder", "turnStatus", "share" })
        EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(QString::fromLatin1(name)), 0) << name;
}

TEST_F(RootTest, TheBarsSearchOpensTheOrderSearchOnTheShownSection)
{
    open(storedUser("0"));
    // Sections 3 and 4 start on the order center and the credit center.
    EXPECT_NE(qobject_cast<OrderCenterViewController*>(root->section(3)->rootViewController()), nullptr);
    EXPECT_NE(qobject_cast<CreditCenterViewController*>(root->section(4)->rootViewController()), nullptr);

    root->pushMenuItem({ QStringLiteral("我的信用"), QIcon(), {} });
    MyNavigationViewController* credit = root->selectedViewController();
    // The search button (named seach) on the credit section opens a searchView covering that
    // section.
    findWidget<QPushButton>(credit, "seach")->click();
    auto* overlay = credit->findChild<searchView*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), credit->rect());
    // Text with a space and an ampersand checks that the keyword reaches the search screen and the
    // keywords query value unchanged.
    overlay->textFiled()->textField()->setText(QStringLiteral("粤B & 1"));
    findWidget<QPushButton>(overlay, "searchClick")->click();

    auto* search = qobject_cast<OrderSearchViewController*>(credit->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->keyWords(), QStringLiteral("粤B & 1"));
    EXPECT_EQ(search->titleStr(), QStringLiteral("订单搜索"));
    // The search screen sends exactly one searchMyOrder request.
    ASSERT_TRUE(waitUntil([this] { return server->count(QStringLiteral("searchMyOrder.json")) == 1; }));
    EXPECT_EQ(server->last(QStringLiteral("searchMyOrder.json")).queryValue(QStringLiteral("keywords")),
        QStringLiteral("粤B & 1"));
}

TEST_F(RootTest, TheSilentSignInWaitsForTheDigestFromTheSecretService)
{
    const ZTUser user = storedUser();
    // The user is stored first, so the held backend below is what must supply the digests.
    UsersTool::sharedUsersTool().addUser(user);
    // A fresh process: the digests are still in the secret service only.
    HeldCredentialBackend::Reads reads;
    // HeldCredentialBackend keeps each read in reads until the test completes it, so loadSecrets
    // only starts the reads.
    CredentialStore::instance().setBackend(std::make_unique<HeldCredentialBackend>(&reads));
    UsersTool::loadSecrets();
    open(user, false);
    // With the digest still unread, the load neither queues nor sends a login.
    EXPECT_FALSE(QFHttpManager::sharedManager().hasTask(loginUrl(user))) << "nothing is sent without the digest";
    EXPECT_EQ(server->count(QStringLiteral("login.json")), 0);

    // Completing the held reads returns the digest for the login password item and another value
    // for every other key; only then does the login go out with that digest.
    for (auto& [key, done] : reads)
        done(CredentialBackend::Result::Found,
            key == UsersTool::kLoginPwdItem ? user.loginPwd.text() : QStringLiteral("pay"));
    ASSERT_TRUE(answered(loginUrl(user)));
    EXPECT_EQ(server->last(QStringLiteral("login.json")).queryValue(QStringLiteral("password")), user.loginPwd.text());
    settle();
    // The held backend is dropped after settle, so later tests do not read through it.
    CredentialStore::instance().setBackend(nullptr);
}
