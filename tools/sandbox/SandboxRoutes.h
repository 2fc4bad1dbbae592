#pragma once

#include "tests/support/FakeServer.h"

#include <QString>
#include <functional>
#include <vector>

// Each sandbox_*.cpp file registers the stateful routes of its screens with
// ZT_SANDBOX_ROUTES; operations without a route answer from the fixtures.
namespace Sandbox
{
using Installer = std::function<void(FakeServer&)>;
std::vector<Installer>& installers();
struct Registration {
    explicit Registration(Installer installer) { installers().push_back(std::move(installer)); }
};

// The sandbox's server: the fixture replies, every route, and no request
// log (the sandbox never reads it, and it runs for as long as it is left).
void setUp(FakeServer& server, const QString& fixtureDir);

// A small HTML page for a person's browser at `path`, 404 elsewhere.
CannedReply page(const RecordedRequest& request, const QString& path, const QString& title, const QString& text);
} // namespace Sandbox

#define ZT_SANDBOX_CONCAT2(a, b) a##b
#define ZT_SANDBOX_CONCAT(a, b) ZT_SANDBOX_CONCAT2(a, b)
#define ZT_SANDBOX_ROUTES(server)                                                                                      \
    static void ZT_SANDBOX_CONCAT(sandboxRoutes_, __LINE__)(FakeServer & server);                                      \
    static const Sandbox::Registration ZT_SANDBOX_CONCAT(sandboxRegistration_, __LINE__)(                              \
        &ZT_SANDBOX_CONCAT(sandboxRoutes_, __LINE__));                                                                 \
    static void ZT_SANDBOX_CONCAT(sandboxRoutes_, __LINE__)(FakeServer & server)
