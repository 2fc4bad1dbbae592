#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;

// A long press on a button: Began once the press has been held for
// kMinimumPressMs, Changed on each movement after that, Ended on release.
// A press that became a long press does not also click the button.
class LongPressRecognizer : public QObject
{
    Q_OBJECT
public:
    enum class State { Began, Changed, Ended };
    using Handler = std::function<void(State state)>;
    static constexpr int kMinimumPressMs = 500;

    LongPressRecognizer(QAbstractButton* button, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Held as a plain QObject: the filter also sees events while the button
    // is being destroyed, when it is no longer a QAbstractButton.
    QPointer<QObject> m_button;
    Handler m_handler;
    Scheduler::TimerId m_timer = 0;
    bool m_active = false;
};
