/*
 * Tests the navigation bar built by MyNavigationViewController. Each section title must fit its
 * item uncut and sit on the bar's middle line. On the first screen, the left items are an icon,
 * the busy logo and the title, and the right items are push, share and seach; each is wired to a
 * notification. A final long press by a user with auditStat "1" must show only the refusal toast,
 * with no alert and no tap notification.
 */
#include "foundation/model/UsersTool.h"
#include "frame/MyNavigationViewController.h"
#include "frame/MyViewController.h"
#include "platform/AlertView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/StateButton.h"
#include "platform/ToastCenter.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

namespace
{
void mouse(QWidget* w, QEvent::Type type)
{
    const QPointF at(3, 3);
    // Sets which buttons are held after the event; a release reports none held, as a real release
    // does.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
} // namespace

using NavigationBarTest = AppTest;

TEST_F(NavigationBarTest, EverySectionTitleShowsWholeInItsItem)
{
    // The bar's item, and the same title with room to spare: the same ink.
    QWidget bar;
    bar.setObjectName(QStringLiteral("navigationBar"));
    // The black background override makes every pixel that differs from a corner pixel part of the
    // title ink, which the scan below relies on.
    bar.setStyleSheet(MyNavigationViewController::barStyleSheet()
        + QStringLiteral("#navigationBar { border-image: none; background: black; }"));
    bar.resize(320, 120);
    for (const char* text :
        { "Zentrel", "个人中心", "我的账户", "我的订单", "我的信用", "加盟", "设置", "帮助", "绑定银行卡" }) {
        const QString title = QString::fromUtf8(text);
        SCOPED_TRACE(text);
        QPushButton* item = MyNavigationViewController::makeTitleItem(title);
        item->setParent(&bar);
        QPushButton* roomy = MyNavigationViewController::makeTitleItem(title);
        roomy->setParent(&bar);
        // This copy has the same height but is 300 wide. If the fitted item cut or elided its
        // title, its pixels would differ from the same-sized crop of this roomy copy.
        roomy->setFixedSize(300, item->height());
        roomy->move(0, 60);
        bar.show();
        item->show();
        roomy->show();
        // Drawn on the bar's own ground, as the app shows them.
        const QImage fitted = bar.grab(item->geometry()).toImage();
        const QImage wide = bar.grab(QRect(roomy->pos(), item->size())).toImage();
        EXPECT_EQ(fitted, wide) << "the title is cut or ends in an ellipsis";
        // Level with the bar's other items: on the middle line of the bar.
        int top = -1;
        int bottom = -1;
        // Finds the first and last rows holding any pixel unlike the top-left one. Their midpoint
        // is the title's vertical centre, which is compared with half of kBarHeight within 2.5
        // pixels.
        for (int y = 0; y < fitted.height(); ++y)
            for (int x = 0; x < fitted.width(); ++x)
                if (fitted.pixel(x, y) != fitted.pixel(0, 0)) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        ASSERT_GE(top, 0) << "no title drawn";
        EXPECT_NEAR((top + bottom) / 2.0, NavigationController::kBarHeight / 2.0, 2.5);
        delete item;
        delete roomy;
    }
}

TEST_F(NavigationBarTest, FirstScreenBarHasItsItemsAndTheLogoFollowsTheUser)
{
    ZTUser user;
    user.userId = "42";
    user.idBusy = "1";
    user.auditStat = "1";
    // The user is set before the screen is built, so the bar is constructed for this user; idBusy
    // "1" shows as a selected logo.
    UsersTool::sharedUsersTool().setCurrentUserModel(user);

    auto* screen = new MyViewController;
    screen->setTitleStr(QStringLiteral("个人中心"));
    MyNavigationViewController nav(screen);
    nav.resize(320, 568);
    nav.show();

    const auto left = screen->navigationItem()->leftItems();
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left[0]->size(), QSize(15, 15));
    EXPECT_EQ(left[1], nav.btn());
    EXPECT_EQ(nav.btn()->size(), QSize(40, 25));
    EXPECT_TRUE(nav.btn()->isSelected());
    EXPECT_EQ(nav.btn()->backgroundImageName(), QStringLiteral("logotu.png"));
    auto* title = qobject_cast<QPushButton*>(left[2]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("个人中心"));
    EXPECT_EQ(title->width(), 64);

    QStringList heard;
    QObject observer;
    // Each observer appends its notification name, so the order in heard matches the order of the
    // clicks below.
    for (const char* name : { "kNSNotificationShowMenu", "share", "kBackToHomeViewController" })
        NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(name), [&heard, name](const QVariant&) { heard << name; });
    const auto right = screen->navigationItem()->rightItems();
    ASSERT_EQ(right.size(), 3);
    QStringList names;
    for (QWidget* item : right)
        names << item->objectName();
    EXPECT_EQ(names, (QStringList { QStringLiteral("push"), QStringLiteral("share"), QStringLiteral("seach") }));
    qobject_cast<QPushButton*>(right[0])->click();
    qobject_cast<QPushButton*>(right[1])->click();
    nav.btn()->click();
    EXPECT_EQ(heard,
        (QStringList { QStringLiteral("kNSNotificationShowMenu"), QStringLiteral("share"),
            QStringLiteral("kBackToHomeViewController") }));

    // A long press by a user who has not joined: the refusal, no alert, no tap.
    mouse(nav.btn(), QEvent::MouseButtonPress);
    // Holding for 600 ms on the test clock between press and release makes a long press; the
    // history expects the refusal text twice.
    advance(600);
    mouse(nav.btn(), QEvent::MouseButtonRelease);
    EXPECT_EQ(ToastCenter::instance().history(), QStringList(2, QStringLiteral("请先加盟服务！")));
    EXPECT_EQ(AlertView::lastOpenAlert(), nullptr);
    // The count stays at three: the long press did not also count as a tap on the logo.
    EXPECT_EQ(heard.size(), 3);
}
