/*
 * Shows one pop-up menu at a time inside a view's window, on a backdrop widget that covers the
 * window. The menu is tracked in a guarded static, so a new menu closes the previous one and
 * openMenu can report it. The menu is a child of the backdrop, so deleting the backdrop when the
 * menu hides deletes the menu too.
 */
#include "platform/PopupMenu.h"

#include "platform/WindowHost.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace
{
QPointer<QMenu>& current()
{
    static QPointer<QMenu> menu;
    return menu;
}

// Covers the window while the menu shows: a tap on it closes the menu.
class MenuBackdrop : public QWidget
{
public:
    explicit MenuBackdrop(QWidget* host)
        : QWidget(host)
    {
        setObjectName(QStringLiteral("popupMenuBackdrop"));
        WindowHost::coverWindow(this, host);
    }
    QPointer<QMenu> menu;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The press is accepted so it stops at the backdrop; the tap only closes the menu.
        event->accept();
        if (menu)
            menu->close();
    }
};
} // namespace

namespace PopupMenu
{

QMenu* showMenuInView(QWidget* view, const QRect& fromRect, const QList<PopupMenuItem>& items)
{
    if (!view)
        return nullptr;
    if (current())
        current()->close();
    QWidget* host = view->window();
    auto* backdrop = new MenuBackdrop(host);
    auto* menu = new QMenu(backdrop);
    // As a plain child widget the menu is drawn inside the backdrop instead of as its own pop-up
    // window, which is why its geometry below is in host coordinates.
    menu->setWindowFlags(Qt::Widget);
    menu->setObjectName(QStringLiteral("popupMenu"));
    backdrop->menu = menu;
    menu->setStyleSheet(QStringLiteral("QMenu { background: white; border: 1px solid #C8C7CC; border-radius: 6px;"
                                       " padding: 4px 0px; font-size: %1px; }"
                                       " QMenu::item { padding: 10px 18px 10px 10px; color: #333333; }"
                                       " QMenu::item:selected { background: #E3EEF9; }"
                                       " QMenu::icon { padding-left: 10px; }")
                            .arg(kFontPixels));
    for (const PopupMenuItem& item : items) {
        QAction* action = menu->addAction(item.image, item.title);
        // The item is captured by value, so the action gets a copy that outlives the items list;
        // the menu closes before the action runs.
        QObject::connect(action, &QAction::triggered, menu, [menu, item] {
            menu->close();
            if (item.action)
                item.action(item);
        });
    }
    // Whatever closes the menu takes the backdrop with it. The window's
    // minimising hides the menu too, yet leaves it visible: it is still open.
    QObject::connect(menu, &QMenu::aboutToHide, backdrop, [backdrop, menu] {
        if (menu->isVisible())
            return;
        backdrop->hide();
        backdrop->deleteLater();
    });
    current() = menu;

    menu->adjustSize();
    const QSize size = menu->sizeHint();
    const QRect anchor(view->mapTo(host, fromRect.topLeft()), fromRect.size());
    const int maxX = std::max(kEdgeMargin, host->width() - size.width() - kEdgeMargin);
    // Centred under the anchor, then kept kEdgeMargin from both sides. Example: host 400 wide,
    // menu 200 wide, anchor centre x 390: clamp(290, 6, 194) gives 194. The width set below is cut
    // to the host width minus both margins, and y is pushed up so the menu's bottom stays inside
    // the window.
    const int x = std::clamp(anchor.center().x() - size.width() / 2, kEdgeMargin, maxX);
    const int y = std::clamp(anchor.bottom() + 1, 0, std::max(0, host->height() - size.height()));
    menu->setGeometry(x, y, std::min(size.width(), host->width() - 2 * kEdgeMargin), size.height());
    backdrop->show();
    menu->show();
    WindowHost::raiseOverlay(backdrop);
    return menu;
}

QMenu* openMenu()
{
    return current();
}

} // namespace PopupMenu
