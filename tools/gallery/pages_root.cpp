// Pages of the root container: the home page with its tab strip, both menus
// and the invitation overlay.
#include "app/MainViewController.h"
#include "foundation/model/UsersTool.h"
#include "frame/SUNSlideSwitchView.h"
#include "platform/AppSettings.h"
#include "platform/LocationClient.h"
#include "platform/NotificationCenter.h"
#include "platform/PopupMenu.h"
#include "platform/ProgressOverlay.h"
#include "platform/SharingClient.h"
#include "settings/erweimaView.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>

namespace
{
// The container signs in again and checks the version at load: its requests
// go to a local server that takes them and never answers, so no failure
// message or loading overlay covers the picture.
void quietServer()
{
    static QTcpServer* server = [] {
        auto* s = new QTcpServer;
        s->listen(QHostAddress::LocalHost);
        QObject::connect(s, &QTcpServer::newConnection, s, [s] {
            while (QTcpSocket* socket = s->nextPendingConnection())
                socket->setParent(s);
        });
        return s;
    }();
    const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(server->serverPort());
    AppSettings::instance().serviceRoot = root + QStringLiteral("webservice/");
    AppSettings::instance().servletRoot = root + QStringLiteral("servlet/");
    LocationClient::setSourceFactory([](QObject* parent) { return new FakePositionSource(parent); });
}

MainViewController* container(QWidget* window)
{
    quietServer();
    ZTUser user;
    user.userId = "1000001";
    user.loginName = "13800138000";
    user.auditStat = "0";
    user.idBusy = "0";
    user.lastname = "张";
    user.firstname = "三";
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
    auto* root = new MainViewController(window);
    root->setGeometry(window->rect());
    ProgressOverlay::instance().hide();
    return root;
}

// The pop-up menu, drawn inside the window where it opens.
QWidget* embedOpenMenu(QWidget*)
{
    return PopupMenu::openMenu();
}

const GalleryRegistry::Add home("MainViewController", [](QWidget* window) -> QWidget* {
    MainViewController* root = container(window);
    // Counts on both badges: the task count over 99.
    NotificationCenter::defaultCenter().post(QStringLiteral("taskChangeNum"), QStringLiteral("120"));
    NotificationCenter::defaultCenter().post(QStringLiteral("changeNum"), QStringLiteral("3"));
    return root;
});

const GalleryRegistry::Add sectionMenu("MainViewController section menu", [](QWidget* window) -> QWidget* {
    container(window)->showMenu();
    return embedOpenMenu(window);
});

const GalleryRegistry::Add shareMenu("MainViewController share menu", [](QWidget* window) -> QWidget* {
    container(window)->pushMenuItemShare();
    return embedOpenMenu(window);
});

const GalleryRegistry::Add tasksTab("ZTCenterViewController tasks", [](QWidget* window) -> QWidget* {
    MainViewController* root = container(window);
    auto* home = root->section(0)->rootViewController()->findChild<SUNSlideSwitchView*>();
    if (home)
        home->titleButton(1)->click();
    return root;
});

const GalleryRegistry::Add invitation("erweimaView", [](QWidget* window) -> QWidget* {
    MainViewController* root = container(window);
    root->pushMenuItem({ QStringLiteral("设置"), QIcon(), {} });
    root->share({ QStringLiteral("微信订阅号"), QIcon(), {} });
    return root->findChild<erweimaView*>();
});

// The share sheet of "分享", with the services the app connects at start.
const GalleryRegistry::Add shareSheet("SharingClient share sheet", [](QWidget* window) -> QWidget* {
    MainViewController* root = container(window);
    const AppSettings& settings = AppSettings::instance();
    SharingClient& sharing = SharingClient::sharedClient();
    sharing.reset();
    sharing.registerApp(settings.shareAppKey);
    sharing.connectSinaWeibo(settings.microblogAppKey, settings.microblogAppSecret, settings.shareRedirectUrl);
    sharing.connectTencentWeibo(
        settings.secondMicroblogAppKey, settings.secondMicroblogAppSecret, settings.shareRedirectUrl);
    sharing.connectWeChat(settings.chatAppId);
    root->share({ QStringLiteral("分享"), QIcon(), {} });
    return window->findChild<QWidget*>(QStringLiteral("shareSheet"));
});
} // namespace
