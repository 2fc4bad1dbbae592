/*
 * Keeps one process-wide handler that swaps the window's root, guarded by a QPointer to its owner.
 * Setting replaces any earlier registration; clearing takes effect only for the owner that set it.
 */
#include "frame/RootSwitch.h"

#include <QPointer>

namespace
{
struct Registration {
    QPointer<QObject> owner;
    RootSwitch::Handler handler;
};

Registration& registration()
{
    static Registration r;
    return r;
}
} // namespace

void RootSwitch::setHandler(QObject* owner, Handler handler)
{
    registration() = { owner, std::move(handler) };
}

void RootSwitch::clearHandler(QObject* owner)
{
    if (registration().owner == owner)
        registration() = {};
}

QObject* RootSwitch::owner()
{
    return registration().owner.data();
}

void RootSwitch::showStoryboardWithLogonState(bool logonState)
{
    const Registration& r = registration();
    if (r.owner && r.handler)
        r.handler(logonState);
}
