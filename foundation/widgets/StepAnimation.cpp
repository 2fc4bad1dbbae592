/*
 * Runs a timed progress callback in frames of at most kFrameMs on the app scheduler, ending with
 * an exact step of 1 and then `done`. A generation counter, bumped by stop and by completion,
 * makes every still-queued frame of an older run return at once.
 */
#include "foundation/widgets/StepAnimation.h"

#include "platform/Scheduler.h"

#include <algorithm>

void StepAnimation::start(QObject* context, int durationMs, Step step, Done done)
{
    stop();
    if (durationMs <= 0) {
        step(1.0);
        if (done)
            done();
        return;
    }
    m_running = true;
    m_started = Scheduler::instance().now();
    m_duration = durationMs;
    m_step = std::move(step);
    m_done = std::move(done);
    const quint64 generation = m_generation;
    Scheduler::instance().singleShot(
        std::min(kFrameMs, durationMs), context, [this, context, generation] { frame(context, generation); });
}

void StepAnimation::frame(QObject* context, quint64 generation)
{
    if (generation != m_generation)
        return;
    const qint64 elapsed = m_started.msecsTo(Scheduler::instance().now());
    if (elapsed >= m_duration) {
        m_running = false;
        ++m_generation;
        // Taken out first: `done` may start the next animation.
        Step step = std::move(m_step);
        Done done = std::move(m_done);
        step(1.0);
        if (done)
            done();
        return;
    }
    m_step(qreal(elapsed) / m_duration);
    // With ideal timing, a 40 ms run steps at 16 ms (0.4) and 32 ms (0.8), then waits 8 ms to land
    // exactly on the end.
    const int next = int(std::min<qint64>(kFrameMs, m_duration - elapsed));
    Scheduler::instance().singleShot(next, context, [this, context, generation] { frame(context, generation); });
}

void StepAnimation::stop()
{
    ++m_generation;
    m_running = false;
    m_step = {};
    m_done = {};
}
