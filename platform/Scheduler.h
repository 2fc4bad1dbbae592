#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

// Every delay and repeating timer of the app goes through the scheduler, so
// tests can swap in a manual clock and never wait for real time.
// A timer whose context object is destroyed never fires.
class Scheduler
{
public:
    using TimerId = quint64;
    using Callback = std::function<void()>;

    virtual ~Scheduler() = default;

    static Scheduler& instance();
    // Installs `scheduler` as the app's scheduler; nullptr restores the real one.
    static void setInstance(Scheduler* scheduler);

    virtual TimerId singleShot(int ms, QObject* context, Callback callback) = 0;
    virtual TimerId repeating(int ms, QObject* context, Callback callback) = 0;
    virtual void cancel(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;
    virtual QDateTime now() const = 0;
    // Milliseconds from an arbitrary start on a clock that setting the wall
    // clock never moves: for spans, which now() may get wrong by a step. The
    // real monotonic clock unless the scheduler keeps one of its own.
    virtual qint64 monotonicMs() const;
};

// Real QTimers on the main thread's event loop.
class RealScheduler : public Scheduler
{
public:
    RealScheduler();
    ~RealScheduler() override;
    TimerId singleShot(int ms, QObject* context, Callback callback) override;
    TimerId repeating(int ms, QObject* context, Callback callback) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;
    QDateTime now() const override;

private:
    TimerId start(int ms, bool repeat, QObject* context, Callback callback);
    std::map<TimerId, QPointer<QObject>> m_timers;
    TimerId m_next = 1;
};

// A clock that moves only when told to. Timers due at the same moment fire
// in the order they were started.
class ManualClock : public Scheduler
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(9, 0), Qt::LocalTime));
    TimerId singleShot(int ms, QObject* context, Callback callback) override;
    TimerId repeating(int ms, QObject* context, Callback callback) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;
    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_now; }

    void advance(int ms);
    // Moves the wall clock alone (the user or a time sync setting it):
    // timers and monotonicMs() go on as before.
    void stepWallClock(qint64 ms) { m_wallStep += ms; }
    qint64 elapsed() const { return m_now; }
    int pendingCount() const;

private:
    struct Timer {
        qint64 due;
        int interval;
        bool repeat;
        bool hasContext;
        QPointer<QObject> context;
        Callback callback;
    };
    TimerId add(int ms, bool repeat, QObject* context, Callback callback);
    QDateTime m_start;
    qint64 m_now = 0;
    qint64 m_wallStep = 0;
    std::map<TimerId, Timer> m_timers;
    TimerId m_next = 1;
};

// Installs a manual clock for the lifetime of the guard.
class ScopedManualClock
{
public:
    ScopedManualClock() { Scheduler::setInstance(&clock); }
    ~ScopedManualClock() { Scheduler::setInstance(nullptr); }
    ManualClock clock;
};
