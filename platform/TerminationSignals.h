#pragma once

#include <functional>

// The desktop ends a session's programs with SIGTERM (a terminal with SIGINT
// or SIGHUP). Caught here and handed to the main thread's event loop, so the
// app can shut down as when its window closes: the offline report is sent
// and pending writes finish, instead of dying mid-way.
namespace TerminationSignals
{
using Handler = std::function<void(int signal)>;
// Installs the handler for SIGTERM, SIGINT and SIGHUP; it runs on the thread
// that installed it, from its event loop. False when it cannot be installed.
bool install(Handler handler);
// Puts the default actions back.
void uninstall();
} // namespace TerminationSignals
