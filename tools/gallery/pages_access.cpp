// Pages of sign-in, registration, the password screens, the agreement viewer,
// the section navigation bar with its busy switch and the photo upload.
#include "foundation/model/UsersTool.h"
#include "frame/BusySwitch.h"
#include "frame/MyNavigationViewController.h"
#include "frame/MyViewController.h"
#include "frame/account_access/ForgetPassWordViewController.h"
#include "frame/account_access/ForgetPayPwdViewController.h"
#include "frame/account_access/JoinTextViewController.h"
#include "frame/account_access/LoginViewController.h"
#include "frame/account_access/MotificatioPwdViewController.h"
#include "frame/account_access/RegisterViewController.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "platform/PopupMenu.h"
#include "profile/PhotoUpload.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
ZTUser sampleUser(const char* payPwd)
{
    ZTUser user;
    user.userId = "1000001";
    user.loginName = "13800138000";
    user.mobile = "13800138000";
    user.auditStat = "0";
    user.idBusy = "1";
    user.payPwd = QString::fromUtf8(payPwd);
    return user;
}

// A navigation controller filling the window, with `screen` on top of a
// blank first screen (so the bar shows a back item).
QWidget* inNavigation(QWidget* window, ViewController* screen, bool pushed = true)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // When pushed, a blank ViewController is the root and the screen goes on top without
    // animation, so the bar has an item to go back to; otherwise the screen itself is the root.
    // Pages in this file call this function rather than GalleryRegistry::inNavigation.
    auto* nav = new NavigationController(pushed ? new ViewController : screen, window);
    // The bar takes the section navigation's style sheet.
    nav->navigationBar()->setStyleSheet(MyNavigationViewController::barStyleSheet());
    if (pushed)
        nav->pushViewController(screen, false);
    layout->addWidget(nav);
    return nav;
}

// Alerts and menus draw themselves inside the app window; anything else is
// laid inside the page's window, centred over a dimmed backdrop.
QWidget* inWindow(QWidget* window, QWidget* popup)
{
    // A popup whose top-level window is already the page's window is returned unchanged, with no
    // dimming.
    if (popup && popup->window() == window)
        return popup;
    // The dim layer is a child covering the whole window, made before the popup is moved into the
    // window.
    auto* dim = new QWidget(window);
    dim->setGeometry(window->rect());
    dim->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 100);"));
    // Qt::Widget drops any window flags, so the popup becomes a plain child. Changing the parent
    // hides a widget, hence the show() below.
    popup->setParent(window, Qt::Widget);
    popup->setAutoFillBackground(true);
    popup->setFixedWidth(270);
    popup->adjustSize();
    // Centred: in the 320 x 568 window, a 270 x 150 popup lands at (25, 209).
    popup->move((window->width() - popup->width()) / 2, (window->height() - popup->height()) / 2);
    popup->show();
    return popup;
}

void fill(QWidget* root, const QString& name, const QString& text)
{
    // The line edit is found by object name anywhere under root; if no field has that name,
    // nothing is filled.
    if (auto* field = root->findChild<QLineEdit*>(name))
        field->setText(text);
}

const GalleryRegistry::Add login("LoginViewController", [](QWidget* window) -> QWidget* {
    // Only the login name is set, so this user has no id.
    ZTUser signedOut;
    signedOut.loginName = "13800138000";
    UsersTool::sharedUsersTool().setCurrentUserModel(signedOut);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* storyboard = LoginViewController::makeLoginStoryboard();
    layout->addWidget(storyboard);
    // The password field is filled after the storyboard is in the layout, and is looked up by its
    // object name.
    fill(storyboard, QStringLiteral("passWordText"), QStringLiteral("abc123"));
    return storyboard;
});

const GalleryRegistry::Add registration("RegisterViewController", [](QWidget* window) -> QWidget* {
    auto* screen = new RegisterViewController;
    QWidget* nav = inNavigation(window, screen);
    // Filled by object name once the screen is in the navigation controller; a name that does not
    // match leaves its field empty.
    fill(screen, QStringLiteral("phoneNumText"), QStringLiteral("13912345678"));
    fill(screen, QStringLiteral("authCodeText"), QStringLiteral("123456"));
    return nav;
});

// Sets no current user of its own, unlike the trade variant below.
const GalleryRegistry::Add resetSignIn("ForgetPayPwdViewController (sign-in)", [](QWidget* window) -> QWidget* {
    auto* screen = new ForgetPayPwdViewController;
    screen->setTitleStr(QStringLiteral("忘记密码"));
    return inNavigation(window, screen);
});

const GalleryRegistry::Add resetTrade("ForgetPayPwdViewController (trade)", [](QWidget* window) -> QWidget* {
    UsersTool::sharedUsersTool().setCurrentUserModel(sampleUser("x"));
    auto* screen = new ForgetPayPwdViewController;
    screen->setTitleStr(QStringLiteral("忘记密码"));
    // The two reset pages differ in this flag and in the trade variant setting a user with a
    // non-empty payPwd.
    screen->setIsJiaoyi(true);
    return inNavigation(window, screen);
});

const GalleryRegistry::Add secondReset("ForgetPassWordViewController",
    [](QWidget* window) -> QWidget* { return inNavigation(window, new ForgetPassWordViewController); });

const GalleryRegistry::Add change("MotificatioPwdViewController", [](QWidget* window) -> QWidget* {
    UsersTool::sharedUsersTool().setCurrentUserModel(sampleUser("x"));
    auto* screen = new MotificatioPwdViewController;
    screen->setTitleStr(QStringLiteral("密码修改"));
    return inNavigation(window, screen);
});

const GalleryRegistry::Add changeFirstTrade(
    "MotificatioPwdViewController (no trade password)", [](QWidget* window) -> QWidget* {
        // Same screen as the page above, but the current user's payPwd is empty.
        UsersTool::sharedUsersTool().setCurrentUserModel(sampleUser(""));
        auto* screen = new MotificatioPwdViewController;
        screen->setTitleStr(QStringLiteral("密码修改"));
        return inNavigation(window, screen);
    });

const GalleryRegistry::Add registerText("JoinTextViewController (register)", [](QWidget* window) -> QWidget* {
    auto* screen = new JoinTextViewController;
    screen->setTitleStr(QStringLiteral("注册协议"));
    // The two agreement pages differ only in title and in the type string the screen is given.
    screen->setType(QStringLiteral("register"));
    return inNavigation(window, screen);
});

const GalleryRegistry::Add joinText("JoinTextViewController (join)", [](QWidget* window) -> QWidget* {
    auto* screen = new JoinTextViewController;
    screen->setTitleStr(QStringLiteral("加盟协议"));
    screen->setType(QStringLiteral("join"));
    return inNavigation(window, screen);
});

const GalleryRegistry::Add sectionBar("MyNavigationViewController", [](QWidget* window) -> QWidget* {
    UsersTool::sharedUsersTool().setCurrentUserModel(sampleUser(""));
    auto* screen = new MyViewController;
    screen->setTitleStr(QStringLiteral("个人中心"));
    // Built with MyNavigationViewController directly rather than inNavigation, so the screen is
    // the root and the bar is that controller's own.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new MyNavigationViewController(screen, window);
    layout->addWidget(nav);
    return nav;
});

const GalleryRegistry::Add busyAlert("BusySwitch alert", [](QWidget* window) -> QWidget* {
    UsersTool::sharedUsersTool().setCurrentUserModel(sampleUser(""));
    // The backdrop is added first so the alert has a screen beneath it.
    GalleryRegistry::addBackdrop(window, QStringLiteral("设置"));
    auto* busy = new BusySwitch(BusySwitch::Place::FirstScreenBar, window);
    // A long press that has just begun is what makes the switch open its alert; lastOpenAlert then
    // fetches it for inWindow.
    busy->longPress(LongPressRecognizer::State::Began);
    return inWindow(window, AlertView::lastOpenAlert());
});

const GalleryRegistry::Add photoMenu("PhotoUpload menu", [](QWidget* window) -> QWidget* {
    GalleryRegistry::addBackdrop(window, QStringLiteral("个人信息"));
    auto* button = new QPushButton(QStringLiteral("头像"), window);
    // The button gets a fixed place near the top left so the menu has a point to open from.
    button->setGeometry(20, 80, 60, 60);
    auto* upload = new PhotoUpload(window);
    upload->addButton(button, QStringLiteral("icon"));
    upload->showMenu(button);
    // The menu opened by showMenu is fetched through PopupMenu::openMenu, and inWindow returns it
    // as is if it draws inside the window.
    return inWindow(window, PopupMenu::openMenu());
});
} // namespace
