#include "platform/ToastCenter.h"

#include "platform/Scheduler.h"
#include "platform/WindowHost.h"

#include <QLabel>
#include <QWidget>

ToastCenter& ToastCenter::instance()
{
    static ToastCenter* center = new ToastCenter;
    return *center;
}

void ToastCenter::showToast(const QString& text)
{
    m_history << text;
    m_queue.enqueue(text);
    if (m_current.isNull())
        showNext();
}

void ToastCenter::clearHistory()
{
    m_history.clear();
    m_queue.clear();
    m_current = QString();
    if (m_label)
        m_label->hide();
}

void ToastCenter::showNext()
{
    if (m_queue.isEmpty()) {
        m_current = QString();
        if (m_label)
            m_label->hide();
        return;
    }
    m_current = m_queue.dequeue();
    QWidget* host = WindowHost::keyWindow();
    if (m_label && m_label->parentWidget() != host) {
        m_label->deleteLater();
        m_label = nullptr;
    }
    if (host) {
        if (!m_label) {
            m_label = new QLabel(host);
            m_label->setObjectName(QStringLiteral("toast"));
            m_label->setTextFormat(Qt::PlainText);
            m_label->setWordWrap(true);
            m_label->setAlignment(Qt::AlignCenter);
            m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_label->setStyleSheet(QStringLiteral(
                "background: rgba(0, 0, 0, 190); color: white; border-radius: 6px; padding: 8px; font-size: 14px;"));
        }
        m_label->setText(m_current);
        const int width = std::min(280, host->width() - 40);
        m_label->setFixedWidth(std::max(80, width));
        m_label->adjustSize();
        m_label->move((host->width() - m_label->width()) / 2, host->height() * 2 / 3);
        m_label->show();
        m_label->raise();
    }
    Scheduler::instance().singleShot(kDurationMs, this, [this] { showNext(); });
}
