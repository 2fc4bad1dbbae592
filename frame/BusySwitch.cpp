/*
 * Runs the busy-flag toggle. A trigger checks the signed-in user's audit state and asks for
 * confirmation in an alert. Once confirmed, the flipped flag goes to the server, and on success it
 * is stored in the user record and posted as "turnStatus". The place given at construction fixes
 * the traits, so the refusal text, alert tag, alert styling and one extra button step differ per
 * place while the sequence is shared. m_idBusy carries the requested value from confirmed to
 * replied.
 */
#include "frame/BusySwitch.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/widgets/WidgetStyle.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/StateButton.h"
#include "platform/ToastCenter.h"

#include <QLabel>

const QString BusySwitch::kTurnStatus = QStringLiteral("turnStatus");
const QString BusySwitch::kAlertTitle = QStringLiteral("提示");
const QString BusySwitch::kAlertMessage = QStringLiteral("确定要修改状态吗");

// SettingsRow breaks out to the final return, which also answers any unlisted value.
BusySwitch::Traits BusySwitch::traits(Place place)
{
    switch (place) {
    case Place::FirstScreenBar:
        return { QStringLiteral("请先加盟服务！"), 0, true, Extra::None };
    case Place::PushedScreenBar:
        return { QStringLiteral("请先加盟服务！"), kTag, false, Extra::SelectButtonAfterPost };
    case Place::SettingsRow:
        break;
    }
    return { QStringLiteral("您未通过审核"), kTag, false, Extra::FlipButtonBeforeToast };
}

BusySwitch::BusySwitch(Place place, QObject* parent)
    : QObject(parent)
    , m_place(place)
    , m_traits(traits(place))
{
}

void BusySwitch::longPress(LongPressRecognizer::State state)
{
    // Only the start of a long press goes on to the alert. Other states still run the audit check,
    // so an unaudited user sees the refusal at each callback.
    trigger(state == LongPressRecognizer::State::Began);
}

void BusySwitch::tap()
{
    trigger(true);
}

void BusySwitch::trigger(bool goOn)
{
    const auto user = UsersTool::signedInUser();
    // Only auditStat "0" gets through. A missing signed-in user also gets the refusal.
    if (!user || !(user->auditStat == "0")) {
        ToastCenter::instance().showToast(m_traits.refusal);
        return;
    }
    if (!goOn)
        return;
    AlertView* alert = AlertView::show(this, kAlertTitle, kAlertMessage, m_traits.alertTag, [this](int index) {
        // Index 1 is taken as the confirming button; any other answer drops the change.
        if (index == 1)
            confirmed();
    });
    // None opens for a screen already out of the window.
    if (alert)
        willPresentAlertView(alert);
}

void BusySwitch::willPresentAlertView(AlertView* alert) const
{
    if (!m_traits.styledAlert)
        return;
    for (QLabel* label : { alert->titleLabel(), alert->messageLabel() })
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    alert->messageLabel()->setFont(WidgetStyle::boldSystemFont(17));
    alert->relayout();
}

void BusySwitch::confirmed()
{
    const auto user = UsersTool::signedInUser();
    // A value other than "1" counts as not busy, so the switch always sends
    // a definite value.
    m_idBusy = user && user->idBusy == "1" ? QStringLiteral("0") : QStringLiteral("1");
    const QString url = RequestUrl::service(QStringLiteral("setServiceStat.json"),
        { { QStringLiteral("userId"), user ? user->userId.text() : QString() },
            { QStringLiteral("isService"), m_idBusy } });
    // The value requested is kept in the member rather than captured, so replied stores whatever
    // this copy requested last.
    Request::get(this, url, 11, [this](const QVariant& result) { replied(result); });
}

void BusySwitch::replied(const QVariant& result)
{
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    const QString value = m_idBusy;
    // The settings switch is toggled from its own state, not set from the value sent.
    if (m_traits.extra == Extra::FlipButtonBeforeToast && m_button)
        m_button->setSelected(!m_button->isSelected());
    ToastCenter::instance().showToast(reply.message.text());
    // The user record is updated before "turnStatus" is posted, so observers reading the user see
    // the new flag.
    if (auto user = UsersTool::signedInUser()) {
        user->idBusy = value;
        // A refresh, so a user who chose not to be remembered stays unwritten.
        UsersTool::sharedUsersTool().refreshUser(*user);
    }
    NotificationCenter::defaultCenter().post(kTurnStatus, value);
    // Here the pushed-screen logo is set from the value: "1" selects it and anything else
    // unselects it.
    if (m_traits.extra == Extra::SelectButtonAfterPost && m_button)
        m_button->setSelected(value == QLatin1String("1"));
}

void BusySwitch::followTurnStatus(const QList<StateButton*>& logos, const QVariant& value)
{
    const QString text = value.toString();
    // Example: a null QVariant gives an empty string, so the logos keep their state.
    if (text != QLatin1String("1") && text != QLatin1String("0"))
        return;
    // Logos that are null in the list are skipped.
    for (StateButton* logo : logos)
        if (logo)
            logo->setSelected(text == QLatin1String("1"));
}
