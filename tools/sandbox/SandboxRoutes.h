#pragma once

#include "tests/support/FakeServer.h"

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
} // namespace Sandbox

#define ZT_SANDBOX_CONCAT2(a, b) a##b
#define ZT_SANDBOX_CONCAT(a, b) ZT_SANDBOX_CONCAT2(a, b)
#define ZT_SANDBOX_ROUTES(server)                                                                                      \
    static void ZT_SANDBOX_CONCAT(sandboxRoutes_, __LINE__)(FakeServer & server);                                      \
    static const Sandbox::Registration ZT_SANDBOX_CONCAT(sandboxRegistration_, __LINE__)(                              \
        &ZT_SANDBOX_CONCAT(sandboxRoutes_, __LINE__));                                                                 \
    static void ZT_SANDBOX_CONCAT(sandboxRoutes_, __LINE__)(FakeServer & server)
