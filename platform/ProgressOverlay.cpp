#include "platform/ProgressOverlay.h"

#include "platform/Scheduler.h"
#include "platform/WindowHost.h"

#include <QApplication>

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace
{
// Black at half opacity.
class Shade : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override { QPainter(this).fillRect(event->rect(), QColor(0, 0, 0, 128)); }
};
constexpr int kShadeDelayMs = 200;

bool isTouch(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}
} // namespace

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
    if (m_widget && m_widget->parentWidget() != host) {
        m_widget->deleteLater();
        m_widget = nullptr;
    }
    if (!m_shown) {
        m_shown = true;
        m_upSince = Scheduler::instance().now();
        // Touches are taken from the first moment.
        qApp->installEventFilter(this);
    }
    if (!host)
        return;
    if (!m_widget) {
        m_widget = new Shade(host);
        m_widget->setObjectName(QStringLiteral("progressOverlay"));
        m_widget->hide();
        auto* layout = new QVBoxLayout(m_widget);
        m_label = new QLabel(m_widget);
        m_label->setObjectName(QStringLiteral("progressStatus"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAlignment(Qt::AlignCenter);
        // Palette and font rather than a style sheet: style sheets make
        // each paint dearer.
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_label->setPalette(palette);
        QFont font = m_label->font();
        font.setPixelSize(15);
        m_label->setFont(font);
        layout->addWidget(m_label);
        host->installEventFilter(this);
    }
    m_label->setText(status);
    if (!m_widget->isVisible() && !m_shadeTimer)
        scheduleShade(kShadeDelayMs);
}

// The shade comes only when the wait lasts: a reply within the grace time
// never has the whole window drawn twice, under and without it. One timer
// serves requests that follow each other: when it fires early for the
// overlay now up, it waits out the rest.
void ProgressOverlay::scheduleShade(int ms)
{
    m_shadeTimer = Scheduler::instance().singleShot(ms, this, [this] {
        m_shadeTimer = 0;
        if (!m_shown || !m_widget || m_widget->isVisible())
            return;
        const qint64 waited = m_upSince.msecsTo(Scheduler::instance().now());
        if (waited < kShadeDelayMs) {
            scheduleShade(int(kShadeDelayMs - waited));
            return;
        }
        place();
        m_widget->show();
        m_widget->raise();
    });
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
    if (m_shown)
        qApp->removeEventFilter(this);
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
    // Only what comes from the window system, as the shade itself would take
    // it: events handed to a widget directly go where they were sent.
    if (m_shown && m_widget && event->spontaneous() && isTouch(event->type()) && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == m_widget->window())
        return true;
    return QObject::eventFilter(watched, event);
}
