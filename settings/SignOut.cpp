/*
 * Carries out sign-out in a fixed order on an object that lives for the process. It reads the
 * signed-in user before anything is removed, so the report carries the user id and the login name
 * survives in the replacement record. updateDataLocation receives the offline report's reply and
 * ignores it. The return to the sign-in root is scheduled on the root switch's owner, and only
 * when one exists.
 */
#include "settings/SignOut.h"

#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "frame/RootSwitch.h"
#include "frame/UserLocationManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

SignOut& SignOut::instance()
{
    // Allocated once and never deleted, so requests tied to it outlive any screen.
    static SignOut* one = new SignOut;
    return *one;
}

void SignOut::signOut()
{
    // Posted first, while the user record still exists for anyone listening.
    NotificationCenter::defaultCenter().post(QStringLiteral("kNSNotificationLoginOut"));
    const auto user = UsersTool::signedInUser();
    requestUrlWithLocation(UserLocationManager::offlineReportUrl(user ? user->userId.text() : QString()));

    auto& users = UsersTool::sharedUsersTool();
    // The old record is replaced by a fresh ZTUser holding only the login name. With no signed-in
    // user the new record is empty.
    users.deleteUser();
    ZTUser remembered;
    if (user)
        remembered.loginName = user->loginName;
    users.addUser(remembered);

    // The delegate owns the switch; the delayed call dies with it.
    if (QObject* owner = RootSwitch::owner())
        Scheduler::instance().singleShot(
            kReturnToLoginMs, owner, [] { RootSwitch::showStoryboardWithLogonState(false); });
}

void SignOut::requestUrlWithLocation(const QString& url)
{
    Request::get(this, url, kOfflineReportType, [this](const QVariant& result) { updateDataLocation(result); });
}

void SignOut::updateDataLocation(const QVariant& result)
{
    // Sign-out goes on whatever the report's outcome.
    Q_UNUSED(result);
}
