/*
 * Gathers the route installers that static Registration objects add, and runs each of them on a
 * server in setUp; page answers a browser's request.
 */
#include "tools/sandbox/SandboxRoutes.h"

std::vector<Sandbox::Installer>& Sandbox::installers()
{
    // A function-local static exists before any Registration in another file pushes into it,
    // whatever order the files initialise in.
    static std::vector<Installer> all;
    return all;
}

void Sandbox::setUp(FakeServer& server, const QString& fixtureDir)
{
    server.setFixtureDir(fixtureDir);
    server.setRequestLogLimit(0);
    for (const auto& install : installers())
        install(server);
}

CannedReply Sandbox::page(
    const RecordedRequest& request, const QString& path, const QString& title, const QString& text)
{
    CannedReply page;
    page.contentType = "text/html; charset=utf-8";
    // Any other path gets a 404. Title and text are HTML-escaped, so markup in them shows as text.
    if (request.path != path) {
        page.status = 404;
        page.body = "<html><body><h1>404 Not Found</h1></body></html>";
        return page;
    }
    page.body = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body><h1>%1</h1>"
                               "<p>%2</p></body></html>")
                    .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
                    .toUtf8();
    return page;
}
