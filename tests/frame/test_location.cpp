#include "foundation/model/UsersTool.h"
#include "foundation/net/QFHttpManager.h"
#include "frame/UserLocationManager.h"
#include "platform/LocationClient.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <optional>

namespace
{
const QString kOperation = QStringLiteral("updatePersonLocation.json");

// The reporter with a distance that a test may pin to an exact value, which
// no pair of six-decimal coordinates gives.
class PinnedDistanceReporter : public UserLocationManager
{
public:
    using UserLocationManager::UserLocationManager;
    std::optional<double> pinnedDistance;
    double distanceBetweenOrderBy(double a, double latitude, double b, double longitude) const override
    {
        return pinnedDistance ? *pinnedDistance
                              : UserLocationManager::distanceBetweenOrderBy(a, latitude, b, longitude);
    }
};

class LocationTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ZTUser user;
        user.userId = "4711";
        user.loginName = "13800138000";
        UsersTool::sharedUsersTool().addUser(user);
        server->setHandler(kOperation, [this](const RecordedRequest&) {
            if (dropNext) {
                dropNext = false;
                CannedReply reply;
                reply.drop = true;
                return reply;
            }
            return CannedReply::json(
                succeed ? R"({"code":"success","message":"ok"})" : R"({"code":"fail","message":"x"})");
        });
        ASSERT_TRUE(LocationClient::startManager(QStringLiteral("test-key")));
        source = new FakePositionSource;
        reporter = std::make_unique<PinnedDistanceReporter>(new LocationClient(source));
    }

    void TearDown() override
    {
        reporter.reset();
        AppTest::TearDown();
    }

    // Delivers a fix and lets the report it may send be answered.
    void fix(double latitude, double longitude)
    {
        ASSERT_TRUE(source->deliver(latitude, longitude)) << "the source was not started";
        const QString url = UserLocationManager::positionReportUrl(
            UserLocationManager::signedInUserId(), reporter->longitude, reporter->latitude);
        ASSERT_TRUE(waitUntil([&] { return !QFHttpManager::sharedManager().isPending(url); }));
    }

    void tick() { advance(UserLocationManager::kTickMs); }

    QStringList sentQueries() const
    {
        QStringList out;
        for (const RecordedRequest& r : server->requestsFor(kOperation))
            out.append(QString::fromLatin1(r.rawQuery));
        return out;
    }

    FakePositionSource* source = nullptr;
    std::unique_ptr<PinnedDistanceReporter> reporter;
    bool succeed = true;
    bool dropNext = false;
};

QString query(const char* latitude, const char* longitude)
{
    return QStringLiteral("userId=4711&longitude=%1&latitude=%2&stat=1")
        .arg(QLatin1String(longitude), QLatin1String(latitude));
}
} // namespace

TEST_F(LocationTest, ReportsByFirstFixDistanceAndCount)
{
    // A locale with a decimal comma must not leak into the query.
    struct LocaleGuard {
        QLocale previous;
        ~LocaleGuard() { QLocale::setDefault(previous); }
    } guard;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QStringList expected;

    // The first fix: sent at once (its distance from itself is no number).
    EXPECT_TRUE(source->isRunning());
    fix(31.23, 121.47);
    expected << query("31.230000", "121.470000");
    EXPECT_EQ(sentQueries(), expected);
    EXPECT_EQ(server->last(kOperation).path, QStringLiteral("/webservice/nonsec_rest/ztAppService/") + kOperation);
    EXPECT_EQ(reporter->count, 1);
    EXPECT_FALSE(source->isRunning()) << "one fix per start";
    EXPECT_FALSE(source->deliver(31.3, 121.5));

    struct Step {
        const char* what;
        double latitude;
        double longitude;
        std::optional<double> pinned;
        const char* sentLatitude; // null: nothing sent
        const char* referenceAfter;
    };
    const Step steps[] = {
        { "499.93 m from the first fix", 31.234496, 121.47, {}, nullptr, "31.230000" },
        { "500.04 m: sent, new reference", 31.234497, 121.47, {}, "31.234497", "31.234497" },
        { "400 m from the new reference, 900 m from the old", 31.238094, 121.47, {}, nullptr, "31.234497" },
        { "exactly 500.0 m", 31.238094, 121.47, 500.0, nullptr, "31.234497" },
        { "raw 499.99 m, but 500.04 m between the texts", 31.23899351, 121.47, {}, "31.238994", "31.238994" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        tick();
        reporter->pinnedDistance = step.pinned;
        fix(step.latitude, step.longitude);
        reporter->pinnedDistance.reset();
        if (step.sentLatitude)
            expected << query(step.sentLatitude, "121.470000");
        EXPECT_EQ(sentQueries(), expected);
        EXPECT_EQ(reporter->lastLatitude, QLatin1String(step.referenceAfter));
    }
    EXPECT_EQ(reporter->count, 1);

    // At rest: the fix after the ninth tick (count 10) sends nothing, the one
    // after the tenth (count 11) does, and success brings the count back to 1.
    for (int i = 0; i < 9; ++i) {
        tick();
        fix(31.238994, 121.47);
    }
    EXPECT_EQ(reporter->count, 10);
    EXPECT_EQ(sentQueries(), expected);
    tick();
    fix(31.238994, 121.47);
    expected << query("31.238994", "121.470000");
    EXPECT_EQ(sentQueries(), expected);
    EXPECT_EQ(reporter->count, 1);

    // Failed reports (a "fail" reply, then no reply at all) keep the count,
    // so every fix reports until one succeeds.
    succeed = false;
    const qsizetype before = sentQueries().size();
    for (int i = 0; i < 10; ++i) {
        tick();
        fix(31.238994, 121.47);
    }
    EXPECT_EQ(sentQueries().size(), before + 1);
    EXPECT_EQ(reporter->count, 11) << "a fail reply keeps the count";
    tick();
    fix(31.238994, 121.47);
    EXPECT_EQ(reporter->count, 12);
    dropNext = true;
    tick();
    fix(31.238994, 121.47);
    EXPECT_EQ(reporter->count, 13) << "a lost connection keeps the count";
    succeed = true;
    tick();
    fix(31.238994, 121.47);
    EXPECT_EQ(reporter->count, 1);
    // The HTTP client may resend once over a fresh connection after the drop.
    EXPECT_GE(sentQueries().size(), before + 4);
    EXPECT_EQ(sentQueries().last(), query("31.238994", "121.470000"));
}

TEST_F(LocationTest, NothingIsLocatedOrSentWithoutASignedInUser)
{
    fix(31.23, 121.47);
    ASSERT_EQ(server->count(kOperation), 1);

    // A fix already under way when the user signs out is dropped.
    tick();
    ASSERT_TRUE(source->isRunning());
    UsersTool::sharedUsersTool().deleteUser();
    UsersTool::sharedUsersTool().setCurrentUserModel(std::nullopt);
    ASSERT_TRUE(source->deliver(40.0, 116.0));
    EXPECT_FALSE(source->isRunning());

    // The tick keeps counting, but starts nothing.
    const int starts = source->startCount();
    for (int i = 0; i < 12; ++i)
        tick();
    EXPECT_EQ(source->startCount(), starts);
    EXPECT_EQ(reporter->count, 14);
    EXPECT_EQ(QFHttpManager::sharedManager().taskCount(), 0);
    EXPECT_EQ(server->count(kOperation), 1);

    // Signed in again: the count rule reports, and no second first-fix report.
    ZTUser user;
    user.userId = "815";
    UsersTool::sharedUsersTool().setCurrentUserModel(user);
    tick();
    fix(31.23, 121.47);
    ASSERT_EQ(server->count(kOperation), 2);
    EXPECT_EQ(server->last(kOperation).queryValue(QStringLiteral("userId")), QStringLiteral("815"));
    EXPECT_EQ(reporter->count, 1);
}

TEST_F(LocationTest, FailureStopsUpdatesUntilTheNextTick)
{
    source->fail();
    EXPECT_FALSE(source->isRunning());
    EXPECT_FALSE(reporter->locService->isUpdating());
    tick();
    EXPECT_TRUE(source->isRunning());
}

TEST_F(LocationTest, ATickWithoutAFixRestartsTheSourceQuietly)
{
    // Like the platform's source: a start while running is complained about.
    class PlatformLikeSource : public FakePositionSource
    {
    public:
        using FakePositionSource::FakePositionSource;
        void startUpdates() override
        {
            if (isRunning())
                qWarning("Already running");
            FakePositionSource::startUpdates();
        }
    };
    reporter.reset();
    source = new PlatformLikeSource;
    reporter = std::make_unique<PinnedDistanceReporter>(new LocationClient(source));
    ASSERT_TRUE(source->isRunning());

    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type >= QtWarningMsg)
            warnings << msg;
    });
    // No fix for three minutes: each tick starts the source again.
    tick();
    tick();
    tick();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(source->isRunning());
    EXPECT_TRUE(reporter->locService->isUpdating());
    EXPECT_EQ(source->startCount(), 4);
    // The fix that finally comes is reported.
    fix(31.23, 121.47);
    EXPECT_EQ(server->count(kOperation), 1);
}

TEST_F(LocationTest, ARefusedManagerStartDeliversNoFixes)
{
    reporter.reset();
    EXPECT_FALSE(LocationClient::startManager(QString()));
    source = new FakePositionSource;
    reporter = std::make_unique<PinnedDistanceReporter>(new LocationClient(source));
    tick();
    EXPECT_FALSE(source->isRunning());
    EXPECT_EQ(server->count(kOperation), 0);
}

TEST(LocationText, CoordinatesAndOfflineReport)
{
    EXPECT_EQ(UserLocationManager::coordinateText(121.4700004), QStringLiteral("121.470000"));
    EXPECT_EQ(UserLocationManager::coordinateText(-33.8688197), QStringLiteral("-33.868820"));
    const QString url = UserLocationManager::offlineReportUrl(QStringLiteral("47 11&x=1"));
    EXPECT_TRUE(url.endsWith(QStringLiteral(
        "nonsec_rest/ztAppService/updatePersonLocation.json?userId=47%2011%26x%3D1&longitude=0&latitude=0&stat=0")))
        << url.toStdString();
}
