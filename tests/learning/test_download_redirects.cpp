#include "learning/downloads/DownloadRequest.h"
#include "platform/NotificationCenter.h"
#include "tests/learning/download_support.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace
{
const QString kFileServlet = QStringLiteral("DownFileServet");

// A network manager with Qt's own redirect policy that notes the read limit
// of every reply it makes once the reply's headers are in, by which time its
// owner has set the limit.
class ReplyWatcher : public QNetworkAccessManager
{
public:
    QList<qint64> readLimits; // per reply, in the order made; -1 until its headers are in

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        const qsizetype index = readLimits.size();
        readLimits << -1;
        connect(reply, &QNetworkReply::metaDataChanged, this,
            [this, reply, index] { readLimits[index] = reply->readBufferSize(); });
        return reply;
    }
};

class DownloadRedirectTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        NotificationCenter::defaultCenter().addObserver(
            &observer, FilesDownManage::kDownLoadFinish, [this](const QVariant&) { ++announced; });
        makeManager();
    }
    void TearDown() override
    {
        manager.reset();
        AppTest::TearDown();
    }
    void makeManager()
    {
        manager.reset();
        manager = std::make_unique<FilesDownManage>(QStringLiteral("DownLoad"), QStringList());
    }
    // The address of `name` at the first hop of the chain.
    QString firstHop(const QString& name) const
    {
        return server->servletRoot() + QStringLiteral("hop1?fileName=") + name;
    }
    QByteArray servedAt(const QString& name) const
    {
        return ("/servlet/" + kFileServlet + QStringLiteral("?fileName=") + name).toUtf8();
    }
    // Each operation asked for, in order.
    QString directUrl(const QString& name) const
    {
        return server->servletRoot() + kFileServlet + QStringLiteral("?fileName=") + name;
    }
    QStringList asked() const
    {
        QStringList out;
        for (const RecordedRequest& r : server->requests())
            out << r.operation;
        return out;
    }

    std::unique_ptr<FilesDownManage> manager;
    QObject observer;
    int announced = 0;
};
} // namespace

TEST_F(DownloadRedirectTest, AChainOnOneServerIsFollowedToTheFile)
{
    struct Case {
        const char* name;
        int hops;
        int status;
        int partial; // bytes left by an earlier run, resumed through the chain
    };
    const Case cases[] = {
        { "one hop", 1, 302, 0 },
        { "three hops", 3, 302, 0 },
        { "three temporary hops", 3, 307, 0 },
        { "as many hops as allowed", 5, 301, 0 },
        { "resumed through three hops", 3, 302, 30000 },
        { "resumed through as many hops as allowed", 5, 307, 30000 },
    };
    for (const auto style : { FakeServer::RedirectStyle::Closing, FakeServer::RedirectStyle::LikeNginx }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (style == FakeServer::RedirectStyle::Closing ? "" : ", like nginx"));
            server->setRedirectStyle(style);
            const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'))
                + (style == FakeServer::RedirectStyle::Closing ? "" : "-kept") + ".pdf";
            const QByteArray bytes = sampleBytes(80000, quint32(c.hops * 10 + c.partial));
            server->setFile(kFileServlet, bytes);
            server->setRedirectChain(QStringLiteral("hop"), c.hops, servedAt(name), c.status);
            server->clearLog();
            const int before = announced;
            if (c.partial > 0) {
                writeBytes(tempPath(name), bytes.left(c.partial));
                writeRecord(name, firstHop(name), QStringLiteral("06-01 10:00:00"), QStringLiteral("80000"),
                    QStringLiteral("\"v1\""));
                makeManager();
                manager->resumeRequest(manager->requestFor(manager->fileNamed(name)));
            } else {
                ASSERT_TRUE(manager->downFileUrl(firstHop(name), name, QStringLiteral("doc")));
            }
            ASSERT_TRUE(waitUntil([&] { return announced > before; }, 10000));
            EXPECT_EQ(sha256(fileBytes(docPath(name))), sha256(bytes));

            QStringList expected;
            for (int hop = 1; hop <= c.hops; ++hop)
                expected << QStringLiteral("hop%1").arg(hop);
            expected << kFileServlet;
            EXPECT_EQ(asked(), expected);
            // The same range, under the same condition, on every hop.
            for (const RecordedRequest& r : server->requests()) {
                EXPECT_EQ(r.header("Range"), c.partial ? "bytes=" + QByteArray::number(c.partial) + '-' : QByteArray());
                EXPECT_EQ(r.header("If-Range"), c.partial ? QByteArray("\"v1\"") : QByteArray());
            }
        }
    }
}

TEST_F(DownloadRedirectTest, ARedirectThatIsNotFollowedFailsWithItsReason)
{
    FakeServer other;
    ASSERT_TRUE(other.listenLocal());
    other.setFile(kFileServlet, sampleBytes(1000, 1));
    server->setFile(kFileServlet, sampleBytes(1000, 2));
    const QByteArray port = QByteArray::number(server->port());
    const QByteArray tail = "/servlet/" + kFileServlet.toUtf8() + "?fileName=x";
    const QString tooMany = QStringLiteral("too many redirects");
    const QString refused = QStringLiteral("redirect to another server refused");
    struct Case {
        const char* name;
        int hops; // through "hopN" on this server, then to `target`
        QByteArray target;
        QString reason;
    };
    const Case cases[] = {
        { "loop", 1, "/servlet/hop1", tooMany },
        { "past the limit", 6, tail, tooMany },
        { "another port", 1, "http://127.0.0.1:" + QByteArray::number(other.port()) + tail, refused },
        { "another port after two hops", 3, "http://127.0.0.1:" + QByteArray::number(other.port()) + tail, refused },
        { "another host name", 1, "http://localhost:" + port + tail, refused },
        { "user information", 1, "http://user:secret@127.0.0.1:" + port + tail, refused },
        { "ftp", 2, "ftp://127.0.0.1:" + port + tail, refused },
        { "file", 1, "file:///etc/passwd", refused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) + ".pdf";
        server->setRedirectChain(QStringLiteral("hop"), c.hops, c.target);
        ASSERT_TRUE(manager->downFileUrl(firstHop(name), name, QStringLiteral("doc")));
        ASSERT_TRUE(waitUntil([&] {
            const FileModelPtr f = manager->fileNamed(name);
            return f && f->state() == FileModel::State::Failed && !manager->requestFor(f)->isExecuting();
        }));
        const DownloadRequest* request = manager->requestFor(manager->fileNamed(name));
        EXPECT_EQ(request->failure(), DownloadRequest::Failure::Redirect);
        EXPECT_EQ(request->errorString(), c.reason);
        EXPECT_FALSE(QFile::exists(docPath(name)));
    }
    EXPECT_EQ(other.requests().size(), 0);
    EXPECT_EQ(server->count(kFileServlet), 0);
}

TEST_F(DownloadRedirectTest, AHopThatStallsTimesOutAndIsRetriedAsADirectTransferIs)
{
    struct Case {
        const char* name;
        int hops;
    };
    const Case cases[] = { { "direct", 0 }, { "one hop", 1 }, { "three hops", 3 } };
    server->setFile(kFileServlet, sampleBytes(40000, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->hold(kFileServlet);
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) + ".pdf";
        server->setRedirectChain(QStringLiteral("hop"), c.hops, servedAt(name));
        server->clearLog();
        ASSERT_TRUE(manager->downFileUrl(c.hops ? firstHop(name) : directUrl(name), name, QStringLiteral("doc")));
        const FileModelPtr file = manager->fileNamed(name);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SCOPED_TRACE(attempt);
            ASSERT_TRUE(waitUntil([&] { return server->count(kFileServlet) == attempt; }));
            advance(29999);
            EXPECT_EQ(file->state(), FileModel::State::Downloading);
            advance(1);
        }
        // Each attempt went the whole way again; the third was the last.
        EXPECT_EQ(server->requests().size(), 3 * (c.hops + 1));
        EXPECT_EQ(file->state(), FileModel::State::Failed);
        const DownloadRequest* request = manager->requestFor(file);
        EXPECT_EQ(request->failure(), DownloadRequest::Failure::TimedOut);
        EXPECT_EQ(request->retriesUsed(), 2);
        server->releaseHeld();
    }
}

// A transfer brings its own rules to whatever network manager it is given:
// each hop is a reply of its own, under the read limit.
TEST_F(DownloadRedirectTest, EveryHopIsARequestOfItsOwnUnderTheReadLimitOnAnyNetworkManager)
{
    FakeServer other;
    ASSERT_TRUE(other.listenLocal());
    other.setFile(kFileServlet, sampleBytes(1000, 4));
    const QByteArray bytes = sampleBytes(3 * int(DownloadRequest::kReadBufferBytes), 5);
    server->setFile(kFileServlet, bytes);
    struct Case {
        const char* name;
        QByteArray target; // of the last of two hops
        bool finishes;
    };
    const Case cases[] = {
        { "to the file", servedAt(QStringLiteral("to-the-file.pdf")), true },
        { "to another server",
            "http://127.0.0.1:" + QByteArray::number(other.port()) + "/servlet/" + kFileServlet.toUtf8(), false },
    };
    QDir().mkpath(downloadRoot() + QStringLiteral("/Temp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) + ".pdf";
        server->setRedirectChain(QStringLiteral("hop"), 2, c.target);
        server->clearLog();
        ReplyWatcher network;
        DownloadRequest request(&network, firstHop(name));
        request.downloadDestinationPath = docPath(name);
        request.temporaryFileDownloadPath = tempPath(name);
        request.startAsynchronous();
        ASSERT_TRUE(waitUntil([&] { return request.isEnded(); }, 10000));
        if (c.finishes) {
            EXPECT_EQ(request.failure(), DownloadRequest::Failure::None);
            EXPECT_TRUE(fileBytes(docPath(name)) == bytes);
        } else {
            EXPECT_EQ(request.failure(), DownloadRequest::Failure::Redirect);
        }
        EXPECT_EQ(other.requests().size(), 0);
        EXPECT_EQ(network.readLimits.size(), server->requests().size());
        for (const qint64 limit : std::as_const(network.readLimits))
            EXPECT_EQ(limit, DownloadRequest::kReadBufferBytes);
    }
}
