/*
 * Starts one loopback TCP server per process that drops every connection it accepts, and points
 * the app's service and servlet roots at its port.
 */
#include "tests/support/OfflineServer.h"

#include "platform/AppSettings.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

void useOwnOfflineServer()
{
    // Made only on the first call and parented to the application; later calls reuse it and only
    // set the settings again.
    static QTcpServer* server = [] {
        auto* s = new QTcpServer(QCoreApplication::instance());
        if (!s->listen(QHostAddress::LocalHost))
            qFatal("cannot listen on loopback");
        QObject::connect(s, &QTcpServer::newConnection, s, [s] {
            while (QTcpSocket* socket = s->nextPendingConnection()) {
                // abort closes the connection at once, with no reply written.
                socket->abort();
                socket->deleteLater();
            }
        });
        return s;
    }();
    const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(server->serverPort());
    AppSettings::instance().serviceRoot = root + QStringLiteral("webservice/");
    AppSettings::instance().servletRoot = root + QStringLiteral("servlet/");
}
