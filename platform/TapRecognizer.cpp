/*
 * Turns a left press followed by a left release inside the watched view into one handler call. The
 * recognizer is a child of the view and filters only that view's events. It swallows the left
 * press, and swallows the release only when it counts as a tap.
 */
#include "platform/TapRecognizer.h"

#include <QMouseEvent>
#include <QWidget>

TapRecognizer* TapRecognizer::install(QWidget* view, Handler handler)
{
    return new TapRecognizer(view, std::move(handler));
}

TapRecognizer::TapRecognizer(QWidget* view, Handler handler)
    : QObject(view)
    , m_view(view)
    , m_handler(std::move(handler))
{
    view->installEventFilter(this);
}

bool TapRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return m_pressed;
    case QEvent::MouseButtonRelease: {
        // A release outside the view's rect, or one with no left press before it, clears the press
        // and calls nothing.
        const bool tapped = m_pressed && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && m_view->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        m_pressed = false;
        if (tapped && m_handler)
            m_handler();
        return tapped;
    }
    default:
        return false;
    }
}
