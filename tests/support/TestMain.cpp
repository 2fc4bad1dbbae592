#include "platform/CredentialStore.h"
#include "platform/WindowHost.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Real sockets on loopback only; no proxy from the environment.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("assessor-tests"));
    // Screens under test look as they do in the app: its font, style and palette.
    WindowHost::applyAppLook(app);
    CredentialStore::setServiceName(QStringLiteral("assessor-test-%1").arg(QCoreApplication::applicationPid()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
