#include "platform/WindowHost.h"

#include <QApplication>
#include <QWidget>

namespace WindowHost
{
QWidget* keyWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isWindow() && !w->windowFlags().testFlag(Qt::ToolTip) && !w->inherits("QMenu"))
            return w;
    }
    return nullptr;
}
} // namespace WindowHost
