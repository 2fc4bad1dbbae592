#pragma once

// Points the service and servlet roots at a server of this process on a free
// loopback port that drops every connection, so that whatever a test or a
// tool sends without a server of its own fails at once and never reaches a
// server of the machine (the sandbox a person runs on the default port).
void useOwnOfflineServer();
