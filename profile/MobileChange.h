#pragma once

#include "foundation/widgets/TLxiuGaiNew.h"
#include "foundation/widgets/TLxiugaiOld.h"
#include "frame/SmsCodeCountdown.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QLabel;
class QWidget;

// The two-step change of the mobile number, which is also the login name:
// step 1 proves the current number with an SMS code, step 2 proves the new
// number with a second code. Each request reads the signed-in user when it
// is sent, so a second change in one session starts from the new number;
// each reply is handled by what sent it, and each code button counts down
// on its own pop-up.
class MobileChange : public QObject
{
    Q_OBJECT
public:
    // `screen` owns the pop-ups; `phoneNum` shows the number once changed.
    MobileChange(QWidget* screen, QLabel* phoneNum);

    // The step reached: 0 step 1 open, 1 current number sent, 2 new number sent.
    int isSecond() const { return m_isSecond; }
    TLxiugaiOld* tlxiugaiOld() const { return m_tlxiugaiOld; }
    TLxiuGaiNew* tlxiugaiNew() const { return m_tlxiugaiNew; }
    SmsCodeCountdown* countdownOld() const { return m_countdownOld; }
    SmsCodeCountdown* countdownNew() const { return m_countdownNew; }
    // Seconds left on each pop-up's code button (0 when idle).
    int count() const;
    int countSecond() const;

    // The actions, in the order the user meets them.
    void phoneTapClick();
    void verifyClick();
    void nextOld();
    void verifyClickNew();
    void sureClickNext();
    // The step-2 pop-up, opened when the current number has been proven.
    void showNewStep();

Q_SIGNALS:
    void mobileChanged(const QString& mobile);

private:
    void requestCode(const QString& mobile, const QString& type, SmsCodeCountdown* countdown);
    void updateDataForVerify(const QVariant& result, const QPointer<SmsCodeCountdown>& countdown);
    void updateDataVerifyMoblieOld(const QVariant& result);
    void updateDataVerifyMoblieNew(const QVariant& result, const QString& mobile);

    QPointer<QWidget> m_screen;
    QPointer<QLabel> m_phoneNum;
    QPointer<TLxiugaiOld> m_tlxiugaiOld;
    QPointer<TLxiuGaiNew> m_tlxiugaiNew;
    QPointer<SmsCodeCountdown> m_countdownOld;
    QPointer<SmsCodeCountdown> m_countdownNew;
    int m_isSecond = 0;
};
