/*
 * Builds the app delegate with two push clients keyed from settings and registers the root screens
 * it can build by name. It then attaches the delegate to the application and the push socket,
 * starts the launch and runs the event loop.
 */
#include "AppMain.h"

#include "AppDelegate.h"
#include "MainViewController.h"

#include <AppSettings.h>
#include <LoginViewController.h>
#include <PushClient.h>
#include <PushSocket.h>

#include <QApplication>

int AppMain::run(QApplication& app)
{
    const AppSettings& settings = AppSettings::instance();
    AppDelegate delegate(
        new LocalPushClient(settings.pushAppKey), new LocalPushChannelClient(settings.pushChannelApiKey));
    AppDelegate::setRootFactory(QStringLiteral("Login"), &LoginViewController::makeLoginStoryboard);
    AppDelegate::setRootFactory(QStringLiteral("Main"), [] { return new MainViewController; });
    delegate.attachToApplication(&app);
    delegate.listenForPushes(PushSocket::defaultName());
    delegate.didFinishLaunchingWithOptions({});
    // The delegate lives in this stack frame, so it stays alive exactly as long as the event loop
    // runs.
    return app.exec();
}
