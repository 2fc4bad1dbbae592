// Pages of the region pickers, the work-history editor, the exam with its
// result panel, the qualification container with the employment-data form,
// and the joining screen: each filled with sample data and empty. None talks
// to a server.
#include "foundation/model/UsersTool.h"
#include "foundation/widgets/WheelPickerView.h"
#include "frame/MyNavigationViewController.h"
#include "platform/NavigationController.h"
#include "profile/ProTableViewController.h"
#include "profile/SerViceViewController.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace
{
[[maybe_unused]] void signIn()
{
    ZTUser user;
    user.userId = "1000001";
    user.loginName = "13800138000";
    user.mobile = "13800138000";
    user.auditStat = "0";
    user.idBusy = "0";
    user.lastname = "张";
    user.firstname = "三";
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
}

// The screen pushed over a blank first screen, or as a section's first screen.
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

AreaCodeModel region(const char* code, const char* provName, const char* cityName, const char* areaName)
{
    AreaCodeModel r;
    r.areaCode = code;
    r.provCode = QString::fromUtf8(code).left(2) + QStringLiteral("0000");
    r.provName = provName;
    r.cityName = cityName;
    r.areaName = areaName;
    return r;
}

QList<AreaCodeModel> provinces()
{
    return { region("110000", "北京市", "", ""), region("440000", "广东省", "", ""),
        region("330000", "浙江省", "", "") };
}

const GalleryRegistry::Add provinceList("ProTableViewController", [](QWidget* window) -> QWidget* {
    auto* list = new ProTableViewController;
    list->setTitleStr(QStringLiteral("选择省"));
    QWidget* shown = inNavigation(window, list);
    list->updateData(QVariant::fromValue(provinces()));
    return shown;
});

const GalleryRegistry::Add provinceListEmpty("ProTableViewController (empty)", [](QWidget* window) -> QWidget* {
    auto* list = new ProTableViewController;
    list->setTitleStr(QStringLiteral("选择省"));
    return inNavigation(window, list);
});

SerViceViewController* regionPicker(QWidget* window)
{
    auto* picker = new SerViceViewController;
    inNavigation(window, picker);
    picker->updateData(SerViceViewController::Wheel::Pro, QVariant::fromValue(provinces()));
    return picker;
}

const GalleryRegistry::Add picker(
    "SerViceViewController", [](QWidget* window) -> QWidget* { return regionPicker(window); });

const GalleryRegistry::Add pickerOpen("SerViceViewController (province wheel)", [](QWidget* window) -> QWidget* {
    SerViceViewController* picker = regionPicker(window);
    picker->proBtn()->click();
    return picker;
});
} // namespace
