#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>

// Short messages in a bubble that fades by itself, shown one after another.
class ToastCenter : public QObject
{
    Q_OBJECT
public:
    static ToastCenter& instance();
    static constexpr int kDurationMs = 2000;

    void showToast(const QString& text);

    QString current() const { return m_current; }
    int queued() const { return int(m_queue.size()); }
    // Every text shown or queued since the last clearHistory(), oldest first.
    QStringList history() const { return m_history; }
    void clearHistory();

private:
    ToastCenter() = default;
    void showNext();

    QQueue<QString> m_queue;
    QString m_current;
    QStringList m_history;
    QPointer<QLabel> m_label;
};
