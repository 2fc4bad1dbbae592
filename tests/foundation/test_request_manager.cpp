#include "foundation/model/CodeModel.h"
#include "foundation/model/ZTUser.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressOverlay.h"
#include "platform/ToastCenter.h"
#include "tests/support/TestSupport.h"

#include <QTcpServer>

namespace
{
const QString kNetworkToast = QStringLiteral("亲,网络不给力哦！");

class RequestManagerTest : public AppTest
{
protected:
    QFHttpManager& manager = QFHttpManager::sharedManager();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    QObject screen;

    // Records every post of `url` with whatever result it carried.
    QList<QVariant>* listen(const QString& url)
    {
        auto* heard = new QList<QVariant>;
        m_heard.emplace_back(heard);
        center.addObserver(
            &screen, url, [this, url, heard](const QVariant&) { heard->append(manager.objectForKey(url)); });
        return heard;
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
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    manager.addGetTask(u, 11, false);
    ASSERT_EQ(heard->size(), 1) << "the repeat posts at once";
    EXPECT_FALSE(heard->at(0).isValid()) << "no result exists yet";
    EXPECT_FALSE(ProgressOverlay::instance().isShown());

    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return heard->size() == 2; }));
    EXPECT_EQ(heard->at(1).value<CodeModel>().code, "success");
    EXPECT_EQ(server->count(QStringLiteral("setSound.json")), 1);
}

TEST_F(RequestManagerTest, HeldResultIsServedAgainUntilRemovedAfterThreeTenths)
{
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success","message":"first"})");
    const QString u = url(QStringLiteral("setSound.json"));
    auto* heard = listen(u);
    manager.addGetTask(u, 11, false);
    ASSERT_TRUE(waitUntil([&] { return heard->size() == 1; }));

    advance(299);
    manager.addGetTask(u, 11, false);
    ASSERT_EQ(heard->size(), 2);
    EXPECT_EQ(heard->at(1).value<CodeModel>().message, "first");
    EXPECT_EQ(server->count(QStringLiteral("setSound.json")), 1);

    advance(1);
    EXPECT_FALSE(manager.hasTask(u));
    manager.addGetTask(u, 11, false);
    ASSERT_TRUE(waitUntil([&] { return heard->size() == 3; }));
    EXPECT_EQ(server->count(QStringLiteral("setSound.json")), 2);
}

TEST_F(RequestManagerTest, AnyHttpStatusWithABodyIsAReply)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QByteArray contentType;
        Field expectedCode;
    };
    const Case cases[] = {
        { "json 500", 500, R"({"code":"fail","message":"boom"})", "application/json", Field("fail") },
        { "html 502", 502, "<html><body>Bad gateway</body></html>", "text/html", Field() },
        { "plain text", 200, "not json at all", "text/plain", Field() },
        { "array", 200, "[1,2,3]", "application/json", Field() },
        { "empty body", 200, "", "application/json", Field() },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CannedReply reply = CannedReply::json(c.body, c.status);
        reply.contentType = c.contentType;
        server->setReply(QStringLiteral("submitMyIdea.json"), reply);
        const QString u = url(QStringLiteral("submitMyIdea.json"), { { QStringLiteral("n"), QString::number(++n) } });
        auto* heard = listen(u);
        manager.addGetTask(u, 11, false);
        ASSERT_TRUE(waitUntil([&] { return heard->size() == 1; }));
        ASSERT_TRUE(heard->at(0).canConvert<CodeModel>());
        EXPECT_EQ(heard->at(0).value<CodeModel>().code, c.expectedCode);
    }
    EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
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
    ASSERT_TRUE(waitUntil([&] { return !manager.isPending(u); }));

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
        ASSERT_TRUE(waitUntil([&] { return !manager.isPending(u); }));
        EXPECT_EQ(ToastCenter::instance().history().size(), c.toast ? 1 : 0);
        advance(100);
        EXPECT_FALSE(manager.hasTask(u));
    }
}

TEST_F(RequestManagerTest, OverlayIsUpDuringDeliveryAndASilentEndTakesItDown)
{
    server->setJson(QStringLiteral("setSound.json"), R"({"code":"success"})");
    server->setJson(QStringLiteral("updatePersonLocation.json"), R"({"code":"success"})");
    server->hold(QStringLiteral("setSound.json"));
    const QString loud = url(QStringLiteral("setSound.json"));
    const QString silent = url(QStringLiteral("updatePersonLocation.json"));

    bool overlayDuringDelivery = false;
    center.addObserver(
        &screen, loud, [&](const QVariant&) { overlayDuringDelivery = ProgressOverlay::instance().isShown(); });
    manager.addGetTask(loud, 11, false);
    EXPECT_EQ(ProgressOverlay::instance().status(), QStringLiteral("加载中..."));
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));

    auto* silentHeard = listen(silent);
    manager.addGetTask(silent, 20, false);
    ASSERT_TRUE(waitUntil([&] { return silentHeard->size() == 1; }));
    EXPECT_FALSE(ProgressOverlay::instance().isShown()) << "a silent request's end takes the one overlay down";

    ProgressOverlay::instance().show(QStringLiteral("加载中...")); // as if another request put it up again
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !manager.isPending(loud); }));
    EXPECT_TRUE(overlayDuringDelivery);
    EXPECT_FALSE(ProgressOverlay::instance().isShown());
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
    ASSERT_TRUE(waitUntil([&] { return getHeard->size() == 1 && postHeard->size() == 1; }));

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
    ASSERT_TRUE(waitUntil([&] { return heard->size() == 1; }));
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
    ASSERT_TRUE(waitUntil([&] { return heard->size() == 1; }));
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
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    // The same screen queues again (a retry): its observation is replaced, not doubled,
    // and the repeat's empty post is not taken for the reply.
    Request::get(&screen, u, 1, [&](const QVariant& r) { results << r; });
    EXPECT_TRUE(results.isEmpty());
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !manager.isPending(u); }));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].value<ZTUser>().userId, "2000001");
    EXPECT_FALSE(center.isObserving(&screen, u));
}

TEST_F(RequestManagerTest, LogLinesNeverCarryTheQuery)
{
    static QStringList lines;
    lines.clear();
    const auto previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { lines << msg; });
    server->setJson(QStringLiteral("login.json"), R"({"code":"fail","message":"x"})");
    const QString secret = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString u = RequestUrl::service(QStringLiteral("login.json"),
        { { QStringLiteral("userName"), QStringLiteral("13800138000") }, { QStringLiteral("password"), secret } });
    auto* heard = listen(u);
    manager.addGetTask(u, 1, false);
    manager.addGetTask(u, 1, false);
    ASSERT_TRUE(waitUntil([&] { return heard->size() == 2; }));
    qInstallMessageHandler(previous);
    EXPECT_FALSE(lines.isEmpty());
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(secret) || line.contains(QStringLiteral("13800138000"))) << line.toStdString();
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
    ASSERT_TRUE(waitUntil([&] { return heard->size() == 1; }));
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
    ASSERT_TRUE(waitUntil([&] { return delegate.failed == 1; }));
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
    ASSERT_TRUE(waitUntil([&] { return delegate.completed == 1; }));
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
    ASSERT_TRUE(waitUntil([&] { return results.size() == 1; }));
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
    ASSERT_TRUE(waitUntil([&] { return !manager.isPending(failing); }));
    EXPECT_EQ(results.size(), 2) << "a failed connection posts nothing";
    Request::get(&screen, failing, 31, [&](const QVariant& r) { results << r; });
    ASSERT_EQ(results.size(), 3) << "queued again while the failure is held: told at once, with no result";
    EXPECT_FALSE(results[2].isValid());
}
