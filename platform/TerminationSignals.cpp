/*
 * Turns SIGTERM, SIGINT and SIGHUP into calls of one handler from the event loop. The signal
 * handler writes the signal number as one byte into one end of a socket pair. A socket notifier on
 * the other end reads that byte and calls the stored handler. install() sets all three up, and
 * uninstall() restores the default actions and closes both ends.
 */
#include "platform/TerminationSignals.h"

#include "platform/Log.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
int g_fds[2] = { -1, -1 };
QSocketNotifier* g_notifier = nullptr;
TerminationSignals::Handler g_handler;
constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

// Only async-signal-safe work here: one byte down the pipe.
void onSignal(int signal)
{
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
}
} // namespace

namespace TerminationSignals
{
bool install(Handler handler)
{
    // This lets install() run again: the earlier pair, notifier and handler are removed first.
    uninstall();
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) {
        qCWarning(lcApp) << "termination signals: no socket pair";
        return false;
    }
    g_handler = std::move(handler);
    g_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read);
    QObject::connect(g_notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        if (::read(g_fds[1], &byte, 1) == 1 && g_handler)
            g_handler(int(byte));
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}

void uninstall()
{
    for (int signal : kSignals)
        ::signal(signal, SIG_DFL);
    delete g_notifier;
    g_notifier = nullptr;
    g_handler = {};
    for (int& fd : g_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
} // namespace TerminationSignals
