#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>

// Short messages in a bubble that goes by itself, shown one after another
// above everything in the window. A text equal to the one showing or one
// waiting is not queued again, and at most kMaxQueued wait: a burst of
// failures does not keep the screen busy long after it has passed. A text
// longer than a bubble holds is cut to its start as it is asked for, so the
// bubble, the queue and the history never hold more.
class ToastCenter : public QObject
{
    Q_OBJECT
public:
    static ToastCenter& instance();
    static constexpr int kDurationMs = 2000;
    static constexpr int kMaxQueued = 3;
    // What a bubble holds: lines of its text width (280 points less the
    // padding) at 14 pixels a character, and the bubble still in the window.
    static constexpr int kMaxLines = 6;
    static constexpr int kCharsPerLine = 18;
    static constexpr int kMaxHistory = 100;

    void showToast(const QString& text);

    QString current() const { return m_current; }
    int queued() const { return int(m_queue.size()); }
    QStringList queue() const { return m_queue; }
    // Every text asked for since the last clearHistory(), oldest first, also
    // those not queued again; each as the bubble shows it, the newest
    // kMaxHistory of them (nothing clears it in the app).
    QStringList history() const { return m_history; }
    void clearHistory();

    // The bubble while one shows (for tests), else null.
    QLabel* bubble() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToastCenter() = default;
    void showNext();

    QQueue<QString> m_queue;
    QString m_current;
    bool m_showing = false;
    quint64 m_generation = 0;
    QStringList m_history;
    QPointer<QLabel> m_label;
};
