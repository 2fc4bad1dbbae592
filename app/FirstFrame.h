#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

class QWidget;

// Start-up work that the first screen does not show. While a launch holds
// the window's first frame, such steps queue up in the order given and
// start once that frame is on screen, one per turn of the event loop, so
// that input and the first screen's own replies come in between; when no
// frame is held a step runs at once.
class FirstFrame : public QObject
{
    Q_OBJECT
public:
    // A window that is never exposed never paints: the steps start anyway
    // after this long.
    static constexpr int kLongestWaitMs = 2000;

    static FirstFrame& instance();

    // Holds the steps until `window` has painted; a hold of an earlier
    // launch is dropped with its steps.
    void hold(QWidget* window);
    // Whether steps wait: the frame is held or earlier steps have yet to run.
    bool isWaiting() const { return m_held || !m_steps.empty(); }
    // Runs `step` once the held frame is on screen, after the steps queued
    // before it, unless `context` (not null) is gone by then.
    void whenShown(QObject* context, std::function<void()> step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstFrame() = default;
    void release();
    void runNext();
    void reset();

    struct Step {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    std::deque<Step> m_steps;
    QPointer<QWidget> m_window;
    // The context of this hold's timers: replaced with the hold, which
    // silences them.
    std::unique_ptr<QObject> m_timers;
    quint64 m_launch = 0;
    bool m_held = false;
    bool m_painted = false;
};
