#include "MyNavigationViewController.h"

#include "BusySwitch.h"
#include "MyViewController.h"

#include <LongPressRecognizer.h>
#include <NotificationCenter.h>
#include <StateButton.h>
#include <UsersTool.h>

#include <QIcon>
#include <QPushButton>

namespace
{
MyNavigationViewController::OverlayFactory& searchViewFactory()
{
    static MyNavigationViewController::OverlayFactory factory;
    return factory;
}

QPushButton* imageItem(const QString& image, int w, int h, const QString& name)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setFixedSize(w, h);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border-image: url(:/images/%1); }").arg(image));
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
    return QStringLiteral("#navigationBar { border-image: url(:/images/01bg_64.png); background: #2f7fc8; }"
                          "#navigationBar QLabel, #navigationBar QPushButton { color: white; }");
}

QString MyNavigationViewController::idBusy() const
{
    return m_busySwitch->idBusy();
}

StateButton* MyNavigationViewController::makeLogoButton()
{
    auto* logo = new StateButton;
    logo->setObjectName(QStringLiteral("logoBtn"));
    logo->setFixedSize(40, 25);
    logo->setBackgroundImage(QStringLiteral("logo.png"), QStringLiteral("logotu.png"));
    const auto user = UsersTool::signedInUser();
    logo->setSelected(user && user->idBusy == "1");
    return logo;
}

QPushButton* MyNavigationViewController::makeBackMark()
{
    return imageItem(QStringLiteral("logo_back_light.png"), 15, 15, QStringLiteral("backMark"));
}

QPushButton* MyNavigationViewController::makeTitleItem(const QString& title)
{
    auto* item = new QPushButton(title);
    item->setObjectName(QStringLiteral("titleItem"));
    item->setFlat(true);
    item->setFixedWidth(titleItemWidth(title));
    item->setMaximumHeight(50);
    QFont font = item->font();
    font.setPixelSize(16);
    item->setFont(font);
    item->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; color: white; }"));
    return item;
}

void MyNavigationViewController::setNavigationItems(MyViewController* screen)
{
    QPushButton* menu = imageItem(QStringLiteral("z_pull_menu.png"), 24, 24, QStringLiteral("push"));
    QPushButton* shareItem = imageItem(QStringLiteral("z_share_menu.png"), 24, 24, QStringLiteral("share"));
    QPushButton* search = imageItem(QStringLiteral("z_search.png"), 24, 24, QStringLiteral("seach"));
    connect(menu, &QPushButton::clicked, this, &MyNavigationViewController::push);
    connect(shareItem, &QPushButton::clicked, this, &MyNavigationViewController::share);
    connect(search, &QPushButton::clicked, this, &MyNavigationViewController::seach);
    screen->navigationItem()->setRightItems({ menu, shareItem, search });

    StateButton* logo = makeLogoButton();
    connect(logo, &QPushButton::clicked, this, &MyNavigationViewController::logoClick);
    new LongPressRecognizer(logo, [this](LongPressRecognizer::State state) { m_busySwitch->longPress(state); });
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
    if (!searchViewFactory())
        return;
    if (QWidget* overlay = searchViewFactory()(this)) {
        overlay->setGeometry(rect());
        overlay->show();
        overlay->raise();
    }
}

void MyNavigationViewController::logoClick()
{
    NotificationCenter::defaultCenter().post(QStringLiteral("kBackToHomeViewController"));
}

void MyNavigationViewController::setSearchViewFactory(OverlayFactory factory)
{
    searchViewFactory() = std::move(factory);
}
