/*
 * Builds the home page as a three-tab strip: the grab list goes in at load, while the task and
 * message lists are made the first time their tab is chosen, and on that first choice a
 * notification asks them to load. Each tab owns a plain page widget with an empty layout, made in
 * viewDidLoad, and place() puts a screen into it. A "kPushMessage" notification opens that
 * message's details on this page's navigation stack.
 */
#include "app/ZTCenterViewController.h"

#include "foundation/util/StretchableImage.h"
#include "messages/ZTMYNotiTableViewController.h"
#include "messages/ZTNotiDetailsViewController.h"
#include "orders/ZTGrabTableViewController.h"
#include "orders/ZTTaskTableViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"

#include <QVBoxLayout>

namespace
{
// Posts a notification by name alone, with no payload.
void post(const char* name)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}
} // namespace

ZTCenterViewController::ZTCenterViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("ZTCenterViewController"));
}

void ZTCenterViewController::viewDidLoad()
{
    // Counters start at 1, so only the first choice of tab 1 or tab 2 after load sends that tab's
    // request.
    m_numTwo = 1;
    m_numThree = 1;

    m_slideSwitchView = new SUNSlideSwitchView(this);
    m_slideSwitchView->setObjectName(QStringLiteral("slideSwitchView"));
    m_slideSwitchView->setSlideSwitchViewDelegate(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slideSwitchView);

    m_slideSwitchView->setTabItemNormalColor(Qt::black);
    m_slideSwitchView->setTabItemSelectedColor(QColor::fromRgbF(0.31, 0.56, 0.76));
    m_slideSwitchView->setShadowImage(resizedImage(QStringLiteral("01bg.png"), 59, 0));

    // The strip takes its titles from the pages, which hold their lists once made.
    const QString titles[3] = { QStringLiteral("抢单"), QStringLiteral("我的任务"), QStringLiteral("我的消息") };
    // Every page gets its empty, margin-free layout now, because place() adds to it later; pages 1
    // and 2 stay empty until vc2() or vc3() runs.
    for (int i = 0; i < 3; ++i) {
        m_pages[i] = new QWidget;
        m_pages[i]->setWindowTitle(titles[i]);
        auto* pageLayout = new QVBoxLayout(m_pages[i]);
        pageLayout->setContentsMargins(0, 0, 0, 0);
    }
    m_vc1 = place(0, new ZTGrabTableViewController, QStringLiteral("抢单"));

    // Called once the pages exist; before the loop, viewOfTab returned null for every tab.
    m_slideSwitchView->buildUI();

    NotificationCenter::defaultCenter().setObserver(
        this, QStringLiteral("kPushMessage"), [this](const QVariant& message) { pushControllerMessage(message); });
}

int ZTCenterViewController::numberOfTab(SUNSlideSwitchView*)
{
    return 3;
}

QWidget* ZTCenterViewController::viewOfTab(SUNSlideSwitchView*, int number)
{
    // An out-of-range tab gives null, and so does any tab before viewDidLoad has made the pages.
    return number >= 0 && number < 3 ? m_pages[number] : nullptr;
}

MyViewController* ZTCenterViewController::place(int tab, MyViewController* screen, const QString& title)
{
    screen->setTitleStr(title);
    screen->setWindowTitle(title);
    // Relies on the layout from viewDidLoad, so place() must not run before it.
    m_pages[tab]->layout()->addWidget(screen);
    return screen;
}

MyViewController* ZTCenterViewController::vc2()
{
    // Before viewDidLoad the page is null, so this returns null instead of failing; afterwards the
    // list is made once and then reused.
    if (!m_vc2 && m_pages[1])
        m_vc2 = place(1, new ZTTaskTableViewController, QStringLiteral("我的任务"));
    return m_vc2;
}

MyViewController* ZTCenterViewController::vc3()
{
    if (!m_vc3 && m_pages[2])
        m_vc3 = place(2, new ZTMYNotiTableViewController, QStringLiteral("我的消息"));
    return m_vc3;
}

void ZTCenterViewController::didselectTab(SUNSlideSwitchView*, int number)
{
    // Example: the first choice of tab 1 makes the task list, posts "kTaskRequest" and raises the
    // counter to 2, so later choices post nothing but "kNotiRemoveBackView"; tab 2 works the same
    // way but never posts "kNotiRemoveBackView".
    switch (number) {
    case 0:
        post("kNotiRemoveBackView");
        break;
    case 1:
        // Making the list comes before the request, so it exists when "kTaskRequest" is posted.
        vc2();
        if (m_numTwo == 1)
            post("kTaskRequest");
        ++m_numTwo;
        post("kNotiRemoveBackView");
        break;
    case 2:
        vc3();
        if (m_numThree == 1)
            post("kNotiRequest");
        ++m_numThree;
        break;
    default:
        break;
    }
}

void ZTCenterViewController::pushControllerMessage(const QVariant& message)
{
    NavigationController* navigation = navigationController();
    // Without a navigation controller the message is dropped.
    if (!navigation)
        return;
    // If the variant does not hold a MessageModel, value() gives a default-constructed one.
    auto* details = new ZTNotiDetailsViewController(message.value<MessageModel>());
    details->setTitleStr(QStringLiteral("我的消息"));
    navigation->pushViewController(details);
}
