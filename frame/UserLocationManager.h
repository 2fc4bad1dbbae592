#pragma once

#include "platform/Scheduler.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QString>
#include <QVariant>

class LocationClient;

// Reports the assessor's position: one fix per 60 s tick, sent when it is the
// first fix of the process, when it lies more than 500 m from the last point
// reported for distance, or when `count` has reached 11 (ten ticks without a
// successful report). Nothing is located or sent while no user is signed in.
class UserLocationManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 60000;
    static constexpr double kReportDistanceMetres = 500.0;
    static constexpr int kReportCount = 11;
    static constexpr int kRequestType = 20;

    // The one reporter of the app, created on first use.
    static UserLocationManager& sharedInstance();

    // Takes `client` (made with the default source when null), sets `count`
    // to 1, starts the tick and the first location.
    explicit UserLocationManager(LocationClient* client = nullptr, QObject* parent = nullptr);

    LocationClient* locService = nullptr;
    QString latitude;
    QString longitude;
    QString lastLatitude;
    QString lastLongitude;
    int count = 1;

    void startLocation();
    void stopLocation();
    void runTimeBtn();
    void requestUrlWithLocation();
    void updateDataLocation(const QVariant& result);

    // Metres from (`lastLatitude`, `lastLongitude`) to the point given by the
    // second and fourth arguments; the first and third are not used.
    virtual double distanceBetweenOrderBy(double unused1, double toLatitude, double unused2, double toLongitude) const;
    // The great-circle distance on a sphere of radius 6371004 m (chord form).
    static double chordDistance(double latitude1, double longitude1, double latitude2, double longitude2);

    // "%.6f" in the C locale.
    static QString coordinateText(double degrees);
    static QString positionReportUrl(const QString& userId, const QString& longitude, const QString& latitude);
    static QString offlineReportUrl(const QString& userId);
    // The user id of the signed-in user lookup; empty when none.
    static QString signedInUserId();

    bool hasSentFirstFix() const { return m_firstFixDone; }

private:
    void initLocationService(LocationClient* client);
    void didUpdateUserLocation(const QGeoCoordinate& coordinate);
    void didFailToLocateUser();

    Scheduler::TimerId m_tick = 0;
    bool m_firstFixDone = false;
};
