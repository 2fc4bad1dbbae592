#pragma once

#include "platform/LongPressRecognizer.h"
#include "platform/NavigationController.h"

#include <QPointer>

#include <functional>

class BusySwitch;
class MyViewController;
#include "platform/StateButton.h"
class QPushButton;

// The navigation controller of every root section: the bar's look, the
// first screen's bar items (menu, share, search on the right; back mark,
// logo and title on the left) and the logo's busy switch.
class MyNavigationViewController : public NavigationController
{
    Q_OBJECT
public:
    explicit MyNavigationViewController(MyViewController* root, QWidget* parent = nullptr);

    // The bar's look, applied to every instance.
    static QString barStyleSheet();

    void setNavigationItems(MyViewController* screen);

    StateButton* btn() const { return m_btn; }
    void setBtn(StateButton* button) { m_btn = button; }
    QString idBusy() const;
    BusySwitch* busySwitch() const { return m_busySwitch; }

    // Actions of the bar items.
    void push();
    void share();
    void seach();
    void logoClick();
    void handleLongpressGesture(LongPressRecognizer::State state);

    // Items shared with the bar of pushed screens.
    static StateButton* makeLogoButton();
    static QPushButton* makeBackMark(); // "logo_back_light.png", 15 x 15
    static QPushButton* makeTitleItem(const QString& title);
    static int titleItemWidth(const QString& title) { return 16 * int(title.size()); }

    // The order search overlay is made by the orders area; it registers its
    // factory here (the overlay is laid over the navigation controller).
    using OverlayFactory = std::function<QWidget*(QWidget* parent)>;
    static void setSearchViewFactory(OverlayFactory factory);

private:
    QPointer<StateButton> m_btn;
    BusySwitch* m_busySwitch;
};
