#include "platform/PopupMenu.h"

#include <QMenu>
#include <QWidget>

namespace
{
QPointer<QMenu>& current()
{
    static QPointer<QMenu> menu;
    return menu;
}
} // namespace

namespace PopupMenu
{

QMenu* showMenuInView(QWidget* view, const QRect& fromRect, const QList<PopupMenuItem>& items)
{
    if (!view)
        return nullptr;
    if (current())
        current()->close();
    auto* menu = new QMenu(view);
    menu->setObjectName(QStringLiteral("popupMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PopupMenuItem& item : items) {
        QAction* action = menu->addAction(item.image, item.title);
        QObject::connect(action, &QAction::triggered, menu, [item] {
            if (item.action)
                item.action(item);
        });
    }
    current() = menu;
    const QPoint anchor(fromRect.center().x(), fromRect.bottom());
    menu->popup(view->mapToGlobal(anchor));
    return menu;
}

QMenu* openMenu()
{
    return current();
}

} // namespace PopupMenu
