#include "platform/ToastCenter.h"

#include "platform/Scheduler.h"
#include "platform/ShortText.h"
#include "platform/WindowHost.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

ToastCenter& ToastCenter::instance()
{
    static ToastCenter* center = new ToastCenter;
    return *center;
}

void ToastCenter::showToast(const QString& whole)
{
    // Cut before anything lays it out: a server's message of megabytes
    // would hold the window for minutes.
    const QString text = ShortText::cut(whole, kMaxLines, kCharsPerLine);
    m_history << text;
    if (m_history.size() > kMaxHistory)
        m_history.removeFirst();
    if ((m_showing && text == m_current) || m_queue.contains(text))
        return;
    m_queue.enqueue(text);
    while (m_queue.size() > kMaxQueued)
        m_queue.dequeue();
    if (!m_showing)
        showNext();
}

QLabel* ToastCenter::bubble() const
{
    return m_showing && m_label && m_label->isVisible() ? m_label.data() : nullptr;
}

void ToastCenter::clearHistory()
{
    m_history.clear();
    m_queue.clear();
    m_current = QString();
    m_showing = false;
    ++m_generation;
    if (m_label)
        m_label->hide();
}

void ToastCenter::showNext()
{
    if (m_queue.isEmpty()) {
        m_current = QString();
        m_showing = false;
        if (m_label)
            m_label->hide();
        return;
    }
    m_current = m_queue.dequeue();
    m_showing = true;
    QWidget* host = WindowHost::keyWindow();
    if (m_label && m_label->parentWidget() != host) {
        m_label->deleteLater();
        m_label = nullptr;
    }
    if (host) {
        if (!m_label) {
            // An id or an address with no place to break shows its start, broken anywhere.
            m_label = new ShortTextLabel(QString(), host);
            m_label->setObjectName(QStringLiteral("toast"));
            m_label->setTextFormat(Qt::PlainText);
            m_label->setWordWrap(true);
            m_label->setAlignment(Qt::AlignCenter);
            m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Dark enough that a button's title under it does not read through.
            m_label->setStyleSheet(QStringLiteral(
                "background: rgba(0, 0, 0, 225); color: white; border-radius: 6px; padding: 8px; font-size: 14px;"));
            WindowHost::keepOnTop(m_label);
            host->installEventFilter(this);
        }
        m_label->setText(m_current);
        const int width = std::min(280, host->width() - 40);
        m_label->setFixedWidth(std::max(80, width));
        // Its style sheet's font and padding first.
        m_label->ensurePolished();
        m_label->resize(m_label->width(), m_label->heightForWidth(m_label->width()));
        m_label->move((host->width() - m_label->width()) / 2, host->height() * 2 / 3);
        m_label->show();
        m_label->raise();
    }
    // A generation instead of a timer id: a test may swap the scheduler meanwhile.
    const quint64 generation = ++m_generation;
    Scheduler::instance().singleShot(kDurationMs, this, [this, generation] {
        if (generation == m_generation)
            showNext();
    });
}

bool ToastCenter::eventFilter(QObject* watched, QEvent* event)
{
    // A view added to the window while a toast shows goes under the toast.
    if (event->type() == QEvent::ChildAdded && m_label && watched == m_label->parentWidget() && bubble()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QLabel* label = bubble())
                    label->raise();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
