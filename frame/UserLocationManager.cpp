/*
 * A periodic locator and reporter: a Scheduler tick every minute bumps count and restarts the
 * LocationClient, and each fix stops it again. The fix is stored as six-decimal text and may
 * trigger a GET to updatePersonLocation.json. Reporting rests on shared state: lastLatitude and
 * lastLongitude hold the point last reported for distance, and count returns to 1 only when the
 * server answers with success. initLocationService runs from the constructor and wires the
 * client's signals and the tick.
 */
#include "frame/UserLocationManager.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "platform/LocationClient.h"
#include "platform/Log.h"

#include <cmath>

UserLocationManager& UserLocationManager::sharedInstance()
{
    // Function-local statics are created once, even with concurrent first calls.
    static auto* instance = new UserLocationManager;
    return *instance;
}

UserLocationManager::UserLocationManager(LocationClient* client, QObject* parent)
    : QObject(parent)
{
    initLocationService(client);
}

void UserLocationManager::initLocationService(LocationClient* client)
{
    // A client passed in without a parent is adopted, so this object deletes it; one that already
    // has a parent stays with that parent.
    locService = client ? client : new LocationClient(nullptr, this);
    if (!locService->parent())
        locService->setParent(this);
    connect(locService, &LocationClient::didUpdateUserLocation, this, &UserLocationManager::didUpdateUserLocation);
    connect(locService, &LocationClient::didFailToLocateUser, this, &UserLocationManager::didFailToLocateUser);
    count = 1;
    m_tick = Scheduler::instance().repeating(kTickMs, this, [this] { runTimeBtn(); });
    // Asks for a fix at once instead of waiting for the first tick a minute later.
    startLocation();
}

void UserLocationManager::startLocation()
{
    // After sign-out nobody is there to report; the tick keeps counting.
    if (signedInUserId().isEmpty())
        return;
    locService->startUserLocationService();
}

void UserLocationManager::stopLocation()
{
    locService->stopUserLocationService();
}

void UserLocationManager::runTimeBtn()
{
    // Incremented on every tick, whether or not anyone is signed in and whether or not the last
    // fix was reported; only updateDataLocation brings it back to 1.
    ++count;
    startLocation();
}

void UserLocationManager::didUpdateUserLocation(const QGeoCoordinate& coordinate)
{
    // The client is stopped after each fix so it locates once per tick; runTimeBtn starts it
    // again.
    stopLocation();
    // A fix that lands after sign-out is dropped, so the first-fix report
    // still belongs to the next signed-in user.
    if (signedInUserId().isEmpty())
        return;
    latitude = coordinateText(coordinate.latitude());
    longitude = coordinateText(coordinate.longitude());

    // On the first fix the last point is set to the fix itself, so the distance check below sees 0
    // m and sends no second request for it.
    if (!m_firstFixDone) {
        m_firstFixDone = true;
        lastLatitude = latitude;
        lastLongitude = longitude;
        requestUrlWithLocation();
    }

    // Example: last point 30.000000,120.000000 and fix 30.005000,120.000000 lie about 556 m apart
    // (0.005 degrees of latitude on a 6371004 m radius), over 500, so the fix is reported and
    // becomes the new last point.
    const double distance = distanceBetweenOrderBy(0, latitude.toDouble(), 0, longitude.toDouble());
    if (distance > kReportDistanceMetres) { // false for NaN
        lastLatitude = latitude;
        lastLongitude = longitude;
        requestUrlWithLocation();
    }

    // Checked on every fix, independent of the two branches above, so once count reaches 11 each
    // fix sends a report until a successful reply resets count.
    if (count >= kReportCount)
        requestUrlWithLocation();
}

void UserLocationManager::didFailToLocateUser()
{
    stopLocation();
}

void UserLocationManager::requestUrlWithLocation()
{
    const QString userId = signedInUserId();
    if (userId.isEmpty())
        return;
    Request::get(this, positionReportUrl(userId, longitude, latitude), kRequestType,
        [this](const QVariant& result) { updateDataLocation(result); });
}

void UserLocationManager::updateDataLocation(const QVariant& result)
{
    // Any reply that is not a success leaves count as it is, so the count-based report keeps
    // firing on later fixes.
    if (result.value<CodeModel>().isSuccess())
        count = 1;
}

double UserLocationManager::distanceBetweenOrderBy(double, double toLatitude, double, double toLongitude) const
{
    // The origin is always the stored last point, read back from its six-decimal text.
    return chordDistance(lastLatitude.toDouble(), lastLongitude.toDouble(), toLatitude, toLongitude);
}

double UserLocationManager::chordDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    constexpr double kRadiansPerDegree = 0.017453292519943295;
    constexpr double kEarthDiameter = 12742008.0;
    const double phi1 = latitude1 * kRadiansPerDegree;
    const double phi2 = latitude2 * kRadiansPerDegree;
    const double lambda1 = longitude1 * kRadiansPerDegree;
    const double lambda2 = longitude2 * kRadiansPerDegree;
    // inner is the squared chord length between the two points on a unit sphere; asin of half the
    // chord is half the central angle, so the diameter times it is the arc length.
    const double inner
        = 2 - 2 * std::cos(phi1) * std::cos(phi2) * std::cos(lambda1 - lambda2) - 2 * std::sin(phi1) * std::sin(phi2);
    return kEarthDiameter * std::asin(std::sqrt(inner) / 2);
}

// Example: 30.5 becomes "30.500000"; this text is both what is sent and what lastLatitude keeps.
QString UserLocationManager::coordinateText(double degrees)
{
    // QString::asprintf formats numbers in the C locale whatever the user's.
    return QString::asprintf("%.6f", degrees);
}

QString UserLocationManager::positionReportUrl(const QString& userId, const QString& longitude, const QString& latitude)
{
    // Same endpoint as offlineReportUrl; the two differ only in real coordinates with stat "1"
    // against "0","0" with stat "0".
    return RequestUrl::service(QStringLiteral("updatePersonLocation.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("longitude"), longitude },
            { QStringLiteral("latitude"), latitude }, { QStringLiteral("stat"), QStringLiteral("1") } });
}

QString UserLocationManager::offlineReportUrl(const QString& userId)
{
    return RequestUrl::service(QStringLiteral("updatePersonLocation.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("longitude"), QStringLiteral("0") },
            { QStringLiteral("latitude"), QStringLiteral("0") }, { QStringLiteral("stat"), QStringLiteral("0") } });
}

QString UserLocationManager::signedInUserId()
{
    // Asks UsersTool on each call, so a sign-out between ticks is seen at the next check.
    const auto user = UsersTool::signedInUser();
    return user ? user->userId.text() : QString();
}
