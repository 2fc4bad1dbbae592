#pragma once

#include "platform/LongPressRecognizer.h"
#include "platform/StateButton.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class AlertView;

// The assessor's busy flag (`idBusy` of the signed-in user, "1" busy, "0"
// not): confirmed by an alert, set on the server, then kept in the user
// record and announced as "turnStatus". One behaviour run from three places
// that differ only in the points of `Traits`.
class BusySwitch : public QObject
{
    Q_OBJECT
public:
    enum class Place {
        FirstScreenBar, // logo in the bar of a section's first screen
        PushedScreenBar, // logo in the bar of a pushed screen
        SettingsRow, // the settings row "置忙"
    };
    enum class Extra {
        None,
        SelectButtonAfterPost, // the logo shows the new value after "turnStatus"
        FlipButtonBeforeToast, // the switch flips before the success toast
    };
    struct Traits {
        QString refusal; // toast when the user has not passed the audit
        int alertTag; // 0: none
        bool styledAlert; // left-aligned labels, bold 17-point message
        Extra extra;
    };
    static Traits traits(Place place);

    static const QString kTurnStatus; // "turnStatus"
    static const QString kAlertTitle;
    static const QString kAlertMessage;
    static constexpr int kTag = 2000;

    BusySwitch(Place place, QObject* parent);

    // The button the extra step acts on (the pushed screen's logo, the
    // settings switch); the pushed logo changes with each push.
    void setButton(StateButton* button) { m_button = button; }
    StateButton* button() const { return m_button; }

    // The logo copies: every callback of the long press.
    void longPress(LongPressRecognizer::State state);
    // The settings copy: a tap on the switch.
    void tap();

    // The value this copy last requested (empty before its first request).
    QString idBusy() const { return m_idBusy; }
    Place place() const { return m_place; }

    // "turnStatus" followed by a set of logos: "1" selects them all, "0"
    // unselects them, anything else changes nothing.
    static void followTurnStatus(const QList<StateButton*>& logos, const QVariant& value);

private:
    void trigger(bool goOn);
    void willPresentAlertView(AlertView* alert) const;
    void confirmed();
    void replied(const QVariant& result);

    Place m_place;
    Traits m_traits;
    QPointer<StateButton> m_button;
    QString m_idBusy;
};
