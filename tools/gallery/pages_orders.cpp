// Pages of the grab list, the task list, the order centre (with its pickers
// open) and the order search with its overlay: with rows, empty, and their alerts.
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/ReplyParsers.h"
#include "foundation/widgets/TLShenSuView.h"
#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/XLPickerView.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/WorkSideHandOver.h"
#include "orders/OrderCenterViewController.h"
#include "orders/OrderSearchViewController.h"
#include "orders/ZTGrabTableViewController.h"
#include "orders/ZTTaskTableViewController.h"
#include "orders/searchView.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Registers gallery pages for the grab list, task list, order centre and order search, each with
// rows, empty, and with alerts or pickers open over them. Each list page signs in a user with
// kUserId, places the screen below a backdrop, and then gets page one through deliverFirstPage,
// which parses a {pageCount, list} body and posts it under the list's page URL. Sample rows come
// from order, which derives every field from the row index and a state code. Alert and picker
// pages build the list first and return the alert or picker shown over it. kUserId is used both
// for the signed-in user and in every page URL, so the reply lands under the URL the screen
// builds.
const QString kUserId = QStringLiteral("2000001");

void signIn()
{
    ZTUser user;
    user.userId = kUserId;
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
}

// Names cycle every five rows, streets every four and subjects every three, and ids are 100200 +
// n, so rows differ. For n = 1, linkTel is 13911112221 and reapMoney is 135.50. Row 2 has an empty
// carNo and row 3 has a reapMoney of "0".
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
        { "reapMoney", n == 3 ? "0" : QStringLiteral("%1.50").arg(120 + 15 * n) },
    };
}

// Hands the list the page-1 reply it asked for, as the request manager
// would, without a server: the request in flight is dropped first.
void deliverFirstPage(const QString& url, const QList<QJsonObject>& orders)
{
    // Unlike the help pages' reply, this body has no code field and always claims one page. It is
    // parsed with one fixed parser type.
    QJsonArray list;
    for (const QJsonObject& o : orders)
        list.append(o);
    const QByteArray body = QJsonDocument(QJsonObject { { "pageCount", 1 }, { "list", list } }).toJson();
    auto& manager = QFHttpManager::sharedManager();
    // The in-flight task is dropped before the reply is stored and posted under the URL. The
    // second removal clears any task registered under the URL while observers ran.
    manager.removeTask(url);
    manager.setObject(ReplyParsers::parse(110, body).value_or(QVariant()), url);
    NotificationCenter::defaultCenter().post(url);
    manager.removeTask(url);
    // The request goes at once, before its refused connection can toast.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProgressOverlay::instance().hide();
}

// Adds a titled backdrop, then reparents the screen into the window below a 64-pixel top band and
// stretches it over the rest. For example, an 800-pixel window leaves 736 pixels for the screen.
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
    // The grab list gets the same state code on every row.
    deliverFirstPage(ZTGrabTableViewController::pageUrl(kUserId, 1), orders);
    return screen;
}

QWidget* taskList(QWidget* window, int rows)
{
    signIn();
    auto* screen = new ZTTaskTableViewController;
    place(window, screen, QStringLiteral("Zentrel"));
    // States cycle by row, so six rows use each of the six codes once.
    static const QStringList states { "04", "05", "06", "07", "08", "09" };
    QList<QJsonObject> orders;
    for (int n = 0; n < rows; ++n)
        orders << order(n, states.at(n % states.size()));
    // Unlike the grab list, the task list's request is started explicitly before its reply is
    // delivered under the same page URL.
    screen->requestUrl();
    deliverFirstPage(ZTTaskTableViewController::pageUrl(kUserId, 1), orders);
    return screen;
}

// An alert over the list: it draws itself inside the window, over a dimmed backdrop.
QWidget* alertOver(QWidget*, QWidget* screen, const QString& title, const QString& message, int tag,
    const QString& cancel = QStringLiteral("取消"), const QString& other = QStringLiteral("确定"))
{
    // Returns whatever AlertView::show returns, with the list screen as parent, and that widget
    // becomes the page.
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

// taskList returns the ZTTaskTableViewController it built, so the cast succeeds. The reason pop-up
// is filled, shown and returned as the page.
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

// Eight state codes cycle by row, so six rows use only the first six.
QList<QJsonObject> ownOrders(int rows)
{
    static const QStringList states { "04", "07", "09", "06", "00", "03", "08", "05" };
    QList<QJsonObject> orders;
    for (int n = 0; n < rows; ++n)
        orders << order(n, states.at(n % states.size()));
    return orders;
}

// The screen is placed directly rather than pushed, and its view load and viewWillAppear are
// called by hand before the reply. The page URL has three empty filters.
OrderCenterViewController* orderCentre(QWidget* window, int rows)
{
    signIn();
    auto* screen = new OrderCenterViewController;
    place(window, screen, QStringLiteral("我的订单"));
    screen->loadViewIfNeeded();
    screen->viewWillAppear();
    deliverFirstPage(OrderCenterViewController::pageUrl(kUserId, 1, QString(), QString(), QString()), ownOrders(rows));
    return screen;
}

OrderSearchViewController* orderSearch(QWidget* window, const QString& keyWords, int rows)
{
    signIn();
    auto* screen = new OrderSearchViewController;
    screen->setKeyWords(keyWords);
    place(window, screen, QStringLiteral("订单搜索"));
    screen->loadViewIfNeeded();
    deliverFirstPage(OrderSearchViewController::pageUrl(kUserId, keyWords, 1), ownOrders(rows));
    return screen;
}

const GalleryRegistry::Add centreRows(
    "OrderCenterViewController", [](QWidget* window) -> QWidget* { return orderCentre(window, 6); });
const GalleryRegistry::Add centreEmpty(
    "OrderCenterViewController-empty", [](QWidget* window) -> QWidget* { return orderCentre(window, 0); });
const GalleryRegistry::Add centreStatus("OrderCenterViewController-status", [](QWidget* window) -> QWidget* {
    OrderCenterViewController* screen = orderCentre(window, 6);
    // Opens the status picker through its button and selects row 8, then writes the same
    // statusArray entry into the label so the picker and label agree. This needs at least nine
    // entries in statusArray.
    screen->findChild<QPushButton*>(QStringLiteral("choseClick"))->click();
    screen->pickerView()->pickerView()->selectRow(8);
    screen->choseLabel()->setText(OrderCenterViewController::statusArray().at(8));
    return screen->pickerView();
});
const GalleryRegistry::Add centreDates("OrderCenterViewController-dates", [](QWidget* window) -> QWidget* {
    // The start field is typed, the end picker is opened through its button, and both the picker
    // and the end field are set to the same day.
    OrderCenterViewController* screen = orderCentre(window, 6);
    screen->startTime()->setText(QStringLiteral("2015-06-01"));
    screen->findChild<QPushButton*>(QStringLiteral("startViewClick2"))->click();
    screen->datePickerView()->datePickerView()->setDate(QDate(2015, 6, 20));
    screen->endTime()->setText(QStringLiteral("2015-06-20"));
    return screen->datePickerView();
});
// The screen and deliverFirstPage build the URL from the same keyword, so the reply lands where
// the screen asked. The empty variant uses a keyword containing "&" and returns no rows.
const GalleryRegistry::Add searchRows("OrderSearchViewController",
    [](QWidget* window) -> QWidget* { return orderSearch(window, QStringLiteral("京A"), 4); });
const GalleryRegistry::Add searchEmpty("OrderSearchViewController-empty",
    [](QWidget* window) -> QWidget* { return orderSearch(window, QStringLiteral("B&C"), 0); });
// A grab list is laid under the overlay, and its return value is not needed. searchView covers the
// whole window rect, and its field gets a keyword containing "&".
const GalleryRegistry::Add overlay("searchView", [](QWidget* window) -> QWidget* {
    grabList(window, 6);
    auto* view = new searchView(window->rect(), window);
    view->textFiled()->textField()->setText(QStringLiteral("京A&B"));
    return view;
});

} // namespace
