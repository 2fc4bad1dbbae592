#include "frame/SmsCodeCountdown.h"

#include "foundation/widgets/WidgetStyle.h"

#include <QAbstractButton>

const QString SmsCodeCountdown::kIdleTitle = QStringLiteral("获取验证码");

SmsCodeCountdown::SmsCodeCountdown(QAbstractButton* button, const QString& format, bool smallFont)
    : QObject(button)
    , m_button(button)
    , m_format(format)
    , m_smallFont(smallFont)
{
}

// The timer's context is this object, so it ends with it.
SmsCodeCountdown::~SmsCodeCountdown() = default;

void SmsCodeCountdown::start()
{
    stop();
    // The title changes every second: the button keeps the size it has, so
    // the form around it never moves.
    if (m_button && m_button->testAttribute(Qt::WA_Resized))
        m_button->setFixedSize(m_button->size());
    m_count = kSeconds;
    m_timer = Scheduler::instance().repeating(kTickMs, this, [this] { tick(); });
}

void SmsCodeCountdown::stop()
{
    if (m_timer)
        Scheduler::instance().cancel(m_timer);
    m_timer = 0;
}

void SmsCodeCountdown::tick()
{
    if (!m_button) {
        stop();
        return;
    }
    m_button->setText(m_format.arg(m_count));
    if (m_smallFont)
        m_button->setFont(WidgetStyle::systemFont(kSmallFontPoints));
    m_button->setEnabled(false);
    --m_count;
    if (m_count <= 0) {
        m_button->setText(kIdleTitle);
        m_button->setEnabled(true);
        stop();
    }
}
