#include "platform/CredentialStore.h"
#include "platform/WindowHost.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZT_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_LEAK_CHECK 1
#endif
#endif
#ifdef ZT_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    // Settings, caches and data that Qt and the tests write stay out of the
    // user's home, however the executable is started.
    PrivateHome home(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Real sockets on loopback only; no proxy from the environment.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("assessor-tests"));
    // Screens under test look as they do in the app: its font, style and palette.
    WindowHost::applyAppLook(app);
    useOwnOfflineServer();
    CredentialStore::setServiceName(QStringLiteral("assessor-test-%1").arg(QCoreApplication::applicationPid()));
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
#ifdef ZT_LEAK_CHECK
    // Leaks are looked for here, while Qt's worker threads idle, not at exit
    // while the static destructors end them: the checker crashes now and then
    // when it stops a thread that is half-way out.
    __lsan_do_leak_check();
#endif
    return failed;
}
