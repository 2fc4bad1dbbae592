// Sends one push to the running app through its local push socket, as the
// push services would on a phone.
#include "platform/PushSocket.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    QString error;
    if (!PushSocket::send(parser.value(socketOption), payload.object().toVariantMap(), &error)) {
        err << "push-send: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "push delivered\n";
    return 0;
}
