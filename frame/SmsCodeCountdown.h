#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;

// The resend countdown of an SMS-code button: one tick a second for 60
// seconds, the button showing the seconds left and taking no taps, then its
// title "获取验证码" again. It belongs to its button, so its timer dies with
// the screen or pop-up; starting it again restarts from 60.
class SmsCodeCountdown : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;
    static constexpr int kTickMs = 1000;
    static constexpr int kSmallFontPoints = 12;

    // `format` holds "%1" for the seconds; `smallFont` sets the 12-point font
    // on the first tick.
    explicit SmsCodeCountdown(
        QAbstractButton* button, const QString& format = QStringLiteral("重新发送(%1)"), bool smallFont = true);
    ~SmsCodeCountdown() override;

    void start();
    void stop();
    bool isRunning() const { return m_timer != 0; }
    int count() const { return m_count; }

    static const QString kIdleTitle;

private:
    void tick();

    QPointer<QAbstractButton> m_button;
    QString m_format;
    bool m_smallFont;
    int m_count = 0;
    Scheduler::TimerId m_timer = 0;
};
