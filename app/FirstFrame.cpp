/*
 * Defers start-up steps until a window's first paint. hold installs an event filter and a fallback
 * timer; the first Paint schedules release for the next turn, and release starts runNext, which
 * runs one step per turn. Every timer is parented to m_timers, which reset replaces, so no timer
 * from an earlier hold fires into a later one.
 */
#include "app/FirstFrame.h"

#include "platform/Scheduler.h"

#include <QEvent>
#include <QWidget>

FirstFrame& FirstFrame::instance()
{
    // Allocated once and never deleted, so it outlives every window and delegate.
    static FirstFrame* frame = new FirstFrame;
    return *frame;
}

void FirstFrame::reset()
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = nullptr;
    m_steps.clear();
    m_timers = std::make_unique<QObject>();
    m_held = false;
    m_painted = false;
}

void FirstFrame::hold(QWidget* window)
{
    reset();
    if (!window)
        return;
    m_window = window;
    m_held = true;
    window->installEventFilter(this);
    // A window gone before its first paint takes its launch's steps along.
    const quint64 launch = ++m_launch;
    // The launch number keeps a window from an earlier hold, destroyed later, from resetting a
    // newer hold.
    connect(window, &QObject::destroyed, this, [this, launch] {
        if (launch == m_launch)
            reset();
    });
    Scheduler::instance().singleShot(kLongestWaitMs, m_timers.get(), [this] { release(); });
}

bool FirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first paint of the held window counts; later paints change nothing.
    if (watched == m_window && event->type() == QEvent::Paint && m_held && !m_painted) {
        m_painted = true;
        // On the next turn: the paint pass puts the frame on screen first.
        Scheduler::instance().singleShot(0, m_timers.get(), [this] { release(); });
    }
    return false;
}

void FirstFrame::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_window)
        m_window->removeEventFilter(this);
    runNext();
}

void FirstFrame::whenShown(QObject* context, std::function<void()> step)
{
    if (!isWaiting()) {
        step();
        return;
    }
    m_steps.push_back({ context, std::move(step) });
}

void FirstFrame::runNext()
{
    if (m_steps.empty())
        return;
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    // A step whose context is gone is dropped, and the steps after it still follow, one per turn.
    if (step.context)
        step.run();
    if (!m_steps.empty())
        Scheduler::instance().singleShot(0, m_timers.get(), [this] { runNext(); });
}
