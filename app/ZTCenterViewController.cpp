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

    m_vc1 = new ZTGrabTableViewController;
    m_vc1->setTitleStr(QStringLiteral("抢单"));
    m_vc1->setWindowTitle(QStringLiteral("抢单"));
    m_vc2 = new ZTTaskTableViewController;
    m_vc2->setTitleStr(QStringLiteral("我的任务"));
    m_vc2->setWindowTitle(QStringLiteral("我的任务"));
    m_vc3 = new ZTMYNotiTableViewController;
    m_vc3->setTitleStr(QStringLiteral("我的消息"));
    m_vc3->setWindowTitle(QStringLiteral("我的消息"));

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
    switch (number) {
    case 0:
        return m_vc1;
    case 1:
        return m_vc2;
    case 2:
        return m_vc3;
    default:
        return nullptr;
    }
}

void ZTCenterViewController::didselectTab(SUNSlideSwitchView*, int number)
{
    switch (number) {
    case 0:
        post("kNotiRemoveBackView");
        break;
    case 1:
        if (m_numTwo == 1)
            post("kTaskRequest");
        ++m_numTwo;
        post("kNotiRemoveBackView");
        break;
    case 2:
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
    if (!navigation)
        return;
    auto* details = new ZTNotiDetailsViewController(message.value<MessageModel>());
    details->setTitleStr(QStringLiteral("我的消息"));
    navigation->pushViewController(details);
}
