// Sends one push to the running app through its local push socket, as the
// push services would on a phone.
#include "platform/PushSocket.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <pwd.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Without a session runtime folder the app from scripts/run.sh listens in the
// folder Qt falls back to; named here without Qt's warning about the fallback.
void useQtsFallbackRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !qEnvironmentVariableIsEmpty("ZT_PUSH_SOCKET"))
        return;
    const passwd* user = ::getpwuid(::geteuid());
    const QString name = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::geteuid());
    qputenv("ZT_PUSH_SOCKET",
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-") + name + QStringLiteral("/assessor-push")));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    useQtsFallbackRuntimeFolder();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sends one push notification to the running assessor app"));
    parser.addHelpOption();
    QCommandLineOption socketOption(QStringLiteral("socket"), QStringLiteral("The app's push socket."),
        QStringLiteral("name"), PushSocket::defaultName());
    QCommandLineOption payloadOption(QStringLiteral("payload"), QStringLiteral("The push as one JSON object."),
        QStringLiteral("json"), QStringLiteral(R"({"aps":{"alert":"您有新的订单","sound":"default","badge":1}})"));
    parser.addOption(socketOption);
    parser.addOption(payloadOption);
    parser.process(app);

    QTextStream err(stderr);
    const QJsonDocument payload = QJsonDocument::fromJson(parser.value(payloadOption).toUtf8());
    if (!payload.isObject()) {
        err << "push-send: the payload must be one JSON object\n";
        return 2;
    }
    // A name past a socket path's room can be listened on by no app: the
    // folder it is in (TMPDIR's) is too long. run.sh printed the socket to use.
    const QString socket = parser.value(socketOption);
    const qsizetype room = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;
    if (!parser.isSet(socketOption) && socket.contains(QLatin1Char('/')) && QFile::encodeName(socket).size() > room) {
        err << "push-send: " << socket << " is too long for a socket's path (" << QFile::encodeName(socket).size()
            << " bytes, at most " << room << "), so the app cannot listen there. Give the app's socket with --socket:"
            << " scripts/run.sh printed the command to use when it opened the app (\"To send the app a push: ...\")\n";
        return 1;
    }
    QString error;
    if (!PushSocket::send(socket, payload.object().toVariantMap(), &error)) {
        err << "push-send: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "push delivered\n";
    return 0;
}
