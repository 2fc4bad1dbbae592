// Pages of the settings section, the sound chooser, feedback and about.
// Every page is filled with sample data; none talks to a server.
#include "foundation/model/UsersTool.h"
#include "frame/MyNavigationViewController.h"
#include "platform/NavigationController.h"
#include "settings/AboutViewController.h"
#include "settings/IdreaViewController.h"
#include "settings/MusicTool.h"
#include "settings/SetTableViewController.h"
#include "settings/SoundViewController.h"
#include "settings/VersionTool.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace
{
// Signs in a user whose idBusy is the only thing the settings pages vary. It also records a
// version entry in VersionTool, so screens that read one find it.
void signIn(const char* idBusy)
{
    ZTUser user;
    user.userId = "1000001";
    user.loginName = "13800138000";
    user.auditStat = "0";
    user.idBusy = idBusy;
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
    versionCodeModel version;
    version.versionCode = "1.6";
    VersionTool::sharedVersionTool().addVersion(version);
}

// The same wrapping as the profile pages' helper. With pushed true, screen sits on a placeholder
// root with its title from titleStr; otherwise screen is the root. Window must not hold a layout
// yet.
QWidget* inNavigation(QWidget* window, MyViewController* screen, bool pushed = true)
{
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

QWidget* settings(QWidget* window, const char* idBusy)
{
    // Settings is built as the navigation root rather than pushed, and the returned widget is the
    // controller.
    signIn(idBusy);
    auto* screen = new SetTableViewController;
    screen->setTitleStr(QStringLiteral("设置"));
    return inNavigation(window, screen, false);
}

const GalleryRegistry::Add settingsPage(
    "SetTableViewController", [](QWidget* window) -> QWidget* { return settings(window, "0"); });
// Differs from the page above only by idBusy "1" instead of "0".
const GalleryRegistry::Add settingsBusyPage(
    "SetTableViewController (busy)", [](QWidget* window) -> QWidget* { return settings(window, "1"); });

const GalleryRegistry::Add soundPage("SoundViewController", [](QWidget* window) -> QWidget* {
    signIn("0");
    // The sound entry is added before the screen exists, so the screen built next can list it.
    MusicTool::sharedMusicTool().addMusic({ QStringLiteral("轻快1.wav"), QStringLiteral("5") });
    auto* screen = new SoundViewController;
    screen->setTitleStr(QStringLiteral("抢单提示音"));
    return inNavigation(window, screen);
});

const GalleryRegistry::Add ideaPage("IdreaViewController", [](QWidget* window) -> QWidget* {
    signIn("0");
    auto* screen = new IdreaViewController;
    screen->setTitleStr(QStringLiteral("意见反馈"));
    QWidget* nav = inNavigation(window, screen);
    // The feedback text is filled after the push, on the screen's own text view; the page still
    // returns the controller.
    screen->textView()->setPlainText(QStringLiteral("抢单提示音能否再响一点？派单高峰时在路上容易听不到。"));
    return nav;
});

const GalleryRegistry::Add aboutPage("AboutViewController", [](QWidget* window) -> QWidget* {
    signIn("0");
    auto* screen = new AboutViewController;
    screen->setTitleStr(QStringLiteral("关于"));
    return inNavigation(window, screen);
});
} // namespace
