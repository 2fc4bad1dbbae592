/*
 * Runs the same steps over the five pop-up classes in popupCases. Each entry gives how to build
 * the class, its fade time, whether its confirm button posts "today", where its panel sits on
 * windows 568 and 480 high, and how to reach its text entry. The tests follow a pop-up from being
 * built off the window, through show, fade-in, confirm, cancel and fade-out, until it is taken off
 * the window. They also check that deleting an owner takes its pop-up with it. Later tests cover
 * taps outside the buttons, the window used when no owner is given, and pop-ups and picker panels
 * built in a screen's load before the navigation controller places that screen.
 */
#include "foundation/widgets/TLAlertView.h"
#include "foundation/widgets/TLShenSuView.h"
#include "foundation/widgets/TLTianXianView.h"
#include "foundation/widgets/TLxiuGaiNew.h"
#include "foundation/widgets/TLxiugaiOld.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/XLPickerView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "tests/foundation/test_widgets_support.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

namespace
{
// One row of the table. A fadeMs of 0 means the class shows and hides at once; the tests then skip
// their mid-fade checks.
struct PopupCase {
    const char* name;
    std::function<TLPopupView*(QWidget* owner)> make;
    int fadeMs;
    // Whether clicking the confirm button posts the "today" notification with the button's tag as
    // its text.
    bool postsToday;
    QRect panelOn568;
    QRect panelOn480;
    // The widget that takes the typed text, and the text it holds.
    std::function<QWidget*(TLPopupView*)> entry;
    std::function<QString(TLPopupView*)> text;
};

// The pointer is cast to the concrete class, so these helpers must only be paired with the class
// that make builds. The outer textField is a wrapper, and its inner textField is the line edit.
template <class P> QWidget* lineEntry(TLPopupView* p)
{
    return static_cast<P*>(p)->textField()->textField();
}
template <class P> QString lineText(TLPopupView* p)
{
    return static_cast<P*>(p)->textField()->textField()->text();
}

const std::vector<PopupCase>& popupCases()
{
    // The table is static, so it is built once and reused by every test. The TLShenSuView row uses
    // its own lambdas because its entry is a plain-text edit reached directly.
    static const std::vector<PopupCase> cases = {
        { "TLAlertView", [](QWidget* o) { return new TLAlertView(o, new QWidget); }, 0, true, QRect(40, 164, 250, 150),
            QRect(40, 120, 250, 150), lineEntry<TLAlertView>, lineText<TLAlertView> },
        { "TLxiugaiOld", [](QWidget* o) { return new TLxiugaiOld(o); }, 100, false, QRect(10, 164, 300, 150),
            QRect(10, 120, 300, 150), lineEntry<TLxiugaiOld>, lineText<TLxiugaiOld> },
        { "TLxiuGaiNew", [](QWidget* o) { return new TLxiuGaiNew(o); }, 100, false, QRect(10, 164, 300, 150),
            QRect(10, 120, 300, 150), lineEntry<TLxiuGaiNew>, lineText<TLxiuGaiNew> },
        { "TLShenSuView", [](QWidget* o) { return new TLShenSuView(o); }, 100, false, QRect(40, 100, 240, 200),
            QRect(40, 100, 240, 200),
            [](TLPopupView* p) -> QWidget* { return static_cast<TLShenSuView*>(p)->textField(); },
            [](TLPopupView* p) { return static_cast<TLShenSuView*>(p)->textField()->toPlainText(); } },
        { "TLTianXianView", [](QWidget* o) { return new TLTianXianView(o); }, 400, true, QRect(40, 164, 250, 150),
            QRect(40, 120, 250, 150), lineEntry<TLTianXianView>, lineText<TLTianXianView> },
    };
    return cases;
}

// A pop-up counts as removed only when it has no parent and is also hidden.
bool removed(const TLPopupView* popup)
{
    return popup->parentWidget() == nullptr && !popup->isVisible();
}
} // namespace

using PopupTest = WidgetTest;

TEST_F(PopupTest, FadeConfirmTextAndRemovalOfEveryClass)
{
    // The observer object scopes the notification subscription; the lambda records each posted
    // value as text.
    QObject observer;
    QStringList today;
    NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("today"), [&](const QVariant& v) { today << v.toString(); });

    for (const PopupCase& c : popupCases()) {
        SCOPED_TRACE(c.name);
        today.clear();
        TLPopupView* popup = c.make(screen);
        EXPECT_EQ(popup->fadeTime(), c.fadeMs);
        // Building a pop-up must not put it on the window; only show does that.
        EXPECT_TRUE(onWindow<TLPopupView>().isEmpty()) << "built pop-ups stay off the window";
        EXPECT_EQ(popup->alertView()->geometry(), c.panelOn568);

        // Shown: over the whole window, in front, the dimming fading in over the class's time.
        popup->show();
        EXPECT_EQ(popup->parentWidget(), window.get());
        EXPECT_EQ(popup->geometry(), window->rect());
        EXPECT_EQ(window->children().last(), popup);
        EXPECT_TRUE(popup->isVisible());
        // Halfway through, the alpha must lie strictly between 0.2 and 0.8, so an instant jump or
        // a fade of the wrong length fails. The second step advances by fadeMs - fadeMs / 2 so odd
        // times still add up; for example, 100 gives 50 then 50.
        if (c.fadeMs > 0) {
            EXPECT_EQ(popup->dimmingAlpha(), 0.0);
            advance(c.fadeMs / 2);
            EXPECT_GT(popup->dimmingAlpha(), 0.2);
            EXPECT_LT(popup->dimmingAlpha(), 0.8);
            advance(c.fadeMs - c.fadeMs / 2);
        }
        EXPECT_EQ(popup->dimmingAlpha(), 1.0);

        // 确定 never closes; only two classes post "today" with the tag as text.
        WidgetStyle::setTag(popup->sureBtn(), 1003);
        findWidget<QPushButton>(popup, "sureBtn")->click();
        EXPECT_EQ(today, c.postsToday ? QStringList { QStringLiteral("1003") } : QStringList());
        EXPECT_TRUE(popup->isShown());

        // 取消 fades out, then takes the pop-up off the window; the text stays.
        typeText(c.entry(popup), QStringLiteral("13800138000"));
        findWidget<QPushButton>(popup, "dismiss")->click();
        if (c.fadeMs > 0) {
            // One millisecond before the fade ends, the pop-up must still be on the window and
            // nearly transparent; the final millisecond removes it.
            advance(c.fadeMs - 1);
            EXPECT_FALSE(removed(popup));
            EXPECT_LT(popup->dimmingAlpha(), 0.1);
            advance(1);
        }
        EXPECT_TRUE(removed(popup));
        EXPECT_TRUE(onWindow<TLPopupView>().isEmpty());
        EXPECT_EQ(popup->dimmingAlpha(), 0.0);

        // Showing again reuses the same object, so the text typed before the dismissal must still
        // be there.
        popup->show();
        EXPECT_TRUE(popup->isShown());
        EXPECT_EQ(c.text(popup), QStringLiteral("13800138000"));
        advance(c.fadeMs);

        // A showing during the fade-out does not cancel the removal.
        popup->dismiss();
        if (c.fadeMs > 0) {
            advance(c.fadeMs / 2);
            popup->show();
            EXPECT_TRUE(popup->isShown());
            advance(c.fadeMs - c.fadeMs / 2);
        }
        EXPECT_TRUE(removed(popup));
        EXPECT_TRUE(onWindow<TLPopupView>().isEmpty());

        // Dismissing a pop-up that is not shown changes nothing.
        popup->dismiss();
        advance(c.fadeMs);
        EXPECT_TRUE(removed(popup));
        // Once removed, the pop-up has no parent, so the test deletes it itself.
        delete popup;
    }
}

TEST_F(PopupTest, PanelFollowsTheScreenHeightAndTheHandlerRunsOnDismiss)
{
    makeWindow(480);
    for (const PopupCase& c : popupCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TLPopupView> popup(c.make(screen));
        // Only the panel's place on the 480-high window is checked here; the pop-up is never
        // shown.
        EXPECT_EQ(popup->alertView()->geometry(), c.panelOn480);
    }

    int handled = 0;
    // TLAlertView has a fade time of 0, so dismiss removes it at once and the handler count can be
    // checked right after.
    TLAlertView alert(screen, nullptr, [&](TLPopupView* p) {
        EXPECT_TRUE(p->isShown()) << "the handler runs as the fade starts";
        ++handled;
    });
    alert.show();
    alert.dismiss();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(removed(&alert));
}

TEST_F(PopupTest, TapOutsideTheButtonsOnlyPutsTheKeyboardAway)
{
    TLxiuGaiNew popup(screen);
    popup.show();
    advance(popup.fadeTime());
    QLineEdit* mobile = popup.textFieldMobile()->textField();
    QLineEdit* code = popup.textField()->textField();

    // Both fields are tried, so the tap must clear the focus whichever field holds it.
    for (QLineEdit* field : { mobile, code }) {
        field->setFocus();
        ASSERT_EQ(window->focusWidget(), field);
        // On the dimming layer outside the panel, and on the panel between its fields.
        tap(popup.backgroundView(), QPoint(5, 5));
        EXPECT_NE(window->focusWidget(), field);
        field->setFocus();
        tap(popup.alertView(), QPoint(5, 100));
        EXPECT_NE(window->focusWidget(), field);
    }
    // The taps must not dismiss the pop-up: after a long wait it is still shown.
    advance(1000);
    EXPECT_TRUE(popup.isShown());
}

TEST_F(PopupTest, DestroyedOwnerLeavesNothingOnTheWindow)
{
    for (const PopupCase& c : popupCases()) {
        SCOPED_TRACE(c.name);
        // Mid fade-in, and mid fade-out.
        for (bool dismissing : { false, true }) {
            // A fresh owner for each round means deleting it takes only this pop-up; the QPointer
            // becomes null when the pop-up is destroyed along with it.
            auto* owner = new QWidget(window.get());
            QPointer<TLPopupView> popup = c.make(owner);
            popup->show();
            if (dismissing)
                popup->dismiss();
            advance(c.fadeMs / 2);
            delete owner;
            EXPECT_TRUE(popup.isNull());
            EXPECT_TRUE(onWindow<TLPopupView>().isEmpty());
            // Advancing well past the fade's end lets any scheduled step run after the deletion.
            advance(1000);
        }
    }
}

TEST_F(PopupTest, WithoutOwnerThePopupGoesOnTheKeyWindow)
{
    // No owner is given, so show must pick the shown window as the parent.
    TLTianXianView popup;
    popup.show();
    EXPECT_EQ(popup.parentWidget(), window.get());
    popup.dismiss();
    advance(popup.fadeTime());
    EXPECT_TRUE(removed(&popup));

    // With the window hidden there is no window to stand on; the checks below expect the pop-up to
    // stay hidden and without a parent.
    window->hide();
    popup.show(); // no window: nothing is shown
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.parentWidget(), nullptr);
}

namespace
{
// A screen that builds its pop-ups and panels in its load, as the screens do:
// before the navigation controller has put it in the window.
class LoadingScreen : public ViewController
{
public:
    std::function<void(ViewController*)> onLoad;

protected:
    // viewDidLoad runs onLoad, so each test decides what the screen builds during its load.
    void viewDidLoad() override { onLoad(this); }
};
} // namespace

TEST_F(PopupTest, PopupsAndPanelsBuiltInAPushedScreensLoadStandOnTheWindowWhenShown)
{
    // A root screen comes first so that the screens pushed later stand on top of it and can be
    // popped back.
    auto* nav = new NavigationController(new ViewController, screen);
    nav->setGeometry(window->rect());
    nav->show();

    for (const PopupCase& c : popupCases()) {
        SCOPED_TRACE(c.name);
        TLPopupView* popup = nullptr;
        auto* pushed = new LoadingScreen;
        pushed->onLoad = [&](ViewController* s) { popup = c.make(s); };
        // Pushing without animation loads the screen, which builds the pop-up inside onLoad; the
        // ASSERT catches a load that did not happen.
        nav->pushViewController(pushed, false);
        ASSERT_NE(popup, nullptr);
        popup->show();
        advance(1000);
        EXPECT_EQ(popup->parentWidget(), window.get());
        EXPECT_EQ(popup->geometry(), window->rect());
        EXPECT_EQ(popup->backgroundView()->geometry(), window->rect());
        // The panel must sit where it does on the 568-high window, even though the pop-up was
        // built before its screen was on the window.
        EXPECT_EQ(popup->alertView()->geometry(), c.panelOn568);
        popup->dismiss();
        advance(1000);
        nav->popViewController(false);
        advance(1000);
    }

    const auto checkPanel = [&](PickerPanel* panel, const std::function<void()>& show) {
        show();
        EXPECT_EQ(panel->parentWidget(), window.get());
        EXPECT_EQ(panel->geometry(), QRect(0, 310, 320, 258)) << "cut to the window's bottom";
        EXPECT_EQ(panel->toolBar()->geometry(), QRect(0, 0, 320, PickerPanel::kToolBarHeight));
        // The confirm button stands inside the window, where a finger reaches it.
        const QRect sure(panel->sureBtn()->mapTo(window.get(), QPoint()), panel->sureBtn()->size());
        EXPECT_TRUE(window->rect().contains(sure)) << sure.x() << "," << sure.width();
    };
    {
        XLPickerView* picker = nullptr;
        auto* pushed = new LoadingScreen;
        pushed->onLoad = [&](ViewController* s) { picker = new XLPickerView(s); };
        nav->pushViewController(pushed, false);
        ASSERT_NE(picker, nullptr);
        checkPanel(picker, [picker] { picker->showPickderView(); });
        // 214 is the panel's height of 258 less the 44-point toolbar.
        EXPECT_EQ(picker->pickerView()->geometry(), QRect(0, 44, 320, 214));
    }
    {
        XLDatePickerView* picker = nullptr;
        auto* pushed = new LoadingScreen;
        pushed->onLoad = [&](ViewController* s) { picker = new XLDatePickerView(s); };
        nav->pushViewController(pushed, false);
        ASSERT_NE(picker, nullptr);
        checkPanel(picker, [picker] { picker->showDatePickderView(); });
        EXPECT_EQ(picker->datePickerView()->geometry(), QRect(0, 44, 320, 214));
    }
}
