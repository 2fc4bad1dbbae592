#include "platform/ProgressOverlay.h"

#include "platform/WindowHost.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

ProgressOverlay& ProgressOverlay::instance()
{
    static ProgressOverlay* overlay = new ProgressOverlay;
    return *overlay;
}

void ProgressOverlay::show(const QString& status)
{
    QWidget* host = WindowHost::keyWindow();
    if (m_shown && status == m_status && (!host || (m_widget && m_widget->parentWidget() == host)))
        return;
    m_status = status;
    m_shown = true;
    if (m_widget && m_widget->parentWidget() != host) {
        m_widget->deleteLater();
        m_widget = nullptr;
    }
    if (!host)
        return;
    if (!m_widget) {
        m_widget = new QWidget(host);
        m_widget->setObjectName(QStringLiteral("progressOverlay"));
        m_widget->setAttribute(Qt::WA_StyledBackground);
        m_widget->setStyleSheet(QStringLiteral("#progressOverlay { background: rgba(0, 0, 0, 128); }"));
        auto* layout = new QVBoxLayout(m_widget);
        m_label = new QLabel(m_widget);
        m_label->setObjectName(QStringLiteral("progressStatus"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
        layout->addWidget(m_label);
        host->installEventFilter(this);
    }
    m_label->setText(status);
    place();
    m_widget->show();
    m_widget->raise();
}

void ProgressOverlay::retain(const QString& status)
{
    ++m_holds;
    show(status);
}

void ProgressOverlay::release()
{
    if (m_holds > 0 && --m_holds == 0)
        hide();
}

void ProgressOverlay::hide()
{
    m_holds = 0;
    m_shown = false;
    if (m_widget)
        m_widget->hide();
}

void ProgressOverlay::place()
{
    if (m_widget && m_widget->parentWidget())
        m_widget->setGeometry(m_widget->parentWidget()->rect());
}

bool ProgressOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (m_widget && watched == m_widget->parentWidget() && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}
