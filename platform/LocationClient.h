#pragma once

#include <QGeoCoordinate>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// The location service client on Qt Positioning. The map manager must have
// been started with its access key first; until then the client delivers no
// fixes. A client delivers fixes while its user-location updates run.
class LocationClient : public QObject
{
    Q_OBJECT
public:
    using SourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;

    // Takes `source`, or makes one with the source factory when null.
    explicit LocationClient(QGeoPositionInfoSource* source = nullptr, QObject* parent = nullptr);

    // Starts the map manager; refused (false) without an access key.
    static bool startManager(const QString& accessKey);
    static bool isManagerStarted();

    // The source every new client gets. The default reads the NMEA log named
    // by ZT_NMEA_LOG (replayed at its own pace), else the platform's default
    // source; a null factory restores the default.
    static void setSourceFactory(SourceFactory factory);
    static QGeoPositionInfoSource* defaultSource(QObject* parent);

    void startUserLocationService();
    void stopUserLocationService();
    bool isUpdating() const { return m_updating; }
    QGeoPositionInfoSource* source() const { return m_source; }

Q_SIGNALS:
    void didUpdateUserLocation(const QGeoCoordinate& coordinate);
    void didStopLocatingUser();
    void didFailToLocateUser(const QString& reason);

private:
    QPointer<QGeoPositionInfoSource> m_source;
    bool m_updating = false;
};

// A position source for tests: fixes are delivered by hand, and only while
// updates are running, as a real source would.
class FakePositionSource : public QGeoPositionInfoSource
{
    Q_OBJECT
public:
    explicit FakePositionSource(QObject* parent = nullptr);

    // Emits a fix when updates are running; returns whether it did.
    bool deliver(double latitude, double longitude);
    void fail(QGeoPositionInfoSource::Error error = QGeoPositionInfoSource::AccessError);
    bool isRunning() const { return m_running; }
    int startCount() const { return m_starts; }

    QGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override;
    int minimumUpdateInterval() const override;
    Error error() const override;

public Q_SLOTS:
    void startUpdates() override;
    void stopUpdates() override;
    void requestUpdate(int timeout = 0) override;

private:
    bool m_running = false;
    int m_starts = 0;
    Error m_error = NoError;
    QGeoPositionInfo m_last;
};
