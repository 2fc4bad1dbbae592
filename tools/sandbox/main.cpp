// The local sandbox: the tests' fake server on loopback, answering every
// operation from the fixture replies, for a person running the app.
#include "tools/sandbox/SandboxRoutes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local sandbox server for the assessor app"));
    parser.addHelpOption();
    QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"), QStringLiteral("18080"));
    QCommandLineOption fixturesOption(QStringLiteral("fixtures"), QStringLiteral("Folder of fixture replies."),
        QStringLiteral("dir"), QStringLiteral(ZT_FIXTURES_DIR));
    parser.addOption(portOption);
    parser.addOption(fixturesOption);
    parser.process(app);

    FakeServer server;
    Sandbox::setUp(server, parser.value(fixturesOption));
    if (!server.listenLocal(parser.value(portOption).toUShort())) {
        QTextStream(stderr) << "sandbox: cannot listen on 127.0.0.1:" << parser.value(portOption) << "\n";
        return 1;
    }
    QObject::connect(&server, &FakeServer::requestReceived, [](const RecordedRequest& r) {
        // Operations only: queries may carry password digests.
        QTextStream(stdout) << r.method << ' ' << r.path << Qt::endl;
    });
    // Both lines in one write: whoever waits for the first sees the second too.
    QTextStream(stdout) << "sandbox listening on " << server.baseUrl() << '\n'
                        << "demo account 13800138000, password abc123, pay password 654321, SMS code 123456"
                        << Qt::endl;
    return app.exec();
}
