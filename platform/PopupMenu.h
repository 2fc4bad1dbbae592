#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

// One item of a pop-up menu: a title, an optional image and the action run
// with the chosen item.
struct PopupMenuItem {
    QString title;
    QIcon image;
    std::function<void(const PopupMenuItem& item)> action;
};

// The pop-up menu anchored to a rectangle of a view, drawn inside the view's
// window just under the rectangle and never past the window's edges. A tap
// outside it closes it; choosing an item closes it and runs the item's
// action. It opens without blocking.
namespace PopupMenu
{
inline constexpr int kFontPixels = 16;
inline constexpr int kIconPixels = 30;
inline constexpr int kEdgeMargin = 6;

QMenu* showMenuInView(QWidget* view, const QRect& fromRect, const QList<PopupMenuItem>& items);
// The menu open now, or null.
QMenu* openMenu();
} // namespace PopupMenu
