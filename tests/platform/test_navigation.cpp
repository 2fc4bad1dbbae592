/*
 * Exercises the navigation stack and the long-press recognizer through real widgets and
 * synthesized mouse events. The NavigationController tests push and pop screens, then check the
 * list of view controllers, which widget the content and bar stacks show, that popped screens are
 * deleted once deferred deletions run, and when viewWillAppear and willShowViewController fire.
 * The LongPressRecognizer tests drive a button with press, move and release events around
 * kMinimumPressMs of advanced time. They record the states the recognizer reports and the clicks
 * that still get through.
 */
#include "platform/LongPressRecognizer.h"
#include "platform/NavigationController.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

namespace
{
// Counts viewWillAppear calls so a test can see exactly when a screen is about to be shown.
class CountingScreen : public ViewController
{
public:
    explicit CountingScreen(const QString& name) { setObjectName(name); }
    void viewWillAppear() override { ++appearances; }
    int appearances = 0;
};

// Sends one synthesized left-button mouse event at (5, 5) straight to the widget: a release
// reports no buttons still held and a move names no button, as real events do.
void mouse(QWidget* w, QEvent::Type type)
{
    const QPointF at(5, 5);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Runs pending deleteLater deletions at once, so a QPointer to a popped screen turns null before
// the next check.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

using NavigationTest = AppTest;

TEST_F(NavigationTest, PushPopAndPopToIndexKeepTheStackAndDeleteWhatLeaves)
{
    auto* root = new CountingScreen(QStringLiteral("root"));
    NavigationController nav(root);
    // QPointer tracks each pushed screen so its deletion after a pop can be observed.
    QPointer<CountingScreen> a = new CountingScreen(QStringLiteral("a"));
    QPointer<CountingScreen> b = new CountingScreen(QStringLiteral("b"));
    QPointer<CountingScreen> c = new CountingScreen(QStringLiteral("c"));
    nav.pushViewController(a);
    nav.pushViewController(b);
    nav.pushViewController(c);
    ASSERT_EQ(nav.viewControllers(), (QList<ViewController*> { root, a, b, c }));
    EXPECT_EQ(c->navigationController(), &nav);
    EXPECT_EQ(nav.contentStack()->currentWidget(), c);

    // The pop returns the screen it removed while that screen still exists; its deletion waits for
    // the deferred-delete flush.
    EXPECT_EQ(nav.popViewController(), c.data());
    flushDeletes();
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(nav.topViewController(), b);
    EXPECT_EQ(nav.contentStack()->currentWidget(), b);

    // Index 0 is the root, so every screen above it, here a and b, leaves in one call.
    nav.popToViewControllerAtIndex(0);
    flushDeletes();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(nav.viewControllers(), (QList<ViewController*> { root }));
    // The root stays.
    EXPECT_EQ(nav.popViewController(), nullptr);
    EXPECT_EQ(nav.topViewController(), root);
}

TEST_F(NavigationTest, WillAppearRunsOnFirstShowOnReturnAndOnSectionSwitch)
{
    // Two navigation controllers in a stacked widget act as sections; only the current one is
    // visible, so only its top screen should count an appearance.
    QStackedWidget sections;
    auto* home = new CountingScreen(QStringLiteral("home"));
    auto* other = new CountingScreen(QStringLiteral("other"));
    auto* homeNav = new NavigationController(home);
    auto* otherNav = new NavigationController(other);
    sections.addWidget(homeNav);
    sections.addWidget(otherNav);
    EXPECT_EQ(home->appearances, 0); // not shown yet

    sections.show();
    EXPECT_EQ(home->appearances, 1);
    EXPECT_EQ(other->appearances, 0);

    auto* pushed = new CountingScreen(QStringLiteral("pushed"));
    QList<ViewController*> willShow;
    // Records the screen announced before each push and pop, in order.
    QObject::connect(homeNav, &NavigationController::willShowViewController,
        [&](ViewController* screen, bool) { willShow << screen; });
    homeNav->pushViewController(pushed);
    EXPECT_EQ(pushed->appearances, 1);
    // Popping brings home back to the top, which counts as its second appearance.
    homeNav->popViewController();
    EXPECT_EQ(home->appearances, 2);
    EXPECT_EQ(willShow, (QList<ViewController*> { pushed, home }));

    // Switching sections shows the other stack for the first time, and switching back counts
    // home's third appearance.
    sections.setCurrentWidget(otherNav);
    EXPECT_EQ(other->appearances, 1);
    sections.setCurrentWidget(homeNav);
    EXPECT_EQ(home->appearances, 3);
}

TEST_F(NavigationTest, BarShowsTheTopScreensItemsAndAPushedScreenGetsABackButton)
{
    auto* root = new CountingScreen(QStringLiteral("root"));
    auto* left = new QPushButton(QStringLiteral("L"));
    left->setObjectName(QStringLiteral("leftItem"));
    auto* right1 = new QPushButton(QStringLiteral("R1"));
    auto* right2 = new QPushButton(QStringLiteral("R2"));
    root->navigationItem()->setLeftItems({ left });
    root->navigationItem()->setRightItems({ right1, right2 });
    // A non-ASCII title, to check it reaches the label unchanged.
    root->navigationItem()->setTitle(QStringLiteral("标题"));
    NavigationController nav(root);
    nav.resize(320, 568);
    nav.show();
    // Once shown at 320 by 568 the bar is exactly kBarHeight tall.
    EXPECT_EQ(nav.navigationBar()->height(), NavigationController::kBarHeight);
    EXPECT_EQ(nav.barStack()->currentWidget(), root->navigationItem()->row());
    EXPECT_TRUE(left->isVisibleTo(&nav));
    // From the right edge inwards: the first right item lies furthest right.
    EXPECT_GT(right1->mapTo(&nav, QPoint()).x(), right2->mapTo(&nav, QPoint()).x());
    auto* title = findWidget<QLabel>(nav.navigationBar(), QStringLiteral("navigationTitle"));
    EXPECT_EQ(title->text(), QStringLiteral("标题"));
    // Plain text format means markup characters in a title are shown literally rather than
    // interpreted.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);

    auto* pushed = new CountingScreen(QStringLiteral("pushed"));
    nav.pushViewController(pushed);
    // Once a screen is pushed, the root's left item is no longer visible; the back button lives in
    // the pushed screen's own row.
    EXPECT_FALSE(left->isVisibleTo(&nav));
    auto* back = findWidget<QPushButton>(pushed->navigationItem()->row(), QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    // The back button pops the pushed screen, and the root's left item becomes visible again.
    back->click();
    EXPECT_EQ(nav.topViewController(), root);
    EXPECT_TRUE(left->isVisibleTo(&nav));
}

TEST_F(NavigationTest, LongPressBeginsAfterTheHoldReportsMovesAndSwallowsTheClick)
{
    QPushButton button(QStringLiteral("logo"));
    button.resize(40, 25);
    button.show();
    QList<LongPressRecognizer::State> states;
    // Each reported state is appended, so the whole sequence can be compared at the end.
    new LongPressRecognizer(&button, [&](LongPressRecognizer::State s) { states << s; });
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });

    // A short press is a click.
    mouse(&button, QEvent::MouseButtonPress);
    // One millisecond short of the minimum hold, so the release must still act as a plain click
    // and report no states.
    advance(LongPressRecognizer::kMinimumPressMs - 1);
    mouse(&button, QEvent::MouseButtonRelease);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(clicks, 1);

    mouse(&button, QEvent::MouseButtonPress);
    // Held for exactly kMinimumPressMs the press begins; the move then reports Changed and the
    // release reports Ended.
    advance(LongPressRecognizer::kMinimumPressMs);
    mouse(&button, QEvent::MouseMove);
    mouse(&button, QEvent::MouseButtonRelease);
    EXPECT_EQ(states,
        (QList<LongPressRecognizer::State> { LongPressRecognizer::State::Began, LongPressRecognizer::State::Changed,
            LongPressRecognizer::State::Ended }));
    // The count stays at 1 because a long press swallows the click, and the button is not left
    // pressed down.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isDown());
}

TEST_F(NavigationTest, ALongPressButtonDestroyedMidPressIsQuiet)
{
    // The filter sees the button's last events while it is being destroyed
    // (the sanitizer build checks that it never treats it as a button then).
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("logo"), &window);
    window.show();
    int calls = 0;
    new LongPressRecognizer(button, [&](LongPressRecognizer::State) { ++calls; });
    mouse(button, QEvent::MouseButtonPress);
    // The hold period runs out only after the button is gone, and no state may be reported then.
    delete button;
    advance(LongPressRecognizer::kMinimumPressMs);
    EXPECT_EQ(calls, 0);
}
