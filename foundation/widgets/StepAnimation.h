#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

// A property animation driven by the app's scheduler: `step` gets the progress
// (0..1) on every frame and exactly 1 at the end, then `done` runs. A zero
// duration completes at once. Frames stop when the context object goes.
class StepAnimation
{
public:
    using Step = std::function<void(qreal progress)>;
    using Done = std::function<void()>;

    static constexpr int kFrameMs = 16;

    void start(QObject* context, int durationMs, Step step, Done done = {});
    // Stops without running the last step or `done`.
    void stop();
    bool isRunning() const { return m_running; }

private:
    void frame(QObject* context, quint64 generation);

    // Each frame schedules the next one and checks the generation, so a stopped
    // animation needs no timer id (which a scheduler swapped in by a test could reuse).
    quint64 m_generation = 0;
    bool m_running = false;
    QDateTime m_started;
    int m_duration = 0;
    Step m_step;
    Done m_done;
};
