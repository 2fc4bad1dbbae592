// Pages of the personal-information screen with its pop-ups, the join
// screen and its consent, the work card and the real-name check. Records
// are samples; nothing waits for a server.
#include "foundation/model/UsersTool.h"
#include "foundation/widgets/TLAlertView.h"
#include "foundation/widgets/TLxiuGaiNew.h"
#include "foundation/widgets/TLxiugaiOld.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/MyNavigationViewController.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "profile/JoinJigouViewController.h"
#include "profile/MobileChange.h"
#include "profile/RealyNameViewController.h"
#include "profile/UserCenterViewController.h"
#include "profile/WorkCardViewController.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{
// Puts a signed-in user on the shared UsersTool, replacing whatever user an earlier page left
// there. Every page here except the two work-card pages calls it, directly or through userCenter
// and realName.
void signIn()
{
    ZTUser user;
    user.userId = "1000001";
    user.loginName = "13800138000";
    user.mobile = "13800138000";
    user.auditStat = "0";
    user.lastname = "张";
    user.firstname = "伟";
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
}

// Returns a new filled record on each call, so a page that edits its copy, as the
// leave-organisation page does, changes no other page.
ZTUserInfoModel sampleRecord()
{
    ZTUserInfoModel m;
    m.mobile = "13800138000";
    m.qq = "800123456";
    m.email = "zhangwei@example.com";
    m.lastname = "张";
    m.firstname = "伟";
    m.serviceRank = "4";
    m.reviewRank = "3";
    m.isGroup = "2";
    m.orgName = "北京安达保险公估有限公司";
    m.auditStat = "0";
    m.provDesc = "北京市";
    m.cityDesc = "北京市";
    m.areaDesc = "朝阳区";
    m.pin = "11010519491231002X";
    return m;
}

// Fills window with a navigation controller at zero margins. With pushed true, screen goes onto a
// placeholder root ViewController and its bar title is read from titleStr, so setTitleStr must
// come first. With pushed false, screen is the controller's root. The controller is returned, not
// the screen.
QWidget* inNavigation(QWidget* window, MyViewController* screen, bool pushed = true)
{
    // A QWidget holds only one layout, so window must not have one yet.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    NavigationController* nav = pushed ? new NavigationController(new ViewController, window)
                                       : new MyNavigationViewController(screen, window);
    nav->navigationBar()->setStyleSheet(MyNavigationViewController::barStyleSheet());
    if (pushed) {
        screen->navigationItem()->setTitle(screen->titleStr());
        nav->pushViewController(screen, false);
    }
    layout->addWidget(nav);
    return nav;
}

// An alert (a window of its own in the app) laid inside the page's window,
// centred over a dimmed backdrop.
QWidget* alertInWindow(QWidget* window)
{
    // With no alert open there is nothing to place, and the page gets nullptr.
    AlertView* alert = AlertView::lastOpenAlert();
    if (!alert)
        return nullptr;
    auto* dim = new QWidget(window);
    // The backdrop takes the window's size at this moment, so the window must already be sized, as
    // the consent page ensures by showing it first.
    dim->setGeometry(window->rect());
    dim->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 100);"));
    // Reparenting with Qt::Widget makes the top-level alert an ordinary child drawn inside window.
    alert->setParent(window, Qt::Widget);
    alert->setAutoFillBackground(true);
    // The height is measured at this same width of 270, so the wrapped lines are counted at the
    // width the alert really gets.
    alert->setFixedWidth(270);
    // The consent is long: the height follows the wrapped message.
    const int height = alert->layout() ? alert->layout()->totalHeightForWidth(270) : -1;
    // A missing layout gives -1, and like a zero height it falls back to adjustSize.
    if (height > 0)
        alert->setFixedHeight(height);
    else
        alert->adjustSize();
    // Centres by halving the leftover space: a 320 by 568 window and a 270 by 200 alert give an
    // offset of 25, 184.
    alert->move((window->width() - alert->width()) / 2, (window->height() - alert->height()) / 2);
    // Calls the base QWidget::show directly, skipping any show that AlertView defines for itself.
    alert->QWidget::show();
    return alert;
}

// Signs in, makes the screen the navigation root, and only then shows the record. The default
// argument builds a fresh sample on each call.
UserCenterViewController* userCenter(QWidget* window, const ZTUserInfoModel& record = sampleRecord())
{
    signIn();
    auto* screen = new UserCenterViewController;
    screen->setTitleStr(QStringLiteral("个人中心"));
    inNavigation(window, screen, false);
    screen->showRecord(record);
    return screen;
}

const GalleryRegistry::Add center(
    "UserCenterViewController", [](QWidget* window) -> QWidget* { return userCenter(window); });

const GalleryRegistry::Add centerEmpty("UserCenterViewController (empty record)",
    [](QWidget* window) -> QWidget* { return userCenter(window, ZTUserInfoModel {}); });

const GalleryRegistry::Add centerQQ("UserCenterViewController (QQ pop-up)", [](QWidget* window) -> QWidget* {
    UserCenterViewController* screen = userCenter(window);
    // The window is shown before the tap, as on each pop-up page here. The entry is then reached
    // through the pop-up's inner line edit.
    window->show();
    screen->qqTapClick();
    screen->tlalertViewQQ()->textField()->textField()->setText(QStringLiteral("800123456"));
    return screen;
});

const GalleryRegistry::Add centerEmail("UserCenterViewController (e-mail pop-up)", [](QWidget* window) -> QWidget* {
    UserCenterViewController* screen = userCenter(window);
    window->show();
    screen->emailTapClick();
    screen->tlalertViewEmail()->textField()->textField()->setText(QStringLiteral("zhangwei@example.com"));
    return screen;
});

const GalleryRegistry::Add centerOld(
    "UserCenterViewController (mobile change, step 1)", [](QWidget* window) -> QWidget* {
        UserCenterViewController* screen = userCenter(window);
        window->show();
        screen->phoneTapClick();
        screen->mobileChange()->tlxiugaiOld()->textField()->textField()->setText(QStringLiteral("123456"));
        return screen;
    });

const GalleryRegistry::Add centerNew(
    "UserCenterViewController (mobile change, step 2)", [](QWidget* window) -> QWidget* {
        UserCenterViewController* screen = userCenter(window);
        window->show();
        // Calls showNewStep directly instead of phoneTapClick, so step two appears without passing
        // through step one.
        screen->mobileChange()->showNewStep();
        TLxiuGaiNew* popup = screen->mobileChange()->tlxiugaiNew();
        popup->textFieldMobile()->textField()->setText(QStringLiteral("13900139000"));
        popup->textField()->textField()->setText(QStringLiteral("123456"));
        return screen;
    });

const GalleryRegistry::Add centerLeave(
    "UserCenterViewController (leave organisation)", [](QWidget* window) -> QWidget* {
        ZTUserInfoModel member = sampleRecord();
        // The flag is changed before userCenter, because the record is shown inside it; changing
        // member afterwards would reach no screen.
        member.isGroup = "1";
        UserCenterViewController* screen = userCenter(window, member);
        window->show();
        screen->jigouTapClick();
        return screen;
    });

const GalleryRegistry::Add join("JoinJigouViewController", [](QWidget* window) -> QWidget* {
    signIn();
    auto* screen = new JoinJigouViewController;
    screen->setTitleStr(QStringLiteral("加入机构"));
    inNavigation(window, screen);
    screen->my()->textField()->setText(QStringLiteral("ZT001"));
    return screen;
});

const GalleryRegistry::Add joinConsent("JoinJigouViewController (consent)", [](QWidget* window) -> QWidget* {
    signIn();
    auto* screen = new JoinJigouViewController;
    screen->setTitleStr(QStringLiteral("加入机构"));
    inNavigation(window, screen);
    window->show();
    screen->my()->textField()->setText(QStringLiteral("ZT001"));
    // A lookup answer built by hand with code "success" is passed to showLookup. Any alert left
    // open afterwards is laid into the window; with none, the page returns nullptr.
    jigouModel lookup;
    lookup.code = "success";
    lookup.message = "北京安达保险公估有限公司";
    lookup.groupId = "3001";
    screen->showLookup(lookup);
    return alertInWindow(window);
});

const GalleryRegistry::Add workCard("WorkCardViewController", [](QWidget* window) -> QWidget* {
    // Built without signIn: the user id is given to the card itself, and the whole navigation
    // controller is returned as the page.
    auto* card = new WorkCardViewController;
    card->setUserId(QStringLiteral("1000001"));
    card->setTitleStr(QStringLiteral("电子工牌"));
    card->setModel(sampleRecord());
    return inNavigation(window, card);
});

const GalleryRegistry::Add workCardEmpty("WorkCardViewController (no record)", [](QWidget* window) -> QWidget* {
    auto* card = new WorkCardViewController;
    card->setUserId(QStringLiteral("1000001"));
    card->setTitleStr(QStringLiteral("电子工牌"));
    return inNavigation(window, card);
});

// The shared start of both real-name pages. It signs in and sets the title and check state before
// the screen is pushed; the callers fill the form afterwards with uiconfig.
RealyNameViewController* realName(QWidget* window)
{
    signIn();
    auto* screen = new RealyNameViewController;
    screen->setTitleStr(QStringLiteral("加盟认证"));
    screen->setChkStat(QStringLiteral("0"));
    inNavigation(window, screen);
    return screen;
}

const GalleryRegistry::Add realNameFilled("RealyNameViewController", [](QWidget* window) -> QWidget* {
    RealyNameViewController* screen = realName(window);
    screen->uiconfig(sampleRecord());
    return screen;
});

const GalleryRegistry::Add realNameEmpty("RealyNameViewController (empty)", [](QWidget* window) -> QWidget* {
    RealyNameViewController* screen = realName(window);
    // An empty record goes through uiconfig, so the form shows with nothing filled.
    screen->uiconfig(ZTUserInfoModel {});
    return screen;
});
} // namespace
