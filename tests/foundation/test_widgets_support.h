/*
 * Gives widget tests a shown window 320 wide holding a screen widget of the same size, a manual
 * clock, and helpers that send mouse, wheel and key events straight to a widget. advance moves the
 * clock and then processes events, so timed fades and slides move only when a test asks.
 * makeWindow can be called again to swap in a window of another height. TearDown destroys the
 * window and every widget on it.
 */
#pragma once

#include "platform/Scheduler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A shown app window of the given height with a "screen" inside it, and a
// manual clock for fades and slides.
class WidgetTest : public ::testing::Test
{
protected:
    void makeWindow(int height)
    {
        // Clearing screen first means it never points into the old window, which is destroyed when
        // the next line replaces it.
        screen = nullptr;
        window = std::make_unique<QWidget>();
        window->setFixedSize(320, height);
        screen = new QWidget(window.get());
        screen->setGeometry(window->rect());
        window->show();
        QCoreApplication::processEvents();
    }
    void SetUp() override { makeWindow(568); }
    void TearDown() override { window.reset(); }

    void advance(int ms)
    {
        clock.clock.advance(ms);
        QCoreApplication::processEvents();
    }

    template <class T> QList<T*> onWindow() const { return window->findChildren<T*>(); }

    ScopedManualClock clock;
    std::unique_ptr<QWidget> window;
    QWidget* screen = nullptr; // owned by the window
};

inline void sendMouse(QWidget* target, QEvent::Type type, QPoint pos)
{
    // A release reports no buttons held, while a press or a move reports the left button held, as
    // a real drag does.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void tap(QWidget* target, QPoint pos)
{
    sendMouse(target, QEvent::MouseButtonPress, pos);
    sendMouse(target, QEvent::MouseButtonRelease, pos);
}

// A finger put down at `from` and moved to `to` in small steps, then lifted.
inline void drag(QWidget* target, QPoint from, QPoint to)
{
    sendMouse(target, QEvent::MouseButtonPress, from);
    // Eight even steps send a series of moves rather than one jump; for example, a drag of 16
    // points moves 2 points per step.
    for (int i = 1; i <= 8; ++i)
        sendMouse(target, QEvent::MouseMove, from + (to - from) * i / 8);
    sendMouse(target, QEvent::MouseButtonRelease, to);
}

inline void turnWheel(QWidget* target, int notches)
{
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    // Each notch is 120 angle units, and the sign of notches sets the direction.
    QWheelEvent event(pos, QPointF(target->mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, 120 * notches),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

inline void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        // Only key presses are sent, each carrying the character as its text, with no key code and
        // no release.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}
