/*
 * Keeps a stack of screens in two stacked widgets kept in step, one for content and one for bar
 * rows: push adds a screen's widget and its item row together, and takeOff removes both. m_stack
 * holds guarded pointers, so viewControllers skips destroyed screens, and the top and root are
 * read from that filtered list. showTop selects the top screen in both stacks, emits
 * willShowViewController, and calls viewWillAppear only when the controller is visible; showEvent
 * makes that call once the controller is shown.
 */
#include "platform/NavigationController.h"

#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

NavigationController::NavigationController(ViewController* root, QWidget* parent)
    : QWidget(parent)
    , m_bar(new QWidget(this))
    , m_barStack(new QStackedWidget(m_bar))
    , m_content(new QStackedWidget(this))
{
    m_bar->setObjectName(QStringLiteral("navigationBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setFixedHeight(kBarHeight);
    auto* barLayout = new QVBoxLayout(m_bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(m_barStack);
    m_content->setObjectName(QStringLiteral("navigationContent"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_content, 1);

    // The root goes in without animation, and it gets no back button because the stack then holds
    // one screen.
    if (root)
        pushViewController(root, false);
}

NavigationController::~NavigationController() = default;

QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> out;
    for (const auto& screen : m_stack)
        if (screen)
            out << screen.data();
    return out;
}

ViewController* NavigationController::topViewController() const
{
    const auto screens = viewControllers();
    return screens.isEmpty() ? nullptr : screens.last();
}

ViewController* NavigationController::rootViewController() const
{
    const auto screens = viewControllers();
    return screens.isEmpty() ? nullptr : screens.first();
}

void NavigationController::addBackButtonIfNeeded(ViewController* screen)
{
    // A back button needs a screen to go back to, and it never replaces left items the screen
    // placed itself.
    if (m_stack.size() < 2 || screen->navigationItem()->hasLeftItems())
        return;
    auto* back = new QPushButton(QStringLiteral("‹ 返回"));
    back->setObjectName(QStringLiteral("backButton"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] { popViewController(); });
    screen->navigationItem()->setLeftItems({ back });
}

void NavigationController::pushViewController(ViewController* screen, bool animated)
{
    // Null and a screen already on the stack are ignored, so pushing the same screen twice does
    // nothing.
    if (!screen || m_stack.contains(screen))
        return;
    screen->m_navigation = this;
    screen->loadViewIfNeeded();
    // Appended before addBackButtonIfNeeded, whose size check counts this screen: a second screen
    // sees a size of 2 and gets the button.
    m_stack << screen;
    addBackButtonIfNeeded(screen);
    m_content->addWidget(screen);
    m_barStack->addWidget(screen->navigationItem()->row());
    showTop(animated);
}

ViewController* NavigationController::popViewController(bool animated)
{
    const auto screens = viewControllers();
    // With one screen left, nothing is popped and null is returned, so the root stays.
    if (screens.size() < 2)
        return nullptr;
    ViewController* top = screens.last();
    takeOff(top);
    showTop(animated);
    return top;
}

void NavigationController::popToViewControllerAtIndex(int index, bool animated)
{
    if (index < 0 || index >= viewControllers().size())
        return;
    // The filtered list is read again on each pass. With four screens and index 1, two screens are
    // taken off and two remain.
    while (viewControllers().size() > index + 1)
        takeOff(viewControllers().last());
    showTop(animated);
}

void NavigationController::takeOff(ViewController* screen)
{
    m_stack.removeAll(screen);
    m_content->removeWidget(screen);
    m_barStack->removeWidget(screen->navigationItem()->row());
    screen->hide();
    screen->m_navigation = nullptr;
    // Deleted later, not now, because the pop may be running inside the click handler of the back
    // button on this screen's row.
    screen->deleteLater();
}

void NavigationController::popToRootViewController(bool animated)
{
    popToViewControllerAtIndex(0, animated);
}

void NavigationController::showTop(bool animated)
{
    ViewController* top = topViewController();
    if (!top)
        return;
    m_content->setCurrentWidget(top);
    m_barStack->setCurrentWidget(top->navigationItem()->row());
    // Listeners may place new bar items here, so the row is selected again after the signal.
    Q_EMIT willShowViewController(top, animated);
    // Items placed by a listener may have replaced the row's widgets.
    m_barStack->setCurrentWidget(top->navigationItem()->row());
    // While hidden, viewWillAppear waits for showEvent.
    if (isVisible())
        top->viewWillAppear();
}

void NavigationController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events from the window system, such as restoring a minimized window, do not notify the
    // top screen again.
    if (event->spontaneous())
        return;
    if (ViewController* top = topViewController())
        top->viewWillAppear();
}
