/*
 * Wraps a Qt position source and passes its fixes and errors on as the client's own signals, but
 * only between startUserLocationService and stopUserLocationService. A process-wide flag set by
 * startManager gates starting; without it, starting does nothing. The source is the constructor
 * argument if given, else the one made by the factory from setSourceFactory, else defaultSource,
 * which can replay an NMEA log. FakePositionSource replaces a real source in tests: it emits fixes
 * only while started and counts its starts.
 */
#include "platform/LocationClient.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QNmeaPositionInfoSource>

namespace
{
// Shared by all clients, so one successful startManager call enables every client.
bool g_managerStarted = false;

LocationClient::SourceFactory& sourceFactory()
{
    static LocationClient::SourceFactory factory;
    return factory;
}
} // namespace

LocationClient::LocationClient(QGeoPositionInfoSource* source, QObject* parent)
    : QObject(parent)
{
    if (!source)
        source = sourceFactory() ? sourceFactory()(this) : defaultSource(this);
    m_source = source;
    // The factory or the default may give null; the client then has no source, and starting emits
    // a failure.
    if (!m_source)
        return;
    // A source that already has a parent keeps it; one without a parent is adopted so it is
    // deleted with the client.
    if (!m_source->parent())
        m_source->setParent(this);
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        // Fixes that arrive while not updating are dropped, as are invalid ones.
        if (m_updating && info.isValid())
            Q_EMIT didUpdateUserLocation(info.coordinate());
    });
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        if (!m_updating)
            return;
        Q_EMIT didFailToLocateUser(QStringLiteral("position source error %1").arg(int(error)));
    });
}

bool LocationClient::startManager(const QString& accessKey)
{
    // Any non-empty key is accepted; an empty key also clears an earlier start.
    g_managerStarted = !accessKey.isEmpty();
    return g_managerStarted;
}

bool LocationClient::isManagerStarted()
{
    return g_managerStarted;
}

void LocationClient::setSourceFactory(SourceFactory factory)
{
    sourceFactory() = std::move(factory);
}

QGeoPositionInfoSource* LocationClient::defaultSource(QObject* parent)
{
    const QString log = qEnvironmentVariable("ZT_NMEA_LOG");
    if (!log.isEmpty()) {
        auto* file = new QFile(log);
        // The file is parented to the source only after it opens, so on failure it must be deleted
        // here.
        if (!file->open(QIODevice::ReadOnly)) {
            qCWarning(lcApp) << "location: cannot read the NMEA log" << log;
            delete file;
            return nullptr;
        }
        // SimulationMode replays the log's sentences at their recorded times rather than all at
        // once.
        auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
        file->setParent(source);
        source->setDevice(file);
        return source;
    }
    return QGeoPositionInfoSource::createDefaultSource(parent);
}

void LocationClient::startUserLocationService()
{
    // Does nothing and emits no signal until startManager has succeeded.
    if (!g_managerStarted)
        return;
    if (!m_source) {
        Q_EMIT didFailToLocateUser(QStringLiteral("no position source"));
        return;
    }
    if (m_updating) {
        // No fix since the last start: restart. A platform source asked to
        // start while running only complains ("Already running").
        qCDebug(lcApp) << "location: no fix yet, restarting updates";
        m_source->stopUpdates();
    }
    // Set before startUpdates, so a fix the source emits during that call is already passed on.
    m_updating = true;
    m_source->startUpdates();
}

void LocationClient::stopUserLocationService()
{
    const bool wasUpdating = m_updating;
    // Cleared before stopping, so anything the source emits while stopping is dropped;
    // didStopLocatingUser fires only if updates were running.
    m_updating = false;
    if (m_source)
        m_source->stopUpdates();
    if (wasUpdating)
        Q_EMIT didStopLocatingUser();
}

FakePositionSource::FakePositionSource(QObject* parent)
    : QGeoPositionInfoSource(parent)
{
}

bool FakePositionSource::deliver(double latitude, double longitude)
{
    if (!m_running)
        return false;
    // The fix is stamped with the current UTC time and kept as the last known position.
    m_last = QGeoPositionInfo(QGeoCoordinate(latitude, longitude), QDateTime::currentDateTimeUtc());
    Q_EMIT positionUpdated(m_last);
    return true;
}

void FakePositionSource::fail(QGeoPositionInfoSource::Error error)
{
    m_error = error;
    Q_EMIT errorOccurred(error);
}

QGeoPositionInfo FakePositionSource::lastKnownPosition(bool) const
{
    return m_last;
}

QGeoPositionInfoSource::PositioningMethods FakePositionSource::supportedPositioningMethods() const
{
    return AllPositioningMethods;
}

int FakePositionSource::minimumUpdateInterval() const
{
    return 0;
}

QGeoPositionInfoSource::Error FakePositionSource::error() const
{
    return m_error;
}

void FakePositionSource::startUpdates()
{
    m_running = true;
    m_error = NoError;
    // Counts every start, requestUpdate included, so a test can see a restart.
    ++m_starts;
}

void FakePositionSource::stopUpdates()
{
    m_running = false;
}

void FakePositionSource::requestUpdate(int)
{
    startUpdates();
}
