/*
 * A test fixture for profile screens. Its SetUp signs in nobody yet: it fills a known user, serves
 * the person-info fixture and clears the toast history. open then hosts one screen at a time under
 * a fresh navigation controller. Helpers send synthetic taps, fill text fields, read the latest
 * toast and rebuild the request path that a screen sent. TearDown drops the navigation controller
 * before the base fixture's teardown runs.
 */
#pragma once

#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/widgets/myTextFiledView.h"
#include "frame/MyViewController.h"
#include "platform/NavigationController.h"
#include "platform/ProgressOverlay.h"
#include "platform/ToastCenter.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <memory>

// Screens of the profile area in a navigation controller on a 320 x 568
// window, against the fake server.
class ProfileTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        user.userId = "42";
        user.loginName = "13800138000";
        user.mobile = "13800138000";
        user.auditStat = "0";
        user.lastname = "张";
        user.firstname = "三";
        server->setJson("getPersonInfo.json", fixture("getPersonInfo.json"));
        ToastCenter::instance().clearHistory();
    }
    void TearDown() override
    {
        // The screens are destroyed first, while whatever AppTest set up is still in place.
        nav.reset();
        AppTest::TearDown();
    }
    // Signed in with remember-me on (archive and memory) or off (memory only).
    void signIn(bool remembered = true)
    {
        if (remembered)
            UsersTool::sharedUsersTool().addUser(user);
        else
            UsersTool::sharedUsersTool().setCurrentUserModel(user);
    }
    template <class Screen> Screen* open(Screen* screen)
    {
        // Each call replaces any earlier controller, and with it the screens that controller held.
        // The stack is therefore the MyViewController root plus the pushed screen.
        nav = std::make_unique<NavigationController>(new MyViewController);
        nav->resize(320, 568);
        nav->show();
        // The screen is pushed without animation, so it is the top controller as soon as open
        // returns.
        nav->pushViewController(screen, false);
        return screen;
    }
    // Null before the first open.
    ViewController* top() const { return nav ? nav->topViewController() : nullptr; }
    QString lastToast() const
    {
        const QStringList all = ToastCenter::instance().history();
        // An empty string when no toast has been shown since SetUp.
        return all.isEmpty() ? QString() : all.last();
    }
    // The overlay goes once the reply has been handled.
    void waitForReply(const QString& op, int n = 1)
    {
        // Waits until at least n requests for op are recorded and the overlay is hidden, then
        // moves the clock past kRemoveAfterReplyMs. A failed ASSERT only returns from this helper,
        // so callers must check HasFatalFailure themselves.
        ASSERT_TRUE(waitUntil([&] { return server->count(op) >= n && !ProgressOverlay::instance().isShown(); }));
        advance(QFHttpManager::kRemoveAfterReplyMs);
    }
    static void type(myTextFiledView* field, const QString& text) { field->textField()->setText(text); }
    static void tap(QWidget* view)
    {
        // Both events land 3 px in from the view's top-left corner, with the matching global
        // position.
        const QPointF at(3, 3);
        QMouseEvent press(
            QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        QCoreApplication::sendEvent(view, &release);
    }
    // The whole URL as the app queued it, after the service root.
    QString sentAfterRoot(const QString& op) const
    {
        const RecordedRequest r = server->last(op);
        // Only a null raw query drops the '?'. An empty but non-null query still gives "op?".
        return r.operation + (r.rawQuery.isNull() ? QString() : QStringLiteral("?") + QString::fromLatin1(r.rawQuery));
    }

    ZTUser user;
    std::unique_ptr<NavigationController> nav;
};
