#pragma once

#include "frame/SUNSlideSwitchView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>

// A finger drag of `dx` points over a tab strip's paging content (or over
// `on`, a widget on one of its pages), in steps, then lifted. The finger
// stays where it is on the screen while the content moves under it.
inline void swipeStrip(SUNSlideSwitchView* strip, int dx, QWidget* on = nullptr)
{
    QWidget* target = on ? on : strip->rootScrollView()->viewport();
    const QPoint start(160, 100);
    const QPoint origin = target->mapToGlobal(QPoint(0, 0));
    auto send = [target, origin](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(origin + at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, start + QPoint(dx * i / steps, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
}
