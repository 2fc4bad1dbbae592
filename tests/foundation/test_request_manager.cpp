#include "foundation/model/CodeModel.h"
#include "foundation/model/GrabModel.h"
#include "foundation/model/ZTUser.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "platform/AppSettings.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/ToastCenter.h"
#include "tests/support/TestSupport.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QTcpServer>
#include <QThread>
#include <QUrl>
#include <array>
#include <functional>

namespace
{
const QString kNetworkToast = QStringLiteral("亲,网络不给力哦！");
// Loopback traffic of a sanitizer build on a loaded machine can take a long
// while (32 MB streamed, a 6 MB list parsed); a wait ends as soon as its
// condition holds, so the limit costs nothing otherwise.
constexpr int kNetworkWaitMs = 120000;

// `data` as a gzip body.
QByteArray gzipped(const QByteArray& data)
{
    // qCompress gives a zlib stream behind a 4-byte length: keep its deflate
    // data and wrap it in the gzip header and trailer.
    const QByteArray zlib = qCompress(data, 9);
    static const auto table = [] {
        std::array<quint32, 256> t {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
            t[i] = c;
        }
        return t;
    }();
    // Through plain pointers: the sanitizer build is unoptimised, and tens of
    // megabytes through the containers' accessors take seconds.
    const quint32* const crcTable = table.data();
    const uchar* const bytes = reinterpret_cast<const uchar*>(data.constData());
    quint32 crc = 0xffffffffu;
    for (qsizetype i = 0, n = data.size(); i < n; ++i)
        crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
    crc = ~crc;
    QByteArray out("\x1f\x8b\x08\0\0\0\0\0\x02\xff", 10);
    out += zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    const quint32 size = quint32(data.size());
    for (const quint32 word : { crc, size }) {
        for (int i = 0; i < 4; ++i)
            out += char((word >> (8 * i)) & 0xff);
    }
    return out;
}

class RequestManagerTest : public AppTest
{
protected:
    QFHttpManager& manager = QFHttpManager::sharedManager();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    QObject screen;

    void TearDown() override
    {
        // A request a test left on the network (one that stopped early) ends
        // here, by its deadline on this test's clock, and its toast with it:
        // neither reaches the next test.
        if (manager.pendingCount() > 0)
            advance(QFHttpDownload::kGetTimeoutMs);
        ToastCenter::instance().clearHistory();
        AppTest::TearDown();
    }

    static bool waitForNetwork(const std::function<bool()>& done) { return waitUntil(done, kNetworkWaitMs); }

    // The bytes of its reply that the request for `url` holds so far.
    qsizetype received(const QString& url) const
    {
        for (const QFHttpDownload* d : manager.findChildren<QFHttpDownload*>(Qt::FindDirectChildrenOnly)) {
            if (d->httpUrl == url)
                return d->downloadData.size();
        }
        return 0;
    }

    // Records every post of `url` with whatever result it carried.
    QList<QVariant>* listen(const QString& url)
    {
        auto* heard = new QList<QVariant>;
        m_heard.emplace_back(heard);
        center.addObserver(
            &screen, url, [this, url, heard](const QVariant&) { heard->append(manager.objectForKey(url)); });
        return heard;
    }

    // Queues `u` as `type`, by POST with `body` or by GET.
    void send(const QString& u, int type, bool post, const QByteArray& body = "{}")
    {
        if (post)
            manager.addPostTask(u, type, {}, body);
        else
            manager.addGetTask(u, type, false);
    }

    QString url(const QString& operation,
        const RequestUrl::Query& query = { { QStringLiteral("userId"), QStringLiteral("7") } })
    {
        return RequestUrl::service(operation, query);
    }

private:
    std::vector<std::unique_ptr<QList<QVariant>>> m_heard;
};
} // namespace

TEST_F(RequestManagerTest, DuplicateWhileInFlightIsSentOnceAndRepostedAtOnce)
{
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success","message":"ok"})");
    server->hold(QStringLiteral("setSound.json"));
    const QString u = url(QStringLiteral("setSound.json"));
    auto* heard = listen(u);

    manager.addGetTask(u, 11, false);
    ASSERT_TRUE(waitForNetwork([&] { return server->heldCount() == 1; }));
    manager.addGetTask(u, 11, false);
    ASSERT_EQ(heard->size(), 1) << "the repeat posts at once";
    EXPECT_FALSE(heard->at(0).isValid()) << "no result exists yet";
    EXPECT_TRUE(ProgressOverlay::instance().isShown()) << "the held request still holds the overlay";
    EXPECT_EQ(ProgressOverlay::instance().holds(), 1);

    server->releaseHeld();
    ASSERT_TRUE(waitForNetwork([&] { return heard->size() == 2; }));
    EXPECT_EQ(heard->at(1).value<CodeModel>().code, "success");
    EXPECT_EQ(server->count(QStringLiteral("setSound.json")), 1);
}

TEST_F(RequestManagerTest, HeldResultIsServedAgainUntilRemovedAfterThreeTenths)
{
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success","message":"first"})");
    const QString u = url(QStringLiteral("setSound.json"));
    auto* heard = listen(u);
    manager.addGetTask(u, 11, false);
    ASSERT_TRUE(waitForNetwork([&] { return heard->size() == 1; }));

    advance(299);
    manager.addGetTask(u, 11, false);
    ASSERT_EQ(heard->size(), 2);
    EXPECT_EQ(heard->at(1).value<CodeModel>().message, "first");
    EXPECT_EQ(server->count(QStringLiteral("setSound.json")), 1);

    advance(1);
    EXPECT_FALSE(manager.hasTask(u));
    manager.addGetTask(u, 11, false);
    ASSERT_TRUE(waitForNetwork([&] { return heard->size() == 3; }));
    EXPECT_EQ(server->count(QStringLiteral("setSound.json")), 2);
}

TEST_F(RequestManagerTest, OnlyA2xxReplyOrAFailRecordIsDeliveredWhateverTheMethod)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool delivered; // otherwise the network failure
        Field expectedCode;
    };
    const Case cases[] = {
        { "fail record with 500", 500, R"({"code":"fail","message":"boom"})", true, Field("fail") },
        { "fail record with 404", 404, R"({"code":"fail"})", true, Field("fail") },
        { "byte-order mark and spaces", 200, "\xef\xbb\xbf \r\n{\"code\":\"success\"}\n", true, Field("success") },
        { "success with 201", 201, R"({"code":"success"})", true, Field("success") },
        { "neither success nor fail", 200, R"({"code":"busy","message":"x"})", true, Field("busy") },
        { "record without code", 200, R"({"message":"x"})", true, Field() },
        { "success with 500", 500, R"({"code":"success","message":"x"})", false, Field() },
        { "success with 302 and no address", 302, R"({"code":"success"})", false, Field() },
        { "neither success nor fail with 503", 503, R"({"code":"maintenance","message":"x"})", false, Field() },
        { "record without code with 404", 404, R"({"message":"x"})", false, Field() },
        { "fail as a number with 500", 500, R"({"code":0,"message":"x"})", false, Field() },
    };
    int n = 0;
    for (const bool post : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (post ? ", POST" : ", GET"));
            ToastCenter::instance().clearHistory();
            server->setReply(QStringLiteral("submitMyIdea.json"), CannedReply::json(c.body, c.status));
            const QString u
                = url(QStringLiteral("submitMyIdea.json"), { { QStringLiteral("n"), QString::number(++n) } });
            auto* heard = listen(u);
            send(u, 11, post);
            ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
            EXPECT_FALSE(ProgressOverlay::instance().isShown());
            if (c.delivered) {
                ASSERT_EQ(heard->size(), 1);
                ASSERT_TRUE(heard->at(0).canConvert<CodeModel>());
                EXPECT_EQ(heard->at(0).value<CodeModel>().code, c.expectedCode);
                EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
            } else {
                EXPECT_TRUE(heard->isEmpty()) << "nothing is parsed or posted";
                EXPECT_FALSE(manager.objectForKey(u).isValid());
                EXPECT_EQ(ToastCenter::instance().history(), QStringList { kNetworkToast });
            }
        }
    }
}

TEST_F(RequestManagerTest, OnlyAJsonObjectInValidUtf8IsAReadableRecord)
{
    struct Case {
        QByteArray body;
        bool readable;
    };
    const Case cases[] = {
        { "{}", true },
        { "\xef\xbb\xbf{\"a\":\"\xe4\xb8\xad\xf0\x9f\x98\x80\"}", true },
        { " \t\r\n{\"a\":1}\n ", true },
        { "", false },
        { "   ", false },
        { "[1,2,3]", false },
        { "\"text\"", false },
        { "{\"a\":1", false },
        { "<html><body>{}</body></html>", false },
        { "{\"a\":\"\xff\"}", false }, // not UTF-8 at all
        { "{\"a\":\"\xc0\xaf\"}", false }, // overlong "/"
        { "{\"a\":\"\xed\xa0\x80\"}", false }, // a surrogate
        { "{\"a\":\"\xf4\x90\x80\x80\"}", false }, // above U+10FFFF
        { "{\"a\":\"\xe4\xb8\"}", false }, // cut short
        { "{\"a\":\"\xe4\xb8", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QFHttpManager::isReadableRecord(c.body), c.readable) << c.body.toHex().toStdString();
}

TEST_F(RequestManagerTest, OnlyRedirectsToTheSameOriginAreFollowed)
{
    // Every host goes through the fake server as a proxy, so each row's
    // addresses can be asked for and whatever is sent anywhere is seen.
    manager.network()->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server->port()));
    const auto restore = qScopeGuard([this] {
        manager.network()->setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        manager.network()->clearConnectionCache();
    });
    server->setJson(QStringLiteral("y"), R"({"code":"success","message":"followed"})");
    struct Case {
        const char* from;
        const char* to; // the Location
        const char* host; // the Host asked at the next hop, when it is followed
    };
    const Case cases[] = {
        { "http://a.example:8080/x", "http://a.example:8080/y?z=1", "a.example:8080" },
        { "http://a.example/x", "/y", "a.example" },
        { "http://a.example/x", "y", "a.example" },
        // An explicit default port is that port.
        { "http://a.example/x", "http://A.EXAMPLE:80/y", "a.example:80" },
        { "http://a.example:80/x", "http://a.example/y", "a.example" },
        { "http://a.example/x", "https://a.example/y", nullptr },
        { "http://a.example:8080/x", "https://a.example/y", nullptr },
        { "http://a.example/x", "https://a.example:8443/y", nullptr },
        { "http://a.example/x", "http://b.example/y", nullptr },
        { "http://a.example/x", "//b.example/y", nullptr },
        { "http://a.example/x", "http://a.example:81/y", nullptr },
        { "http://a.example:8080/x", "http://a.example/y", nullptr },
        { "http://a.example/x", "http://user:secret@a.example/y", nullptr },
        { "http://a.example/x", "file:///etc/passwd", nullptr },
        { "http://a.example/x", "ftp://a.example/y", nullptr },
        { "http://a.example/x", "ws://a.example/y", nullptr },
    };
    int n = 0;
    for (const bool post : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.from) + " -> " + c.to + (post ? ", POST" : ", GET"));
            server->clearLog();
            server->setReply(QStringLiteral("x"), CannedReply::redirect(c.to, post ? 307 : 302));
            const QString u = QString::fromLatin1(c.from) + QStringLiteral("?n=%1").arg(++n);
            auto* heard = listen(u);
            send(u, 11, post, R"({"userId":"7"})");
            ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
            const auto asked = server->requestsFor(QStringLiteral("y"));
            if (c.host) {
                ASSERT_EQ(heard->size(), 1);
                EXPECT_EQ(heard->at(0).value<CodeModel>().message, "followed");
                ASSERT_EQ(asked.size(), 1);
                EXPECT_EQ(asked[0].header("Host"), c.host);
                EXPECT_EQ(asked[0].body, post ? R"({"userId":"7"})" : QByteArray());
            } else {
                EXPECT_TRUE(heard->isEmpty());
                EXPECT_TRUE(asked.isEmpty()) << "nothing is sent to the other origin";
                EXPECT_EQ(server->requests().size(), 1);
            }
            advance(QFHttpManager::kRemoveAfterReplyMs);
        }
    }
}

TEST_F(RequestManagerTest, HostileRepliesEndInTheFailurePathWithinTheirDeadline)
{
    FakeServer other;
    ASSERT_TRUE(other.listenLocal());
    other.setJson(QStringLiteral("setSound.json"), R"({"code":"success"})");
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success"})");
    const QByteArray path = "/webservice/nonsec_rest/ztAppService/";

    CannedReply endless;
    endless.endless = true;
    CannedReply drip = CannedReply::json(QByteArray(1000, ' ') + R"({"code":"success"})");
    drip.dripEveryMs = 3000;
    CannedReply html200 = CannedReply::json("<html><body>Welcome</body></html>");
    html200.contentType = "text/html";
    CannedReply html500 = CannedReply::json("<html><body>Internal error</body></html>", 500);
    html500.contentType = "text/html";
    // Far more than the cap once inflated, then more bytes than the network
    // layer and the socket hold before the rest is read.
    QByteArray junk(24 * 1024 * 1024, Qt::Uninitialized);
    char* const junkBytes = junk.data();
    for (qsizetype i = 0, n = junk.size(); i < n; ++i)
        junkBytes[i] = char((i * 2654435761u) >> 24);
    CannedReply bomb
        = CannedReply::json(gzipped(QByteArray(QFHttpDownload::kMaxReplyBytes + 8 * 1024 * 1024, '\0')) + junk);
    bomb.extraHeaders = { { "Content-Encoding", "gzip" } };
    CannedReply undecodable = CannedReply::json("{\"code\":\"success\"} not gzip at all");
    undecodable.extraHeaders = { { "Content-Encoding", "gzip" } };

    // The read limit and the deadline hold on every hop.
    server->setRedirectChain(QStringLiteral("hop"), 2, path + "endless.json", 307);
    server->setReply(QStringLiteral("endless.json"), endless);
    server->setRedirectChain(QStringLiteral("late"), 2, path + "stalled.json", 307);
    CannedReply stalled = CannedReply::json(R"({"code":"success"})");
    stalled.hold = true; // never answered
    server->setReply(QStringLiteral("stalled.json"), stalled);

    struct Case {
        const char* name;
        CannedReply reply;
        // Lives until the method's deadline once its request has reached
        // this operation; otherwise fails as soon as the reply is seen.
        const char* reached = nullptr;
        bool endless = false; // stopped soon after the cap
    };
    const Case cases[] = {
        { "endless reply", endless, nullptr, true },
        { "endless reply after redirects", CannedReply::redirect(path + "hop1", 307), nullptr, true },
        { "slow drip", drip, "hostile.json" },
        { "stalled after redirects", CannedReply::redirect(path + "late1", 307), "stalled.json" },
        // Not a redirect: an ordinary reply, and not a 2xx one.
        { "305 with an address", CannedReply::redirect(path + "setSound.json", 305) },
        { "gzip bomb", bomb },
        { "undecodable gzip", undecodable },
        { "another host",
            CannedReply::redirect("http://localhost:" + QByteArray::number(server->port()) + path + "setSound.json") },
        { "another port",
            CannedReply::redirect("http://127.0.0.1:" + QByteArray::number(other.port()) + path + "setSound.json") },
        { "file scheme", CannedReply::redirect("file:///etc/passwd") },
        { "redirect loop", CannedReply::redirect(path + "hostile.json", 307) },
        { "HTML with 200", html200 },
        { "HTML with 500", html500 },
        { "invalid UTF-8", CannedReply::json("{\"code\":\"success\",\"message\":\"\xff\xfe\"}") },
    };
    int n = 0;
    for (const bool post : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (post ? ", POST" : ", GET"));
            ToastCenter::instance().clearHistory();
            server->setReply(QStringLiteral("hostile.json"), c.reply);
            const QString u = url(QStringLiteral("hostile.json"), { { QStringLiteral("n"), QString::number(++n) } });
            auto* heard = listen(u);
            const qint64 queuedAt = clock->clock.elapsed();
            const qint64 streamedBefore = server->streamedBytes();
            const int reachedBefore = c.reached ? server->count(QString::fromLatin1(c.reached)) : 0;
            if (post)
                manager.addPostTask(u, 11, {}, R"({"userId":"7"})");
            else
                manager.addGetTask(u, 1, false);
            EXPECT_TRUE(ProgressOverlay::instance().isShown());
            if (c.reached) {
                // The clock moves only once the exchange is where it stalls,
                // past any redirects.
                ASSERT_TRUE(waitForNetwork([&] {
                    return !manager.isPending(u) || server->count(QString::fromLatin1(c.reached)) > reachedBefore;
                }));
                const int deadlineMs = post ? QFHttpDownload::kPostTimeoutMs : QFHttpDownload::kGetTimeoutMs;
                // A byte every 3 s (from the drip) keeps the exchange alive,
                // up to the deadline; each reaches the request before the
                // clock moves on.
                while (clock->clock.elapsed() - queuedAt < deadlineMs - 1) {
                    advance(std::min<qint64>(3000, deadlineMs - 1 - (clock->clock.elapsed() - queuedAt)));
                    ASSERT_TRUE(waitForNetwork([&] {
                        return !manager.isPending(u) || received(u) >= server->streamedBytes() - streamedBefore;
                    }));
                }
                ASSERT_TRUE(manager.isPending(u));
                advance(1);
                ASSERT_FALSE(manager.isPending(u)) << "ended by its deadline";
            }
            ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
            EXPECT_EQ(ToastCenter::instance().history(), QStringList { kNetworkToast });
            EXPECT_FALSE(ProgressOverlay::instance().isShown());
            EXPECT_TRUE(heard->isEmpty()) << "nothing is parsed or posted";
            EXPECT_FALSE(manager.objectForKey(u).isValid());
            advance(QFHttpManager::kRemoveAfterFailureMs);
            EXPECT_FALSE(manager.hasTask(u));
            if (c.endless) {
                const qint64 streamed = server->streamedBytes() - streamedBefore;
                EXPECT_GE(streamed, QFHttpDownload::kMaxReplyBytes);
                EXPECT_LT(streamed, 2 * QFHttpDownload::kMaxReplyBytes);
            }
        }
    }
    // The other server and the other host name never saw the redirected request.
    EXPECT_EQ(other.count(QStringLiteral("setSound.json")), 0);
    EXPECT_EQ(server->count(QStringLiteral("setSound.json")), 0);
}

TEST_F(RequestManagerTest, LargeAndCompressedRepliesAreDeliveredWhateverTheMethod)
{
    // A grab list of 10,000 rows, close to 6 MB.
    QByteArray list = R"({"code":"success","pageCount":1,"list":[)";
    for (int i = 0; i < 10000; ++i) {
        if (i)
            list += ',';
        list += R"({"id":)" + QByteArray::number(i) + R"(,"linkMan":"王建国","linkTel":"13900000000",)"
            + R"("workAddress":")" + QByteArray(500, 'a') + R"(","dealStat":"0"})";
    }
    list += "]}";
    ASSERT_GT(list.size(), 5'500'000);
    CannedReply compressed = CannedReply::json(gzipped(list));
    compressed.extraHeaders = { { "Content-Encoding", "gzip" } };

    int n = 0;
    for (const bool post : { false, true }) {
        for (const CannedReply& reply : { CannedReply::json(list), compressed }) {
            SCOPED_TRACE(std::string(post ? "POST" : "GET") + (reply.extraHeaders.isEmpty() ? "" : ", gzip"));
            ToastCenter::instance().clearHistory();
            server->setReply(QStringLiteral("queryOrder.json"), reply);
            const QString u = url(QStringLiteral("queryOrder.json"), { { QStringLiteral("n"), QString::number(++n) } });
            auto* heard = listen(u);
            send(u, 110, post);
            ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
            ASSERT_EQ(heard->size(), 1);
            const QVariantMap record = heard->at(0).toMap();
            EXPECT_EQ(record.value(QStringLiteral("array")).value<QList<GrabModel>>().size(), 10000);
            EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
        }
    }
}

TEST_F(RequestManagerTest, SameOriginRedirectIsFollowedAndSilentTypesFailQuietly)
{
    server->setReply(QStringLiteral("moved.json"),
        CannedReply::redirect("/webservice/nonsec_rest/ztAppService/setSound.json?x=1", 301));
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success","message":"moved"})");
    const QString u = url(QStringLiteral("moved.json"));
    auto* heard = listen(u);
    manager.addGetTask(u, 11, false);
    ASSERT_TRUE(waitForNetwork([&] { return heard->size() == 1; }));
    EXPECT_EQ(heard->at(0).value<CodeModel>().message, "moved");
    EXPECT_EQ(server->last(QStringLiteral("setSound.json")).header("app_key"), "dev_app_key_0001");

    CannedReply html = CannedReply::json("<html></html>");
    html.contentType = "text/html";
    server->setReply(QStringLiteral("login.json"), html);
    const QString silent = url(QStringLiteral("login.json"));
    auto* silentHeard = listen(silent);
    manager.addGetTask(silent, 21, false);
    ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(silent); }));
    EXPECT_TRUE(silentHeard->isEmpty());
    EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
}

TEST_F(RequestManagerTest, RedirectChainsOnOneServerAreFollowedWhateverTheMethod)
{
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success","message":"moved"})");
    const QByteArray body = R"({"userId":"7"})";
    struct Case {
        const char* name;
        bool post;
        int status;
        QByteArray method; // of every hop after the first
        int hops = 3;
    };
    const Case cases[] = {
        { "GET through 302", false, 302, "GET" },
        { "GET through 301", false, 301, "GET" },
        { "GET through 307", false, 307, "GET" },
        { "POST through 307", true, 307, "POST" },
        { "POST through 308", true, 308, "POST" },
        // As browsers do.
        { "POST through 303", true, 303, "GET" },
        { "POST through 302", true, 302, "GET" },
        { "POST through 301", true, 301, "GET" },
        { "GET through as many hops as allowed", false, 302, "GET", 5 },
        { "POST through as many hops as allowed", true, 307, "POST", 5 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToastCenter::instance().clearHistory();
        server->clearLog();
        server->setRedirectChain(
            QStringLiteral("hop"), c.hops, "/webservice/nonsec_rest/ztAppService/setSound.json?x=1", c.status);
        const QString u = url(QStringLiteral("hop1"), { { QStringLiteral("n"), QString::number(++n) } });
        auto* heard = listen(u);
        send(u, 11, c.post, body);
        ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
        ASSERT_EQ(heard->size(), 1);
        EXPECT_EQ(heard->at(0).value<CodeModel>().message, "moved");
        EXPECT_TRUE(ToastCenter::instance().history().isEmpty());

        // Each address once, in turn.
        QStringList expected;
        for (int hop = 1; hop <= c.hops; ++hop)
            expected << QStringLiteral("hop%1").arg(hop);
        expected << QStringLiteral("setSound.json");
        QStringList asked;
        for (const RecordedRequest& r : server->requests())
            asked << r.operation;
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(server->last(QStringLiteral("setSound.json")).queryValue(QStringLiteral("x")), "1");
        for (const RecordedRequest& r : server->requests().mid(1)) {
            SCOPED_TRACE(r.operation.toStdString());
            EXPECT_EQ(r.method, c.method);
            EXPECT_EQ(r.body, c.method == "POST" ? body : QByteArray());
            EXPECT_EQ(r.header("Content-Type"), c.method == "POST" ? "application/json" : QByteArray());
            // The fixed headers go wherever the first request had them.
            EXPECT_EQ(r.header("app_key"), c.post ? QByteArray() : QByteArray("dev_app_key_0001"));
        }
    }
}

TEST_F(RequestManagerTest, EachHopsRelativeAddressIsResolvedAgainstTheAddressThatGaveIt)
{
    // The first hop moves to another folder; the second hop's relative
    // Location leads to the endpoint only from there.
    const QByteArray moved = "/webservice/moved/here/";
    server->setHandler(QStringLiteral("third.json"), [moved](const RecordedRequest& r) {
        if (r.path.toUtf8() != moved + "third.json")
            return CannedReply::json("<html><body>Not Found</body></html>", 404);
        return CannedReply::json(R"({"code":"success","message":"resolved"})");
    });
    struct Case {
        const char* location; // of the second hop
        bool post;
    };
    const Case cases[] = {
        { "third.json?x=1", false },
        { "../here/third.json?x=1", false },
        { "third.json?x=1", true },
        { "../here/third.json?x=1", true },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + (c.post ? ", POST" : ", GET"));
        ToastCenter::instance().clearHistory();
        const int status = c.post ? 307 : 302;
        server->setReply(QStringLiteral("first.json"), CannedReply::redirect(moved + "second.json", status));
        server->setReply(QStringLiteral("second.json"), CannedReply::redirect(c.location, status));
        const QString u = url(QStringLiteral("first.json"), { { QStringLiteral("n"), QString::number(++n) } });
        auto* heard = listen(u);
        send(u, 11, c.post);
        ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
        ASSERT_EQ(heard->size(), 1);
        EXPECT_EQ(heard->at(0).value<CodeModel>().message, "resolved");
        EXPECT_EQ(server->last(QStringLiteral("third.json")).path, QString::fromUtf8(moved + "third.json"));
        EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
    }
}

TEST_F(RequestManagerTest, ChainsThroughAServerThatKeepsItsConnectionsReachTheEndOnceEach)
{
    // As nginx answers: at once, from a thread of its own while this one is
    // busy, each redirect as soon as its headers are in, before the body is
    // read, on a connection kept alive.
    QThread thread;
    QObject inThread;
    inThread.moveToThread(&thread);
    thread.start();
    const auto onServer = [&](const std::function<void()>& work) {
        QMetaObject::invokeMethod(&inThread, work, Qt::BlockingQueuedConnection);
    };
    std::unique_ptr<FakeServer> far;
    onServer([&] {
        far = std::make_unique<FakeServer>();
        far->listenLocal();
        far->setRedirectStyle(FakeServer::RedirectStyle::LikeNginx);
        far->setJson(QStringLiteral("setSound.json"), R"({"code":"success","message":"moved"})");
    });
    ASSERT_NE(far->port(), 0);
    far->installAsServiceRoot();
    const auto stop = qScopeGuard([&] {
        onServer([&] { far.reset(); });
        thread.quit();
        thread.wait();
        server->installAsServiceRoot();
    });
    struct Case {
        const char* name;
        bool post;
        int status;
    };
    const Case cases[] = {
        { "POST through 307", true, 307 },
        { "POST through 308", true, 308 },
        { "GET through 302", false, 302 },
        { "GET through 307", false, 307 },
    };
    // Enough runs for the fault to show on an idle machine as on a loaded one.
    constexpr int kRuns = 200;
    const QStringList chain { "hop1", "hop2", "hop3", "setSound.json" };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToastCenter::instance().clearHistory();
        onServer([&] {
            far->setRedirectChain(
                QStringLiteral("hop"), 3, "/webservice/nonsec_rest/ztAppService/setSound.json", c.status);
        });
        int answered = 0;
        int askedOnce = 0;
        int bodiesIntact = 0;
        for (int run = 0; run < kRuns; ++run) {
            // Each run on connections of its own, as in a fresh process: the
            // fault showed on a chain's first connections.
            manager.network()->clearConnectionCache();
            onServer([&] { far->clearLog(); });
            const QString u = url(QStringLiteral("hop1"), { { QStringLiteral("n"), QString::number(++n) } });
            const QByteArray body = R"({"userId":"7","n":")" + QByteArray::number(n) + R"("})";
            auto* heard = listen(u);
            send(u, 11, c.post, body);
            ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
            answered += heard->size() == 1 && heard->at(0).value<CodeModel>().message == "moved";
            QList<RecordedRequest> requests;
            onServer([&] { requests = far->requests(); });
            QStringList asked;
            bool intact = true;
            for (const RecordedRequest& r : requests) {
                asked << r.operation;
                intact = intact && r.method == (c.post ? "POST" : "GET") && r.body == (c.post ? body : QByteArray());
            }
            askedOnce += asked == chain;
            bodiesIntact += intact;
            advance(QFHttpManager::kRemoveAfterReplyMs);
        }
        EXPECT_EQ(answered, kRuns) << "replies that reached the screen";
        EXPECT_EQ(askedOnce, kRuns) << "runs that asked each address once, in turn";
        EXPECT_EQ(bodiesIntact, kRuns) << "runs whose every hop kept its method and body";
        EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
    }
}

TEST_F(RequestManagerTest, RedirectsThatAreNotFollowedFailWithTheirReason)
{
    static QStringList lines;
    // The reasons are info lines, off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("zt.net.info=true"));
    const auto previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { lines << msg; });
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    });
    FakeServer other;
    ASSERT_TRUE(other.listenLocal());
    other.setJson(QStringLiteral("setSound.json"), R"({"code":"success"})");
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success"})");
    const QByteArray path = "/webservice/nonsec_rest/ztAppService/";
    const QByteArray port = QByteArray::number(server->port());
    const QByteArray otherPort = "http://127.0.0.1:" + QByteArray::number(other.port()) + path + "setSound.json";
    const QString tooMany = QStringLiteral("too many redirects");
    const QString refused = QStringLiteral("redirect to another server refused");
    const QString unreadable = QStringLiteral("unreadable redirect address");
    struct Case {
        const char* name;
        int hops; // through "hopN" on this server, then to `target`
        QByteArray target;
        QString reason;
    };
    const Case cases[] = {
        { "loop", 1, path + "hop1", tooMany },
        { "chain past the limit", 6, path + "setSound.json", tooMany },
        { "another port", 1, otherPort, refused },
        { "another port after two hops", 3, otherPort, refused },
        { "another host name", 1, "http://localhost:" + port + path + "setSound.json", refused },
        { "user information", 1, "http://user:secret@127.0.0.1:" + port + path + "setSound.json", refused },
        { "another scheme", 1, "https://127.0.0.1:" + port + path + "setSound.json", refused },
        { "ftp", 2, "ftp://127.0.0.1:" + port + path + "setSound.json", refused },
        { "file", 1, "file:///etc/passwd", refused },
        // Neither this server nor another: nothing can be told of where it leads.
        { "port out of range", 1, "http://127.0.0.1:99999" + path + "setSound.json", unreadable },
        { "unclosed bracket after two hops", 3, "http://[127.0.0.1:" + port + path + "setSound.json", unreadable },
    };
    int n = 0;
    for (const bool post : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (post ? ", POST" : ", GET"));
            ToastCenter::instance().clearHistory();
            lines.clear();
            server->setRedirectChain(QStringLiteral("hop"), c.hops, c.target, post ? 307 : 302);
            const QString u = url(QStringLiteral("hop1"), { { QStringLiteral("n"), QString::number(++n) } });
            auto* heard = listen(u);
            send(u, 11, post);
            ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
            EXPECT_TRUE(heard->isEmpty());
            EXPECT_EQ(ToastCenter::instance().history(), QStringList { kNetworkToast });
            const QString reasons = lines.filter(QStringLiteral("redirect")).join(QLatin1Char('\n'));
            EXPECT_TRUE(reasons.startsWith(c.reason + QStringLiteral(": ")))
                << lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(lines.filter(QStringLiteral("status")), QStringList()) << "not taken for a reply";
        }
    }
    EXPECT_EQ(other.count(QStringLiteral("setSound.json")), 0);
    EXPECT_EQ(server->count(QStringLiteral("setSound.json")), 0);
}

TEST_F(RequestManagerTest, ConnectionFailureToastsOnceWithoutNotificationAndFreesTheUrl)
{
    CannedReply drop;
    drop.drop = true;
    server->setReply(QStringLiteral("applyJoin.json"), drop);
    const QString u = url(QStringLiteral("applyJoin.json"));
    auto* heard = listen(u);
    manager.addGetTask(u, 31, false);
    EXPECT_TRUE(ProgressOverlay::instance().isShown());
    ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));

    EXPECT_EQ(ToastCenter::instance().history(), QStringList { kNetworkToast });
    EXPECT_TRUE(heard->isEmpty());
    EXPECT_FALSE(ProgressOverlay::instance().isShown());

    // (Qt's network layer itself may resend a GET once when the connection drops.)
    const int sent = server->count(QStringLiteral("applyJoin.json"));
    advance(99);
    manager.addGetTask(u, 31, false); // still held: nothing sent, posted without a result
    ASSERT_EQ(heard->size(), 1);
    EXPECT_FALSE(heard->at(0).isValid());
    EXPECT_EQ(server->count(QStringLiteral("applyJoin.json")), sent);
    advance(1);
    EXPECT_FALSE(manager.hasTask(u));
}

TEST_F(RequestManagerTest, RefusedConnectionAndSilentTypes)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there now

    struct Case {
        int type;
        bool toast;
    };
    for (const Case c : { Case { 31, true }, Case { 20, false }, Case { 21, false } }) {
        SCOPED_TRACE(c.type);
        ToastCenter::instance().clearHistory();
        const QString u = QStringLiteral("http://127.0.0.1:%1/webservice/nonsec_rest/ztAppService/x.json?t=%2")
                              .arg(port)
                              .arg(c.type);
        manager.addGetTask(u, c.type, false);
        ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
        EXPECT_EQ(ToastCenter::instance().history().size(), c.toast ? 1 : 0);
        advance(100);
        EXPECT_FALSE(manager.hasTask(u));
    }
}

TEST_F(RequestManagerTest, OverlayStaysUpFromTheFirstRequestUntilTheLast)
{
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success"})");
    server->setJson(QStringLiteral("applyJoin.json"), R"({"code":"success"})");
    server->setJson(QStringLiteral("updatePersonLocation.json"), R"({"code":"success"})");
    server->hold(QStringLiteral("setSound.json"));
    server->hold(QStringLiteral("applyJoin.json"));
    const QString first = url(QStringLiteral("setSound.json"));
    const QString second = url(QStringLiteral("applyJoin.json"));
    const QString silent = url(QStringLiteral("updatePersonLocation.json"));

    bool overlayDuringDelivery = false;
    center.addObserver(
        &screen, second, [&](const QVariant&) { overlayDuringDelivery = ProgressOverlay::instance().isShown(); });
    manager.addGetTask(first, 11, false);
    EXPECT_EQ(ProgressOverlay::instance().status(), QStringLiteral("加载中..."));
    QWidget* overlay = ProgressOverlay::instance().widget();
    manager.addGetTask(second, 31, false);
    EXPECT_EQ(ProgressOverlay::instance().holds(), 2);
    EXPECT_EQ(ProgressOverlay::instance().widget(), overlay);
    ASSERT_TRUE(waitForNetwork([&] { return server->heldCount() == 2; }));

    auto* silentHeard = listen(silent);
    manager.addGetTask(silent, 20, false);
    ASSERT_TRUE(waitForNetwork([&] { return silentHeard->size() == 1; }));
    EXPECT_TRUE(ProgressOverlay::instance().isShown()) << "a silent request neither shows nor ends the overlay";

    server->releaseHeld();
    ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(first) && !manager.isPending(second); }));
    EXPECT_TRUE(overlayDuringDelivery);
    EXPECT_FALSE(ProgressOverlay::instance().isShown()) << "down after the last";
    EXPECT_EQ(ProgressOverlay::instance().holds(), 0);
}

TEST_F(RequestManagerTest, FixedHeadersOnGetOnlyAndJsonHeadersOnPost)
{
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success"})");
    server->setJson(QStringLiteral("upLoadImg.json"), R"({"code":"success"})");
    const QString get = url(QStringLiteral("setSound.json"));
    const QString post = RequestUrl::service(QStringLiteral("upLoadImg.json"));
    auto* getHeard = listen(get);
    auto* postHeard = listen(post);
    manager.addGetTask(get, 11, false);
    const QByteArray body = R"({"fileName":"x.jpg"})";
    manager.addPostTask(post, 11, {}, body);
    ASSERT_TRUE(waitForNetwork([&] { return getHeard->size() == 1 && postHeard->size() == 1; }));

    const RecordedRequest g = server->last(QStringLiteral("setSound.json"));
    EXPECT_EQ(g.method, "GET");
    QList<QByteArray> fixed;
    for (const auto& [name, value] : g.headers) {
        if (name == "user_id" || name == "app_key")
            fixed << name + '=' + value;
    }
    EXPECT_EQ(fixed, (QList<QByteArray> { "user_id=1000001", "app_key=dev_app_key_0001" }));

    const RecordedRequest p = server->last(QStringLiteral("upLoadImg.json"));
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.body, body);
    EXPECT_FALSE(p.hasHeader("user_id"));
    EXPECT_FALSE(p.hasHeader("app_key"));
    EXPECT_EQ(p.header("Content-Type"), "application/json");
    EXPECT_EQ(p.header("Accept"), "application/json");
    EXPECT_EQ(p.header("Content-Length"), QByteArray::number(body.size()));
}

TEST_F(RequestManagerTest, QueryValuesArriveIntact)
{
    const QString tricky = QStringLiteral("a&b=c+d /中~%20?#");
    server->setJson(QStringLiteral("submitMyIdea.json"), R"({"code":"success"})");
    const QString u = RequestUrl::service(QStringLiteral("submitMyIdea.json"),
        { { QStringLiteral("userId"), QStringLiteral("7") }, { QStringLiteral("content"), tricky } });
    EXPECT_EQ(u,
        server->serviceRoot() + QStringLiteral("nonsec_rest/ztAppService/submitMyIdea.json?userId=7&content=")
            + QStringLiteral("a%26b%3Dc%2Bd%20%2F%E4%B8%AD~%2520%3F%23"));
    auto* heard = listen(u);
    manager.addGetTask(u, 11, false);
    ASSERT_TRUE(waitForNetwork([&] { return heard->size() == 1; }));
    const RecordedRequest r = server->last(QStringLiteral("submitMyIdea.json"));
    EXPECT_EQ(r.queryKeys(), (QStringList { QStringLiteral("userId"), QStringLiteral("content") }));
    EXPECT_EQ(r.queryValue(QStringLiteral("content")), tricky);
}

TEST_F(RequestManagerTest, TypeWithoutParserStillNotifiesAndEmptyUrlDoesNothing)
{
    server->setJson(QStringLiteral("nothing.json"), R"({"code":"success"})");
    const QString u = url(QStringLiteral("nothing.json"));
    auto* heard = listen(u);
    manager.addGetTask(u, 7, false);
    ASSERT_TRUE(waitForNetwork([&] { return heard->size() == 1; }));
    EXPECT_FALSE(heard->at(0).isValid());
    EXPECT_FALSE(ProgressOverlay::instance().isShown());

    manager.addGetTask(QString(), 1, false);
    manager.addPostTask(QString(), 11, {}, "{}");
    EXPECT_FALSE(ProgressOverlay::instance().isShown());
    EXPECT_EQ(manager.taskCount(), 1);
}

TEST_F(RequestManagerTest, RequestHelperKeepsObservingThroughARepeatAndHandsOverTheResult)
{
    server->setJson(QStringLiteral("login.json"), R"({"code":"success","message":"","ztUser":{"id":2000001}})");
    server->hold(QStringLiteral("login.json"));
    const QString u = url(QStringLiteral("login.json"));
    QList<QVariant> results;
    Request::get(&screen, u, 1, [&](const QVariant& r) { results << r; });
    ASSERT_TRUE(waitForNetwork([&] { return server->heldCount() == 1; }));
    // The same screen queues again (a retry): its observation is replaced, not doubled,
    // and the repeat's empty post is not taken for the reply.
    Request::get(&screen, u, 1, [&](const QVariant& r) { results << r; });
    EXPECT_TRUE(results.isEmpty());
    server->releaseHeld();
    ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(u); }));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].value<ZTUser>().userId, "2000001");
    EXPECT_FALSE(center.isObserving(&screen, u));
}

TEST_F(RequestManagerTest, LogLinesNeverCarryTheQuery)
{
    static QStringList lines;
    lines.clear();
    // The per-request trace lines (the URLs) and the failures are debug and
    // info messages: turn them on here so that every line that names a URL is
    // checked.
    QLoggingCategory::setFilterRules(QStringLiteral("zt.net=true"));
    const auto previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { lines << msg; });
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    });
    const QString secret = QStringLiteral("0123456789abcdef0123456789abcdef");
    const RequestUrl::Query query
        = { { QStringLiteral("userName"), QStringLiteral("13800138000") }, { QStringLiteral("password"), secret } };
    server->setJson(QStringLiteral("login.json"), R"({"code":"fail","message":"x"})");
    server->setReply(QStringLiteral("moved.json"),
        CannedReply::redirect(
            "http://localhost:" + QByteArray::number(server->port()) + "/x?password=" + secret.toLatin1()));
    CannedReply html = CannedReply::json("<html></html>");
    html.contentType = "text/html";
    server->setReply(QStringLiteral("page.json"), html);
    const QString u = RequestUrl::service(QStringLiteral("login.json"), query);
    const QString moved = RequestUrl::service(QStringLiteral("moved.json"), query);
    const QString page = RequestUrl::service(QStringLiteral("page.json"), query);
    auto* heard = listen(u);
    manager.addGetTask(u, 1, false);
    manager.addGetTask(u, 1, false);
    manager.addGetTask(moved, 1, false);
    manager.addPostTask(page, 11, {}, "{}");
    ASSERT_TRUE(waitForNetwork([&] {
        return heard->size() == 2 && !manager.isPending(u) && !manager.isPending(moved) && !manager.isPending(page);
    }));

    int withUrl = 0;
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(secret) || line.contains(QStringLiteral("13800138000"))) << line.toStdString();
        if (line.contains(QStringLiteral("http://"))) {
            ++withUrl;
            EXPECT_FALSE(line.contains(QLatin1Char('?'))) << line.toStdString();
        }
    }
    EXPECT_GE(withUrl, 5) << lines.join(QLatin1Char('\n')).toStdString();
}

namespace
{
struct RecordingDelegate : QFHttpDownloadDelegate {
    int completed = 0;
    int failed = 0;
    void downloadComplete(QFHttpDownload*) override { ++completed; }
    void downloadError(QFHttpDownload*) override { ++failed; }
};
} // namespace

TEST_F(RequestManagerTest, DownloadClientPathsEscapeAgainAndFailWithoutToast)
{
    server->setJson(QStringLiteral("queryStudyFile.json"), R"({"list":[]})");
    const QString u = RequestUrl::service(
        QStringLiteral("queryStudyFile.json"), { { QStringLiteral("name"), QStringLiteral("a b") } });
    auto* heard = listen(u);
    manager.addGetTask(u, 200, true);
    ASSERT_TRUE(waitForNetwork([&] { return heard->size() == 1; }));
    const RecordedRequest r = server->last(QStringLiteral("queryStudyFile.json"));
    EXPECT_EQ(r.rawQuery, "name=a%2520b") << "the already-escaped URL is escaped once more";
    EXPECT_FALSE(r.hasHeader("user_id"));
    EXPECT_FALSE(r.hasHeader("app_key"));

    CannedReply drop;
    drop.drop = true;
    server->setReply(QStringLiteral("DownFileServet"), drop);
    RecordingDelegate delegate;
    QFHttpDownload failing(manager.network());
    failing.delegate = &delegate;
    failing.downloadFromUrlASI(server->servletRoot() + QStringLiteral("DownFileServet"));
    ASSERT_TRUE(waitForNetwork([&] { return delegate.failed == 1; }));
    EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
}

TEST_F(RequestManagerTest, MultipartPostSendsBytesAsTempPng)
{
    server->setJson(QStringLiteral("upload"), R"({"code":"success"})");
    RecordingDelegate delegate;
    QFHttpDownload download(manager.network());
    download.delegate = &delegate;
    download.downloadFromUrlWithASI(server->baseUrl() + QStringLiteral("/upload"),
        { { QStringLiteral("userId"), QStringLiteral("7") }, { QStringLiteral("pic"), QByteArray("\x89PNG") } });
    ASSERT_TRUE(waitForNetwork([&] { return delegate.completed == 1; }));
    const RecordedRequest r = server->last(QStringLiteral("upload"));
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_TRUE(r.body.contains("name=\"pic\"; filename=\"temp.png\""));
    EXPECT_TRUE(r.body.contains("Content-Type: image/png"));
    EXPECT_TRUE(r.body.contains("name=\"userId\""));
}

TEST_F(RequestManagerTest, RequestHelperHearsAHeldReplyOrAHeldFailureAtOnce)
{
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success","message":"held"})");
    const QString u = url(QStringLiteral("setSound.json"));
    QList<QVariant> results;
    Request::get(&screen, u, 11, [&](const QVariant& r) { results << r; });
    ASSERT_TRUE(waitForNetwork([&] { return results.size() == 1; }));
    advance(200);
    Request::get(&screen, u, 11, [&](const QVariant& r) { results << r; });
    ASSERT_EQ(results.size(), 2) << "the held reply is handed over without waiting";
    EXPECT_EQ(results[1].value<CodeModel>().message, "held");
    EXPECT_EQ(server->count(QStringLiteral("setSound.json")), 1);
    EXPECT_FALSE(center.isObserving(&screen, u));

    CannedReply drop;
    drop.drop = true;
    server->setReply(QStringLiteral("applyJoin.json"), drop);
    const QString failing = url(QStringLiteral("applyJoin.json"));
    Request::get(&screen, failing, 31, [&](const QVariant& r) { results << r; });
    ASSERT_TRUE(waitForNetwork([&] { return !manager.isPending(failing); }));
    EXPECT_EQ(results.size(), 2) << "a failed connection posts nothing";
    const int sent = server->count(QStringLiteral("applyJoin.json"));
    QStringList failures;
    QObject::connect(&manager, &QFHttpManager::requestFailed, &screen, [&](const QString& u) { failures << u; });
    // Inside the hold, again and again: a failure each time, never a reply.
    for (int again = 0; again < 2; ++again) {
        Request::get(&screen, failing, 31, [&](const QVariant& r) { results << r; });
        EXPECT_EQ(results.size(), 2) << "a held failure is not handed over as a reply";
        EXPECT_EQ(failures, QStringList(again + 1, failing)) << "told at once that it failed";
        advance(QFHttpManager::kRemoveAfterFailureMs / 4);
    }
    EXPECT_EQ(server->count(QStringLiteral("applyJoin.json")), sent) << "nothing sent while the failure is held";

    // Once the hold is over the URL is sent anew, and its reply handed over.
    advance(QFHttpManager::kRemoveAfterFailureMs);
    ASSERT_FALSE(manager.hasTask(failing));
    server->setJson(QStringLiteral("applyJoin.json"), R"({"code":"success","message":"again"})");
    Request::get(&screen, failing, 31, [&](const QVariant& r) { results << r; });
    ASSERT_TRUE(waitForNetwork([&] { return results.size() == 3; }));
    EXPECT_EQ(results[2].value<CodeModel>().message, "again");
    EXPECT_EQ(failures.size(), 2);
}

// Outside a fixture (before the first, after each) a request goes to a server
// of the test process itself, never to the default address where a person's
// sandbox may be running.
TEST(TestWorld, RequestsOutsideAFixtureNeverLeaveTheProcess)
{
    for (const auto& [root, compiled] :
        { std::pair { AppSettings::instance().serviceRoot, AppSettings::compiledDefaults().serviceRoot },
            std::pair { AppSettings::instance().servletRoot, AppSettings::compiledDefaults().servletRoot } }) {
        const QUrl url(root);
        EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1")) << root.toStdString();
        EXPECT_NE(url.port(), QUrl(compiled).port()) << root.toStdString();
        // The port is held open here, so no other program can take it.
        QTcpServer probe;
        EXPECT_FALSE(probe.listen(QHostAddress::LocalHost, quint16(url.port()))) << root.toStdString();
    }
}
