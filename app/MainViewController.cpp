/*
 * Root screen of the signed-in app. Each section is a navigation stack built on first selection,
 * and selecting one shows it and hides the one shown before. viewDidLoad picks the first section
 * from the user's audit status and subscribes to the app-wide notifications for the menu, home,
 * order search, busy status and sharing. It also queues the avatar fetch, silent sign-in, location
 * start and version check behind the first frame. The menus are built on first opening, and
 * choices map to sections by title. Each pushed screen gets a back button, a logo button and a
 * title; the sign-in and version replies update stored records or offer an update.
 */
#include "app/MainViewController.h"

#include "app/FirstFrame.h"
#include "app/PlaceholderViewController.h"
#include "app/ZTCenterViewController.h"
#include "foundation/model/UsersTool.h"
#include "foundation/model/versionCodeModel.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/StretchableImage.h"
#include "frame/BusySwitch.h"
#include "frame/MyNavigationViewController.h"
#include "frame/UserLocationManager.h"
#include "frame/VersionCompare.h"
#include "learning/LeaningCenterViewController.h"
#include "money/AccoutCenterTableViewController.h"
#include "money/CreditCenterViewController.h"
#include "orders/OrderCenterViewController.h"
#include "orders/OrderSearchViewController.h"
#include "orders/searchView.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/CredentialStore.h"
#include "platform/ImageLoader.h"
#include "platform/Log.h"
#include "platform/LongPressRecognizer.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SharingClient.h"
#include "platform/StateButton.h"
#include "platform/UrlOpener.h"
#include "profile/UserCenterViewController.h"
#include "profile/joinViewController.h"
#include "settings/SetTableViewController.h"
#include "settings/VersionTool.h"
#include "settings/erweimaView.h"

#include <QPainter>
#include <QPushButton>

namespace
{
// The section titles in the order a menu choice is matched; "学习中心" has no
// section of its own.
struct MenuTitle {
    const char* title;
    int section; // -1: none
};
// Matched by title, first match wins. The entry with section -1 makes section() return null, so
// choosing it changes nothing.
const MenuTitle kMenuTitles[] = {
    { "个人中心", 1 },
    { "我的账户", 2 },
    { "我的订单", 3 },
    { "我的信用", 4 },
    { "学习中心", -1 },
    { "加盟", 5 },
    { "设置", 6 },
    { "帮助", 7 },
};

struct MenuEntry {
    const char* title;
    const char* icon;
};
// Seven items for sections 1 to 7; section 0 is reached only through going home.
const MenuEntry kSectionMenu[] = {
    { "个人中心", "app_panel_friendcard_icon.png" },
    { "我的账户", "app_yuan_icon.png" },
    { "我的订单", "app_dingdan_icon.png" },
    { "我的信用", "app_shouchuang_icon.png" },
    { "加盟", "app_panel_freed_icon.png" },
    { "设置", "app_panel_setting_icon.png" },
    { "帮助", "app_bangzhu_icon.png" },
};

const QString kShareTitle = QStringLiteral("分享");
const QString kSubscriptionTitle = QStringLiteral("微信订阅号");

QIcon bundleIcon(const QString& name)
{
    const QPixmap pixmap = imageWithName(name);
    // A missing image gives an empty icon rather than a null pixmap's icon.
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QString userName(const ZTUser& user)
{
    // Both parts are needed, family name first; otherwise the name is empty.
    if (user.lastname.isEmpty() || user.firstname.isEmpty())
        return QString();
    return user.lastname.text() + user.firstname.text();
}
} // namespace

MainViewController::MainViewController(QWidget* parent)
    : MyViewController(parent)
    , m_busySwitch(new BusySwitch(BusySwitch::Place::PushedScreenBar, this))
{
    setObjectName(QStringLiteral("MainViewController"));
    // The window's root, in no stack: it loads as soon as it is made.
    loadViewIfNeeded();
}

QRect MainViewController::menuAnchor()
{
    // A fixed rectangle that both popup menus anchor to, independent of the view's size.
    return QRect(270, 0, 60, 64);
}

void MainViewController::viewDidLoad()
{
    // The bars' search button opens the order search overlay.
    MyNavigationViewController::setSearchViewFactory(
        [](QWidget* parent) -> QWidget* { return new searchView(parent->rect(), parent); });
    // One null slot per section; section() fills a slot and its button slot the first time it is
    // asked.
    m_sections = QList<MyNavigationViewController*>(kSectionCount, nullptr);
    m_array = QList<StateButton*>(kSectionCount, nullptr);

    const auto user = UsersTool::signedInUser();
    // Example: auditStat "0" opens section 0; any other value, or no signed-in user, opens section
    // 1.
    selectedViewControllerAtIndex(user && user->auditStat == "0" ? 0 : 1);

    auto& center = NotificationCenter::defaultCenter();
    center.setObserver(this, QStringLiteral("kNSNotificationShowMenu"), [this](const QVariant&) { showMenu(); });
    center.setObserver(this, QStringLiteral("kBackToHomeViewController"), [this](const QVariant&) { backToHome(); });
    center.setObserver(this, QStringLiteral("pushOrder"), [this](const QVariant& text) { pushOrder(text); });
    center.setObserver(this, BusySwitch::kTurnStatus, [this](const QVariant& value) { turnStatusNoti(value); });

    // Both menus are made when first opened; the avatar is fetched ahead.
    center.setObserver(this, QStringLiteral("share"), [this](const QVariant&) { pushMenuItemShare(); });

    // At launch, what the first frame does not show waits until it is on
    // screen; the silent sign-in waits for the digests as well.
    FirstFrame& firstFrame = FirstFrame::instance();
    // These run in this order, each skipped if this screen is gone before its turn.
    firstFrame.whenShown(this, [this] { fetchAvatar(); });
    firstFrame.whenShown(this, [this] { login(); });
    firstFrame.whenShown(this, [] { UserLocationManager::sharedInstance().startLocation(); });
    firstFrame.whenShown(this, [this] { requestUrlgetVersion(); });
}

// The first screen of each section, made when the section is first shown so
// that start-up builds only the one it shows.
MyViewController* MainViewController::makeFirstScreen(int index)
{
    MyViewController* screen = nullptr;
    switch (index) {
    case 0:
        screen = new ZTCenterViewController;
        break;
    case 1:
        screen = new UserCenterViewController;
        break;
    case 2:
        screen = new AccoutCenterTableViewController;
        break;
    case 3:
        screen = new OrderCenterViewController;
        break;
    case 4:
        screen = new CreditCenterViewController;
        break;
    case 5:
        screen = new joinViewController;
        break;
    case 6:
        screen = new SetTableViewController;
        break;
    case 7:
        screen = new LeaningCenterViewController;
        break;
    default:
        // An index past the section table shows an empty screen rather
        // than nothing.
        return new PlaceholderViewController(sectionTitle(index));
    }
    screen->setTitleStr(sectionTitle(index));
    return screen;
}

QString MainViewController::sectionTitle(int index)
{
    static const char* const titles[kSectionCount]
        = { "Zentrel", "个人中心", "我的账户", "我的订单", "我的信用", "加盟", "设置", "帮助" };
    // An out-of-range index gives empty text, which the placeholder screen then shows.
    return index >= 0 && index < kSectionCount ? QString::fromUtf8(titles[index]) : QString();
}

MyNavigationViewController* MainViewController::section(int index)
{
    if (index < 0 || index >= kSectionCount)
        return nullptr;
    // Built once per index; its button is stored at the same index in m_array.
    if (!m_sections.at(index)) {
        auto* navigation = new MyNavigationViewController(makeFirstScreen(index), this);
        navigation->setObjectName(QStringLiteral("section%1").arg(index));
        navigation->hide();
        connect(navigation, &NavigationController::willShowViewController, this,
            [this, navigation](ViewController* shown, bool) { navigationControllerWillShow(navigation, shown); });
        m_sections[index] = navigation;
        m_array[index] = navigation->btn();
        // A section made later still shows the busy state of the others.
        if (!m_turnStatus.isEmpty())
            BusySwitch::followTurnStatus({ navigation->btn() }, m_turnStatus);
    }
    return m_sections.at(index);
}

bool MainViewController::isSectionBuilt(int index) const
{
    return m_sections.value(index) != nullptr;
}

QList<StateButton*> MainViewController::array() const
{
    QList<StateButton*> built;
    // Unbuilt sections are skipped, so positions in the result do not match section indexes.
    for (StateButton* logo : m_array)
        if (logo)
            built.append(logo);
    return built;
}

int MainViewController::selectedIndex() const
{
    return m_selectedViewController ? int(m_sections.indexOf(m_selectedViewController.data())) : -1;
}

void MainViewController::selectedViewControllerAtIndex(int index)
{
    MyNavigationViewController* navigation = section(index);
    // An out-of-range index, such as -1 from the menu table, or the section already shown changes
    // nothing.
    if (!navigation || navigation == m_selectedViewController)
        return;
    if (m_selectedViewController)
        m_selectedViewController->hide();
    // The section fills the view; resizeEvent keeps it that size afterwards.
    navigation->setGeometry(0, 0, width(), height());
    navigation->show();
    m_selectedViewController = navigation;
}

void MainViewController::resizeEvent(QResizeEvent* event)
{
    MyViewController::resizeEvent(event);
    if (m_selectedViewController)
        m_selectedViewController->setGeometry(rect());
}

void MainViewController::backToHome()
{
    selectedViewControllerAtIndex(0);
}

void MainViewController::buildMenuItems()
{
    m_menuItems.clear();
    for (const MenuEntry& entry : kSectionMenu)
        m_menuItems.append({ QString::fromUtf8(entry.title), bundleIcon(QString::fromLatin1(entry.icon)),
            [this](const PopupMenuItem& item) { pushMenuItem(item); } });
}

void MainViewController::buildShareItems()
{
    const auto user = UsersTool::signedInUser();
    auto action = [this](const PopupMenuItem& item) { share(item); };
    // The first item carries the user's full name and, once fetched, the avatar; setAvatar fills
    // in an avatar that arrives later.
    m_shareItems = {
        { user ? userName(*user) : QString(), m_avatar.isNull() ? QIcon() : QIcon(m_avatar), action },
        { kShareTitle, bundleIcon(QStringLiteral("share_01.png")), action },
        { kSubscriptionTitle, bundleIcon(QStringLiteral("share_05.png")), action },
    };
}

void MainViewController::fetchAvatar()
{
    // The assessor's item carries no image until the avatar arrives.
    const auto user = UsersTool::signedInUser();
    // Without a signed-in user the request still goes out, with an empty id.
    const QString userId = user ? user->userId.text() : QString();
    ImageLoader::instance().fetch(
        PictureAddress::url(userId, PictureAddress::kIcon), this, [this](const QImage& image) {
            // A failed or empty load leaves the avatar unset.
            if (!image.isNull())
                setAvatar(image);
        });
}

void MainViewController::setAvatar(const QImage& image)
{
    // The image is stretched to a kAvatarSize square without keeping its aspect ratio.
    QPixmap avatar(kAvatarSize, kAvatarSize);
    avatar.fill(Qt::transparent);
    QPainter painter(&avatar);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(avatar.rect(), image);
    painter.end();
    m_avatar = avatar;
    // If the share items are not built yet, buildShareItems picks up m_avatar when they are.
    if (!m_shareItems.isEmpty())
        m_shareItems[0].image = QIcon(avatar);
}

void MainViewController::showMenu()
{
    if (m_menuItems.isEmpty())
        buildMenuItems();
    PopupMenu::showMenuInView(this, menuAnchor(), m_menuItems);
}

void MainViewController::pushMenuItemShare()
{
    if (m_shareItems.isEmpty())
        buildShareItems();
    PopupMenu::showMenuInView(this, menuAnchor(), m_shareItems);
}

void MainViewController::pushMenuItem(const PopupMenuItem& item)
{
    for (const MenuTitle& entry : kMenuTitles) {
        if (item.title == QString::fromUtf8(entry.title)) {
            selectedViewControllerAtIndex(entry.section);
            return;
        }
    }
}

QString MainViewController::invitationText()
{
    return QStringLiteral(
               "以我的一技之长，我已成功加盟“Zentrel网”了！加盟“Zentrel”将是我成为“高大上”的第一步，你呢？要不也过"
               "来看看？到Zentrel网")
        + QLatin1Char(' ') + AppSettings::instance().shareRedirectUrl + QLatin1Char(' ')
        + QStringLiteral("加盟成为Zentrel吧！让我们一起成为“高大上");
}

void MainViewController::share(const PopupMenuItem& item)
{
    // Matching is by title; the first item, the user's name, normally matches neither branch and
    // does nothing.
    if (item.title == kShareTitle) {
        const AppSettings& settings = AppSettings::instance();
        SharingClient::ShareContent content;
        content.content = invitationText();
        content.defaultContent = QStringLiteral("默认分享内容，没内容时显示");
        content.imagePath = settings.sharePicture;
        content.title = QStringLiteral("Zentrel网");
        content.url = settings.shareRedirectUrl;
        content.description = QStringLiteral("这是一条测试信息");
        SharingClient::sharedClient().showShareActionSheet(
            this, content, [](bool success, int errorCode, const QString& errorDescription) {
                if (success)
                    qCInfo(lcApp) << "分享成功";
                else
                    qCInfo(lcApp).noquote()
                        << QStringLiteral("分享失败,错误码:%1,错误描述:%2").arg(errorCode).arg(errorDescription);
            });
    } else if (item.title == kSubscriptionTitle) {
        // The overlay covers this view and is owned by it.
        auto* overlay = new erweimaView(rect(), this);
        overlay->show();
        overlay->raise();
    }
}

void MainViewController::pushOrder(const QVariant& keyWords)
{
    // A search needs a shown section; it is pushed onto that section's stack.
    if (!m_selectedViewController)
        return;
    auto* search = new OrderSearchViewController;
    search->setKeyWords(keyWords.toString());
    search->setTitleStr(QStringLiteral("订单搜索"));
    m_selectedViewController->pushViewController(search);
}

void MainViewController::turnStatusNoti(const QVariant& value)
{
    const QString text = value.toString();
    // Only "0" and "1" are remembered for sections built later, but every value still goes to the
    // buttons already built.
    if (text == QLatin1String("0") || text == QLatin1String("1"))
        m_turnStatus = text;
    BusySwitch::followTurnStatus(m_array, value);
}

QString MainViewController::idBusy() const
{
    return m_busySwitch->idBusy();
}

void MainViewController::navigationControllerWillShow(MyNavigationViewController* navigation, ViewController* screen)
{
    // A stack's root screen keeps its own bar; only pushed screens get the back button, logo and
    // title.
    if (!screen || screen == navigation->rootViewController())
        return;
    QPushButton* back = MyNavigationViewController::makeBackMark();
    connect(back, &QPushButton::clicked, this, &MainViewController::backPop);
    StateButton* logo = MyNavigationViewController::makeLogoButton();
    connect(logo, &QPushButton::clicked, this, &MainViewController::logoClick);
    new LongPressRecognizer(logo, [this](LongPressRecognizer::State state) { handleLongpressGesture(state); });
    // The logo and the busy switch always follow the most recently shown pushed screen.
    m_logoBtn = logo;
    m_busySwitch->setButton(logo);
    auto* titled = qobject_cast<MyViewController*>(screen);
    const QString title = titled ? titled->titleStr() : screen->navigationItem()->title();
    screen->navigationItem()->setLeftItems({ back, logo, MyNavigationViewController::makeTitleItem(title) });
}

void MainViewController::backPop()
{
    if (m_selectedViewController)
        m_selectedViewController->popViewController(true);
}

void MainViewController::handleLongpressGesture(LongPressRecognizer::State state)
{
    m_busySwitch->longPress(state);
}

void MainViewController::logoClick()
{
    // The same notification the delegate posts on a push, answered by backToHome.
    NotificationCenter::defaultCenter().post(QStringLiteral("kBackToHomeViewController"));
}

void MainViewController::login()
{
    // The digest comes from the secret service, which answers asynchronously.
    CredentialStore::instance().whenReady(this, [this] { sendLogin(); });
}

void MainViewController::sendLogin()
{
    const auto user = UsersTool::signedInUser();
    // Without a signed-in user the empty name and password are sent as they are.
    const QString url = RequestUrl::service(QStringLiteral("login.json"),
        { { QStringLiteral("userName"), user ? user->loginName.text() : QString() },
            { QStringLiteral("password"), user ? user->loginPwd.text() : QString() } });
    Request::get(this, url, kSilentLoginType, [this](const QVariant& result) { updateData(result); });
}

void MainViewController::updateData(const QVariant& result)
{
    // A reply of another type, as on failure, is ignored.
    if (result.metaType() != QMetaType::fromType<ZTUser>())
        return;
    ZTUser user = result.value<ZTUser>();
    if (!(user.code == "success"))
        return;
    // The reply knows nothing of the avatar kept on this device, and may
    // leave the digest out.
    if (const auto previous = UsersTool::signedInUser()) {
        // The stored user's attName and, if the reply lacks it, digest carry over into the
        // refreshed record.
        user.attName = previous->attName;
        if (user.loginPwd.isEmpty())
            user.loginPwd = previous->loginPwd;
    }
    UsersTool::sharedUsersTool().refreshUser(user);
}

void MainViewController::requestUrlgetVersion()
{
    const QString url = RequestUrl::service(
        QStringLiteral("getVersionInfo.json"), { { QStringLiteral("type"), QStringLiteral("ios") } });
    Request::get(this, url, kVersionType, [this](const QVariant& result) { updateDataApplyJoin(result); });
}

void MainViewController::updateDataApplyJoin(const QVariant& result)
{
    if (result.metaType() != QMetaType::fromType<versionCodeModel>())
        return;
    const versionCodeModel reply = result.value<versionCodeModel>();
    if (!(reply.code == "success"))
        return;
    const auto stored = VersionTool::sharedVersionTool().getUser();
    // The comparison is against the version record written at launch, or against empty text when
    // there is none.
    if (!VersionCompare::isNewer(reply.versionCode.text(), stored ? stored->versionCode.text() : QString()))
        return;
    AlertView::show(this, QStringLiteral("有新的版本，是否下载？"), QString(), kVersionAlertTag, [](int index) {
        // Only the second button (index 1) opens the store page.
        if (index == 1)
            UrlOpener::instance().openURL(AppSettings::instance().appStorePage);
    });
}
