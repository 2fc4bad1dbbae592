#pragma once

#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/util/DES3Util.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"
#include "platform/UrlOpener.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <optional>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Order rows and list pages as the server sends them.
namespace OrdersTest
{

// What the work-side app reads back from an opened URL.
inline std::optional<QJsonObject> readBack(const QString& url)
{
    const QString scheme = QStringLiteral("lb.ob.app://");
    if (!url.startsWith(scheme))
        return std::nullopt;
    QString text = url.mid(scheme.size());
    text.replace(QLatin1Char('&'), QLatin1Char('/'));
    const auto json = DES3Util::decrypt(text);
    if (!json)
        return std::nullopt;
    return QJsonDocument::fromJson(json->toUtf8()).object();
}

inline QJsonObject order(const QString& id, const QString& state = QStringLiteral("00"))
{
    return QJsonObject {
        { "dealStat", state },
        { "linkMan", "王建国" },
        { "linkTel", "13911112222" },
        { "sendTime", "2014-09-01 08:30:00" },
        { "subjectName", "京A12345 追尾事故查勘" },
        { "id", id },
        { "orderNo", "GD" + id },
        { "workAddress", "北京市朝阳区建国路88号" },
        { "fmHandoutId", "F" + id },
        { "mileage", "12.5" },
        { "baseMoney", "150.00" },
        { "buyerUserId", "3000012" },
        { "travelMoney", "25.00" },
        { "carNo", "京A12345" },
        { "caseNo", "RDAA" + id },
        { "reapMoney", "160.00" },
        { "isAlow", "1" },
        { "sellerUserame", "13800138000" },
        { "orderType", "0" },
        { "orGName", "人保北京分公司" },
    };
}

inline QByteArray page(const QList<QJsonObject>& orders, const QJsonValue& pageCount = QJsonValue::Undefined)
{
    QJsonArray list;
    for (const QJsonObject& o : orders)
        list.append(o);
    QJsonObject reply { { "code", "success" }, { "message", "查询成功" }, { "list", list } };
    if (!pageCount.isUndefined())
        reply.insert(QStringLiteral("pageCount"), pageCount);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

inline QByteArray codeReply(const QString& code, const QString& message)
{
    return QJsonDocument(QJsonObject { { "code", code }, { "message", message } }).toJson(QJsonDocument::Compact);
}

// Ids "<prefix>-<page>-<n>" for the rows of one page.
inline QList<QJsonObject> orders(const QString& prefix, int count, const QString& state = QStringLiteral("00"))
{
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i)
        out << order(QStringLiteral("%1-%2").arg(prefix).arg(i), state);
    return out;
}

// Touches on a table, as a finger would make them.
inline void touch(QWidget* target, QEvent::Type type, const QPoint& global)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void drag(TableView* table, int dy)
{
    QWidget* content = table->contentView();
    const QPoint start = table->viewport()->mapToGlobal(QPoint(160, table->viewport()->height() / 2));
    touch(content, QEvent::MouseButtonPress, start);
    for (int i = 1; i <= 4; ++i)
        touch(content, QEvent::MouseMove, start + QPoint(0, dy * i / 4));
    touch(content, QEvent::MouseButtonRelease, start + QPoint(0, dy));
}

inline void pullDown(TableView* table)
{
    table->verticalScrollBar()->setValue(0);
    drag(table, 2 * RefreshControl::kTriggerDistance);
}

// Past the last row; a footer hidden under an empty list is asked directly.
inline void pullUp(TableView* table)
{
    if (table->footer() && !table->footer()->isVisible()) {
        table->footer()->beginRefreshing();
        return;
    }
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    drag(table, -2 * RefreshControl::kTriggerDistance);
}

inline QWidget* pressRow(TableView* table, int row)
{
    QWidget* cell = table->cellForRow(row);
    touch(cell, QEvent::MouseButtonPress, cell->mapToGlobal(QPoint(5, 5)));
    return cell;
}

inline void tapRow(TableView* table, int row)
{
    QWidget* cell = pressRow(table, row);
    touch(cell, QEvent::MouseButtonRelease, cell->mapToGlobal(QPoint(5, 5)));
}

// A screen test: a fake URL opener that can open the work-side app, every
// alert closed at the end, and the user signed in when the test asks.
class ScreenTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        opener.openable << QStringLiteral("lb.ob.app");
        UrlOpener::setInstance(&opener);
    }
    void TearDown() override
    {
        for (AlertView* alert : AlertView::openAlerts())
            alert->clickButton(0);
        closeScreens();
        UrlOpener::setInstance(nullptr);
        AppTest::TearDown();
    }
    virtual void closeScreens() { }

    static void signIn(const QString& userId = QStringLiteral("2000001"))
    {
        ZTUser user;
        user.userId = userId;
        UsersTool::sharedUsersTool().setCurrentUserModel(user);
    }
    // Every request answered and dropped, also those its replies set off.
    void settle() { ASSERT_TRUE(settleRequests()); }
    // The newest alert, which must carry `tag`, answered with `button`.
    void answer(int tag, int button)
    {
        AlertView* alert = AlertView::lastOpenAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->tag(), tag);
        alert->clickButton(button);
        settle();
    }

    FakeUrlOpener opener;
};

} // namespace OrdersTest
