/*
 * Two schedulers behind one access point: instance() returns an installed scheduler or a lazily
 * built RealScheduler. RealScheduler gives each timer its own QTimer, keyed by id, and erases the
 * entry when the timer ends, is cancelled or loses its context, so isActive() is just map
 * membership. ManualClock keeps plain records on a millisecond counter that only advance() moves.
 * It fires them in due order and drops those whose context is gone.
 */
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <limits>

namespace
{
Scheduler* g_installedScheduler = nullptr;
}

Scheduler& Scheduler::instance()
{
    if (g_installedScheduler)
        return *g_installedScheduler;
    static RealScheduler real;
    return real;
}

void Scheduler::setInstance(Scheduler* scheduler)
{
    // The installed scheduler is not owned; the caller keeps it alive until it resets this to
    // nullptr, as ScopedManualClock does.
    g_installedScheduler = scheduler;
}

qint64 Scheduler::monotonicMs() const
{
    // The clock starts on the first call, so times count from that call.
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

RealScheduler::RealScheduler() = default;

RealScheduler::~RealScheduler()
{
    // Deleting through a QPointer whose timer is already gone deletes null, which does nothing.
    for (auto& [id, timer] : m_timers)
        delete timer.data();
}

Scheduler::TimerId RealScheduler::start(int ms, bool repeat, QObject* context, Callback callback)
{
    auto* timer = new QTimer;
    timer->setSingleShot(!repeat);
    // Negative delays become 0.
    timer->setInterval(std::max(0, ms));
    timer->setTimerType(Qt::PreciseTimer);
    const TimerId id = m_next++;
    m_timers.emplace(id, timer);
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    // The timer is the connection's context, so the slot goes away with the timer.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, hasContext, guard, callback] {
        // The context is checked again at firing time, besides the destroyed connection below.
        if (hasContext && guard.isNull()) {
            cancel(id);
            return;
        }
        // A single-shot entry is removed before its callback runs, so isActive() is already false
        // inside it.
        if (!repeat)
            cancel(id);
        callback();
    });
    if (context)
        QObject::connect(context, &QObject::destroyed, timer, [this, id] { cancel(id); });
    timer->start();
    return id;
}

Scheduler::TimerId RealScheduler::singleShot(int ms, QObject* context, Callback callback)
{
    return start(ms, false, context, std::move(callback));
}

Scheduler::TimerId RealScheduler::repeating(int ms, QObject* context, Callback callback)
{
    return start(ms, true, context, std::move(callback));
}

void RealScheduler::cancel(TimerId id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    if (QTimer* timer = qobject_cast<QTimer*>(it->second.data())) {
        timer->stop();
        // deleteLater, since cancel() can run inside this timer's own timeout slot.
        timer->deleteLater();
    }
    m_timers.erase(it);
}

bool RealScheduler::isActive(TimerId id) const
{
    return m_timers.count(id) != 0;
}

QDateTime RealScheduler::now() const
{
    return QDateTime::currentDateTime();
}

ManualClock::ManualClock(QDateTime start)
    : m_start(std::move(start))
{
}

Scheduler::TimerId ManualClock::add(int ms, bool repeat, QObject* context, Callback callback)
{
    const TimerId id = m_next++;
    const int interval = std::max(0, ms);
    m_timers.emplace(
        id, Timer { m_now + interval, interval, repeat, context != nullptr, context, std::move(callback) });
    return id;
}

Scheduler::TimerId ManualClock::singleShot(int ms, QObject* context, Callback callback)
{
    return add(ms, false, context, std::move(callback));
}

Scheduler::TimerId ManualClock::repeating(int ms, QObject* context, Callback callback)
{
    return add(ms, true, context, std::move(callback));
}

void ManualClock::cancel(TimerId id)
{
    m_timers.erase(id);
}

bool ManualClock::isActive(TimerId id) const
{
    const auto it = m_timers.find(id);
    // A timer whose context died stays in the map until advance() reaches it, but it already
    // counts as inactive.
    return it != m_timers.end() && !(it->second.hasContext && it->second.context.isNull());
}

QDateTime ManualClock::now() const
{
    return m_start.addMSecs(m_now + m_wallStep);
}

int ManualClock::pendingCount() const
{
    int n = 0;
    for (const auto& [id, t] : m_timers)
        n += (t.hasContext && t.context.isNull()) ? 0 : 1;
    return n;
}

void ManualClock::advance(int ms)
{
    const qint64 target = m_now + std::max(0, ms);
    for (;;) {
        // The earliest due timer; ties go to the one started first.
        TimerId nextId = 0;
        // std::map walks ids in ascending order and the strict < keeps the first match, so the
        // lower, earlier id wins ties; ids start at 1, so 0 means none.
        qint64 nextDue = std::numeric_limits<qint64>::max();
        for (const auto& [id, t] : m_timers) {
            if (t.due < nextDue) {
                nextDue = t.due;
                nextId = id;
            }
        }
        if (nextId == 0 || nextDue > target)
            break;
        // max() keeps m_now from moving back when an overdue timer fires.
        m_now = std::max(m_now, nextDue);
        auto it = m_timers.find(nextId);
        Timer& t = it->second;
        if (t.hasContext && t.context.isNull()) {
            m_timers.erase(it);
            continue;
        }
        // The callback is copied because it may cancel or add timers, and erase() would destroy t.
        Callback callback = t.callback;
        if (t.repeat)
            t.due = m_now + std::max(1, t.interval);
        else
            m_timers.erase(it);
        callback();
        // Let queued work (deleteLater, queued calls) settle between ticks.
        QCoreApplication::sendPostedEvents();
    }
    // The clock lands on the target even when no timer fired.
    m_now = target;
}
