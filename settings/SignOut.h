#pragma once

#include <QObject>
#include <QVariant>

// Signing out: the push identities go while the user is still stored, the
// offline report is sent, the user record shrinks to the login name (the
// sign-in screen shows it; no id, no digest stays), and after 1 s the window
// returns to "Login". The object lives for the process, so the report and the
// root change finish even when the settings screen has gone meanwhile.
class SignOut : public QObject
{
    Q_OBJECT
public:
    static constexpr int kReturnToLoginMs = 1000;
    static constexpr int kOfflineReportType = 20;

    static SignOut& instance();

    void signOut();
    // Queues the report and observes it until its reply, whatever it says.
    void requestUrlWithLocation(const QString& url);
    void updateDataLocation(const QVariant& result);

private:
    using QObject::QObject;
};
