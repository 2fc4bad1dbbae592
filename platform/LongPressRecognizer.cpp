/*
 * Watches one button's mouse events. A left press starts a Scheduler timer; if the press is still
 * held when the timer fires, the button is released visually and the handler gets Began. After
 * that, moves report Changed and the release reports Ended, and both events are consumed, so the
 * button never sees that release and does not click. A release before the timer fires cancels it
 * and leaves the click to the button.
 */
#include "platform/LongPressRecognizer.h"

#include <QAbstractButton>
#include <QMouseEvent>

LongPressRecognizer::LongPressRecognizer(QAbstractButton* button, Handler handler)
    : QObject(button)
    , m_button(button)
    , m_handler(std::move(handler))
{
    button->installEventFilter(this);
}

bool LongPressRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_button)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_active = false;
            // Cancels any timer left from an earlier press, so at most one is pending.
            Scheduler::instance().cancel(m_timer);
            m_timer = Scheduler::instance().singleShot(kMinimumPressMs, this, [this] {
                m_timer = 0;
                m_active = true;
                if (auto* button = qobject_cast<QAbstractButton*>(m_button.data()))
                    button->setDown(false);
                m_handler(State::Began);
            });
        }
        // The press always goes on to the button, which can still click on a short press.
        return false;
    case QEvent::MouseMove:
        if (m_active) {
            m_handler(State::Changed);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        Scheduler::instance().cancel(m_timer);
        m_timer = 0;
        if (m_active) {
            m_active = false;
            m_handler(State::Ended);
            return true;
        }
        return false;
    default:
        return false;
    }
}
