// Pages of the credit centre: the counts alone, with the reviewed orders of
// a tapped count, and before any counts have come.
#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/ReplyParsers.h"
#include "money/CreditCenterViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

namespace
{

// One id serves both the signed-in user and the URLs passed to deliver, so the screen finds its
// reply under the URL it asked for.
const QString kUserId = QStringLiteral("2000001");

// Hands the screen the reply it asked for, as the request manager would,
// without a server.
void deliver(const QString& url, int type, const QJsonObject& reply)
{
    // The pending task is removed before the parsed reply is stored under the URL, and removed
    // again after the notification. If the parse yields nothing, a null QVariant is stored.
    auto& manager = QFHttpManager::sharedManager();
    manager.removeTask(url);
    manager.setObject(ReplyParsers::parse(type, QJsonDocument(reply).toJson()).value_or(QVariant()), url);
    NotificationCenter::defaultCenter().post(url);
    manager.removeTask(url);
    // The request goes at once, before its refused connection can toast.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hides the loading overlay so it stays out of the picture.
    ProgressOverlay::instance().hide();
}

QJsonObject counts()
{
    // Five rows, reviewClass counting down from "5" to "1" with all numbers sent as strings: row 0
    // becomes reviewClass "5", oneMonthNum "6", threeMonthNum "15", mowYearNum "40", countNum
    // "52".
    const int table[5][4] = { { 6, 15, 40, 52 }, { 2, 3, 7, 9 }, { 1, 1, 2, 3 }, { 0, 1, 1, 2 }, { 1, 1, 1, 1 } };
    QJsonArray rows;
    for (int c = 0; c < 5; ++c)
        rows.append(QJsonObject { { "reviewClass", QString::number(5 - c) },
            { "oneMonthNum", QString::number(table[c][0]) }, { "threeMonthNum", QString::number(table[c][1]) },
            { "mowYearNum", QString::number(table[c][2]) }, { "countNum", QString::number(table[c][3]) } });
    return { { "code", "success" }, { "reviewRank", "4" }, { "serviceRank", "168" }, { "listCredit", rows } };
}

CreditCenterViewController* creditCentre(QWidget* window, const QJsonObject& reply)
{
    // Signs in a user with only the id set.
    ZTUser user;
    user.userId = kUserId;
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
    GalleryRegistry::addBackdrop(window, QStringLiteral("我的信用"));
    auto* screen = new CreditCenterViewController;
    screen->setParent(window);
    // The screen sits below the backdrop's top 64 px and fills the rest of the window.
    screen->setGeometry(0, 64, window->width(), window->height() - 64);
    // The view is loaded and told it will appear before the reply is delivered.
    screen->loadViewIfNeeded();
    screen->viewWillAppear();
    deliver(CreditCenterViewController::creditUrl(kUserId), CreditCenterViewController::kCreditType, reply);
    return screen;
}

const GalleryRegistry::Add counted(
    "CreditCenterViewController", [](QWidget* window) -> QWidget* { return creditCentre(window, counts()); });
const GalleryRegistry::Add refused("CreditCenterViewController-empty", [](QWidget* window) -> QWidget* {
    // A failed reply with a message, for the page named empty.
    return creditCentre(window, { { "code", "fail" }, { "message", "查询失败" } });
});
const GalleryRegistry::Add listed("CreditCenterViewController-orders", [](QWidget* window) -> QWidget* {
    CreditCenterViewController* screen = creditCentre(window, counts());
    // Taps count button (5, 1), then answers the review request with reviewClass "5", the two 1s
    // and "6", with six orders.
    screen->countButton(5, 1)->click();
    QJsonArray orders;
    // Order ids run from 405000 to 405005, and the order numbers end in the index padded to two
    // digits: i = 3 gives GD201500405003.
    for (int i = 0; i < 6; ++i)
        orders.append(QJsonObject { { "id", QString::number(405000 + i) },
            { "orderNo", QStringLiteral("GD2015004050%1").arg(i, 2, 10, QLatin1Char('0')) } });
    deliver(CreditCenterViewController::reviewUrl(kUserId, QStringLiteral("5"), 1, 1, QStringLiteral("6")),
        CreditCenterViewController::kReviewType, { { "code", "success" }, { "orderList", orders } });
    return screen;
});

} // namespace
