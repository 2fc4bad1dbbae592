#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>

// Short messages in a bubble that goes by itself, shown one after another
// above everything in the window. A text equal to the one showing or one
// waiting is not queued again, and at most kMaxQueued wait: a burst of
// failures does not keep the screen busy long after it has passed.
class ToastCenter : public QObject
{
    Q_OBJECT
public:
    static ToastCenter& instance();
    static constexpr int kDurationMs = 2000;
    static constexpr int kMaxQueued = 3;

    void showToast(const QString& text);

    QString current() const { return m_current; }
    int queued() const { return int(m_queue.size()); }
    QStringList queue() const { return m_queue; }
    // Every text asked for since the last clearHistory(), oldest first, also
    // those not queued again.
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
