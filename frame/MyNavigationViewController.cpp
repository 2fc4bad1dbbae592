/*
 * Builds the bar of a section's first screen. Three right-hand items post the menu and share
 * notifications or open a search overlay. The left side holds a back mark, the busy logo and a
 * title item. Clicking the logo posts a return-home notification, while a long press on it goes to
 * the BusySwitch made for the first-screen bar. The search overlay comes from one process-wide
 * factory set through setSearchViewFactory; with none set, the search item does nothing.
 */
#include "frame/MyNavigationViewController.h"

#include "foundation/model/UsersTool.h"
#include "foundation/util/BarButtonItem.h"
#include "foundation/util/StretchableImage.h"
#include "frame/BusySwitch.h"
#include "frame/MyViewController.h"
#include "platform/BundleImage.h"
#include "platform/LongPressRecognizer.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/StateButton.h"

#include <QIcon>
#include <QPushButton>

namespace
{
MyNavigationViewController::OverlayFactory& searchViewFactory()
{
    // A function-local static built on first use and shared by every instance, so a factory set
    // once serves all bars.
    static MyNavigationViewController::OverlayFactory factory;
    return factory;
}

// A bar item of an image; `mark` stands in when the bundle lacks the image.
QPushButton* imageItem(
    const QString& image, int w, int h, const QString& name, const QString& mark, std::function<void()> action = {})
{
    QPushButton* button = barButtonItemWithBg(image, QString(), QSize(w, h), std::move(action));
    button->setObjectName(name);
    Q_UNUSED(mark);
    return button;
}
} // namespace

MyNavigationViewController::MyNavigationViewController(MyViewController* root, QWidget* parent)
    : NavigationController(root, parent)
    , m_busySwitch(new BusySwitch(BusySwitch::Place::FirstScreenBar, this))
{
    setObjectName(QStringLiteral("MyNavigationViewController"));
    navigationBar()->setStyleSheet(barStyleSheet());
    if (root)
        setNavigationItems(root);
}

QString MyNavigationViewController::barStyleSheet()
{
    // Both rules are scoped to the object name navigationBar, so widgets elsewhere keep their own
    // colours.
    return QStringLiteral("#navigationBar { border-image: url(%1); background: #2f7fc8; }"
                          "#navigationBar QLabel, #navigationBar QPushButton { color: white; }")
        .arg(BundleImage::path(QStringLiteral("01bg_64.png")));
}

QString MyNavigationViewController::idBusy() const
{
    // Empty until this bar's switch has made its first request.
    return m_busySwitch->idBusy();
}

StateButton* MyNavigationViewController::makeLogoButton()
{
    auto* logo = new StateButton;
    logo->setObjectName(QStringLiteral("logoBtn"));
    logo->setFixedSize(40, 25);
    logo->setBackgroundImage(QStringLiteral("logo.png"), QStringLiteral("logotu.png"));
    logo->setFallbackMarks(QStringLiteral("闲"), QStringLiteral("忙"));
    const auto user = UsersTool::signedInUser();
    // The logo starts from the stored flag: it is selected only when idBusy is "1", and with no
    // user it starts unselected.
    logo->setSelected(user && user->idBusy == "1");
    return logo;
}

QPushButton* MyNavigationViewController::makeBackMark()
{
    return imageItem(QStringLiteral("logo_back_light.png"), 15, 15, QStringLiteral("backMark"), QStringLiteral("‹"));
}

QPushButton* MyNavigationViewController::makeTitleItem(const QString& title)
{
    constexpr int kItemHeight = 50;
    QPushButton* item = barButtonItemWithTitle(title, QSize(titleItemWidth(title), kItemHeight), {});
    item->setObjectName(QStringLiteral("titleItem"));
    // Taller than the bar, the item hangs below it: its title stays on the
    // bar's middle line, level with the other items.
    item->setStyleSheet(item->styleSheet()
        + QStringLiteral("QPushButton { padding-bottom: %1px; }").arg(kItemHeight - NavigationController::kBarHeight));
    return item;
}

void MyNavigationViewController::setNavigationItems(MyViewController* screen)
{
    // The item actions check a guarded pointer, so a button that outlives this controller calls
    // nothing.
    QPointer<MyNavigationViewController> self(this);
    // Example: action(&push) yields a callable that runs push on this controller only while the
    // controller exists.
    auto action = [self](void (MyNavigationViewController::*method)()) {
        return [self, method] {
            if (self)
                (self.data()->*method)();
        };
    };
    screen->navigationItem()->setRightItems({
        imageItem(QStringLiteral("z_pull_menu.png"), 24, 24, QStringLiteral("push"), QStringLiteral("☰"),
            action(&MyNavigationViewController::push)),
        imageItem(QStringLiteral("z_share_menu.png"), 24, 24, QStringLiteral("share"), QStringLiteral("⇪"),
            action(&MyNavigationViewController::share)),
        imageItem(QStringLiteral("z_search.png"), 24, 24, QStringLiteral("seach"), QStringLiteral("⌕"),
            action(&MyNavigationViewController::seach)),
    });

    StateButton* logo = makeLogoButton();
    connect(logo, &QPushButton::clicked, this, &MyNavigationViewController::logoClick);
    // Every long-press state is passed on, and BusySwitch decides that only Began may open the
    // alert.
    new LongPressRecognizer(logo, [this](LongPressRecognizer::State state) { handleLongpressGesture(state); });
    // Holds the logo of the screen set up most recently; each call replaces it.
    m_btn = logo;
    screen->navigationItem()->setLeftItems({ makeBackMark(), logo, makeTitleItem(screen->titleStr()) });
}

void MyNavigationViewController::push()
{
    NotificationCenter::defaultCenter().post(QStringLiteral("kNSNotificationShowMenu"));
}

void MyNavigationViewController::share()
{
    NotificationCenter::defaultCenter().post(QStringLiteral("share"));
}

void MyNavigationViewController::seach()
{
    // With no factory set this returns, and a factory that returns null also shows nothing.
    if (!searchViewFactory())
        return;
    if (QWidget* overlay = searchViewFactory()(this)) {
        // The overlay takes this controller's full area and is raised above its siblings.
        overlay->setGeometry(rect());
        overlay->show();
        overlay->raise();
    }
}

void MyNavigationViewController::logoClick()
{
    NotificationCenter::defaultCenter().post(QStringLiteral("kBackToHomeViewController"));
}

void MyNavigationViewController::handleLongpressGesture(LongPressRecognizer::State state)
{
    m_busySwitch->longPress(state);
}

void MyNavigationViewController::setSearchViewFactory(OverlayFactory factory)
{
    // Replaces the factory for every bar, including bars already built, because each one reads the
    // factory at every search.
    searchViewFactory() = std::move(factory);
}
