// Pages of the grab list and the task list: with rows, empty, and their alerts.
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/ReplyParsers.h"
#include "foundation/widgets/TLShenSuView.h"
#include "frame/WorkSideHandOver.h"
#include "orders/ZTGrabTableViewController.h"
#include "orders/ZTTaskTableViewController.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace
{

const QString kUserId = QStringLiteral("2000001");

void signIn()
{
    ZTUser user;
    user.userId = kUserId;
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
}

QJsonObject order(int n, const QString& state)
{
    static const QStringList names { "王建国", "刘芳", "陈明", "赵磊", "孙丽" };
    static const QStringList streets { "北京市朝阳区建国路88号", "北京市海淀区中关村大街27号",
        "北京市丰台区南三环西路16号", "北京市东城区东直门内大街5号" };
    static const QStringList subjects { "京A12345 追尾事故查勘", "京N6K321 单方碰撞定损", "京Q88B66 水淹车查勘" };
    return QJsonObject {
        { "dealStat", state },
        { "linkMan", names.at(n % names.size()) },
        { "linkTel", QStringLiteral("1391111%1").arg(2220 + n) },
        { "sendTime",
            QStringLiteral("2015-06-%1 %2:15:32")
                .arg(20 - n, 2, 10, QLatin1Char('0'))
                .arg(9 + n, 2, 10, QLatin1Char('0')) },
        { "subjectName", subjects.at(n % subjects.size()) },
        { "id", 100200 + n },
        { "workAddress", streets.at(n % streets.size()) },
        { "buyerUserId", "3000012" },
        { "carNo", n == 2 ? "" : QStringLiteral("京A1234%1").arg(n) },
    };
}

// Hands the list the page-1 reply it asked for, as the request manager
// would, without a server: the request in flight is dropped first.
void deliverFirstPage(const QString& url, const QList<QJsonObject>& orders)
{
    QJsonArray list;
    for (const QJsonObject& o : orders)
        list.append(o);
    const QByteArray body = QJsonDocument(QJsonObject { { "pageCount", 1 }, { "list", list } }).toJson();
    auto& manager = QFHttpManager::sharedManager();
    manager.removeTask(url);
    manager.setObject(ReplyParsers::parse(110, body).value_or(QVariant()), url);
    NotificationCenter::defaultCenter().post(url);
    manager.removeTask(url);
    ProgressOverlay::instance().hide();
}

QWidget* place(QWidget* window, QWidget* screen, const QString& title)
{
    GalleryRegistry::addBackdrop(window, title);
    screen->setParent(window);
    screen->setGeometry(0, 64, window->width(), window->height() - 64);
    return screen;
}

QWidget* grabList(QWidget* window, int rows)
{
    signIn();
    auto* screen = new ZTGrabTableViewController;
    place(window, screen, QStringLiteral("Zentrel"));
    QList<QJsonObject> orders;
    for (int n = 0; n < rows; ++n)
        orders << order(n, QStringLiteral("00"));
    deliverFirstPage(ZTGrabTableViewController::pageUrl(kUserId, 1), orders);
    return screen;
}

QWidget* taskList(QWidget* window, int rows)
{
    signIn();
    auto* screen = new ZTTaskTableViewController;
    place(window, screen, QStringLiteral("Zentrel"));
    static const QStringList states { "04", "05", "06", "07", "08", "09" };
    QList<QJsonObject> orders;
    for (int n = 0; n < rows; ++n)
        orders << order(n, states.at(n % states.size()));
    screen->requestUrl();
    deliverFirstPage(ZTTaskTableViewController::pageUrl(kUserId, 1), orders);
    return screen;
}

// An alert over the list: it draws itself inside the window, over a dimmed backdrop.
QWidget* alertOver(QWidget*, QWidget* screen, const QString& title, const QString& message, int tag,
    const QString& cancel = QStringLiteral("取消"), const QString& other = QStringLiteral("确定"))
{
    return AlertView::show(screen, title, message, tag, {}, cancel, other);
}

const GalleryRegistry::Add grabRows("ZTGrabTableViewController", [](QWidget* window) { return grabList(window, 6); });
const GalleryRegistry::Add grabEmpty(
    "ZTGrabTableViewController-empty", [](QWidget* window) { return grabList(window, 0); });
const GalleryRegistry::Add taskRows("ZTTaskTableViewController", [](QWidget* window) { return taskList(window, 6); });
const GalleryRegistry::Add taskEmpty(
    "ZTTaskTableViewController-empty", [](QWidget* window) { return taskList(window, 0); });

const GalleryRegistry::Add grabQuestion("ZTGrabTableViewController-alert6000", [](QWidget* window) {
    return alertOver(window, grabList(window, 6), QStringLiteral("是否确认接受任务，接单后恶意爽约可能会冻结账号！"),
        QString(), ZTGrabTableViewController::kConfirmTag);
});
const GalleryRegistry::Add grabResult("ZTGrabTableViewController-alert1000", [](QWidget* window) {
    return alertOver(
        window, grabList(window, 6), QStringLiteral("抢单成功"), QString(), ZTGrabTableViewController::kResultTag);
});

const GalleryRegistry::Add cancelReason("ZTTaskTableViewController-reason", [](QWidget* window) -> QWidget* {
    auto* screen = qobject_cast<ZTTaskTableViewController*>(taskList(window, 6));
    screen->tlalertView()->textField()->setPlainText(QStringLiteral("车主已自行修好，不需要再查勘了，谢谢。"));
    screen->tlalertView()->show();
    return screen->tlalertView();
});
const GalleryRegistry::Add cancelQuestion("ZTTaskTableViewController-alert1000", [](QWidget* window) {
    return alertOver(window, taskList(window, 6), QStringLiteral("提示"),
        QStringLiteral("是否确认取消任务，取消后，您将不能获得任何报酬！"), ZTTaskTableViewController::kConfirmTag);
});
const GalleryRegistry::Add cancelResult("ZTTaskTableViewController-alert2000", [](QWidget* window) {
    return alertOver(window, taskList(window, 6), QStringLiteral("提示"), QStringLiteral("撤单成功"),
        ZTTaskTableViewController::kResultTag, QStringLiteral("确定"), QString());
});
const GalleryRegistry::Add callQuestion("ZTTaskTableViewController-alert3000", [](QWidget* window) {
    return alertOver(window, taskList(window, 6), QStringLiteral("提示"), QStringLiteral("是否立即致电委托人"),
        ZTTaskTableViewController::kCallTag);
});
const GalleryRegistry::Add notInstalled("WorkSideHandOver-alert123", [](QWidget* window) {
    return alertOver(window, taskList(window, 6), QStringLiteral("提示"),
        QStringLiteral("您还没有安装ZentrelAPP作业端,请先安装。"), WorkSideHandOver::kNotInstalledTag);
});

} // namespace
