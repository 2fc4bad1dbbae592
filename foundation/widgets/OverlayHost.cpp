#include "foundation/widgets/OverlayHost.h"

#include "platform/WindowHost.h"

#include <QObject>
#include <QWidget>

namespace OverlayHost
{
QWidget* hostFor(const QWidget* owner)
{
    if (!owner)
        return WindowHost::keyWindow();
    QWidget* window = owner->window();
    // A screen not yet put in the window is a window of its own, of no size
    // that means anything: the app window stands in for it.
    if (window == owner && !owner->isVisible()) {
        if (QWidget* key = WindowHost::keyWindow())
            return key;
    }
    return window;
}

void bindToOwner(QWidget* overlay, QObject* owner)
{
    if (!owner)
        return;
    QObject::connect(owner, &QObject::destroyed, overlay, [overlay] { delete overlay; });
}

void putOnTop(QWidget* overlay, QWidget* host)
{
    if (!host)
        return;
    if (overlay->parentWidget() != host)
        overlay->setParent(host);
    overlay->raise();
    overlay->show();
}

void takeOff(QWidget* overlay)
{
    overlay->hide();
    if (overlay->parentWidget())
        overlay->setParent(nullptr);
}

int screenHeight(const QWidget* host)
{
    return host && host->height() > 0 ? host->height() : 568;
}

int screenWidth(const QWidget* host)
{
    return host && host->width() > 0 ? host->width() : 320;
}
} // namespace OverlayHost
