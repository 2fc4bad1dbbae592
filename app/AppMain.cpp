/*
 * The application's whole start on an existing QApplication. It applies the look and translations,
 * then builds a stack-held delegate that owns both push clients. The storyboard factories are
 * registered, the delegate is attached to the application, and the push socket name is set before
 * the launch that reads it. The event loop then runs, with termination signals turned into an
 * ordinary quit.
 */
#include "app/AppMain.h"

#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "frame/account_access/LoginViewController.h"
#include "platform/AppSettings.h"
#include "platform/PushClient.h"
#include "platform/PushSocket.h"
#include "platform/QtTranslations.h"
#include "platform/TerminationSignals.h"
#include "platform/WindowHost.h"

#include <QApplication>
#include <csignal>

void AppMain::prepare(QApplication& app)
{
    WindowHost::applyAppLook(app);
    QtTranslations::install();
}

int AppMain::run(QApplication& app)
{
    prepare(app);
    const AppSettings& settings = AppSettings::instance();
    // The delegate lives on this stack frame, so it outlives app.exec() and is destroyed when run
    // returns.
    AppDelegate delegate(
        new LocalPushClient(settings.pushAppKey), new LocalPushChannelClient(settings.pushChannelApiKey));
    // Registered before the launch, so the first screen is the real one rather than a placeholder.
    AppDelegate::setRootFactory(QStringLiteral("Login"), &LoginViewController::makeLoginStoryboard);
    AppDelegate::setRootFactory(QStringLiteral("Main"), [] { return new MainViewController; });
    // Attached before the launch, so state changes that happen during it reach the hooks.
    delegate.attachToApplication(&app);
    delegate.setPushSocketName(PushSocket::defaultName());
    delegate.didFinishLaunchingWithOptions({});
    // Ended by the session: the same shutdown as closing the window; a
    // second signal ends the app at once.
    TerminationSignals::install([](int signal) {
        // Restores the default action, so a second signal of the same kind ends the process. The
        // quit itself emits aboutToQuit and runs the terminate hook.
        std::signal(signal, SIG_DFL);
        QCoreApplication::quit();
    });
    const int status = app.exec();
    // Removed only after the event loop has returned.
    TerminationSignals::uninstall();
    return status;
}
