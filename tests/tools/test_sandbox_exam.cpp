#include "foundation/model/ppmListModel.h"
#include "learning/downloads/DownloadRequest.h"
#include "platform/NavigationController.h"
#include "platform/ProgressOverlay.h"
#include "profile/ExamOneViewController.h"
#include "profile/ExamTableViewCell.h"
#include "tests/support/TestSupport.h"
#include "tools/sandbox/SandboxRoutes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

// The sandbox's paper as the exam screen shows it: every option a question
// offers can be chosen.
TEST_F(AppTest, TheSandboxPaperOffersOnlyOptionsTheExamShows)
{
    for (const auto& install : Sandbox::installers())
        install(*server);
    auto* exam = new ExamOneViewController;
    NavigationController nav(exam);
    nav.resize(320, 568);
    nav.show();
    ASSERT_TRUE(waitUntil([&] { return server->count("queryPaperInfo.json") > 0 && !exam->dataArray().isEmpty(); }));
    ASSERT_TRUE(settleRequests());
    for (int row = 0; row < exam->dataArray().size(); ++row) {
        SCOPED_TRACE(row);
        const ppmListModel& question = exam->dataArray().at(row);
        auto* cell = qobject_cast<ExamTableViewCell*>(exam->tableView()->cellForRow(row));
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->buttons().size(), question.answerArray.size());
        for (int k = 0; k < question.answerArray.size(); ++k)
            EXPECT_EQ(cell->buttons().at(k)->text().left(1), QString(QChar(u'A' + k)));
    }
}

namespace
{
struct Fetched {
    int status = 0;
    QByteArray body;
};

Fetched fetch(QNetworkAccessManager& network, const QUrl& url)
{
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); })) << url.toString().toStdString();
    return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
}
} // namespace

// The pages the app hands to the browser are pages of the sandbox: the store
// pages and the product's site a share links to.
TEST_F(AppTest, TheSandboxServesThePagesTheAppOpens)
{
    Sandbox::setUp(*server, fixturesDir());
    struct Case {
        const char* path;
        int status;
        const char* title;
    };
    QNetworkAccessManager network;
    for (const Case& c : { Case { "/store/work-side", 200, "ZentrelAPP作业端" },
             Case { "/store/assessor", 200, "Zentrel" }, Case { "/webservice/store/work-side", 404, "404" },
             Case { "/", 200, "Zentrel" }, Case { "/webservice/", 404, "404" } }) {
        SCOPED_TRACE(c.path);
        const Fetched page = fetch(network, QUrl(server->baseUrl()).resolved(QUrl(QString::fromLatin1(c.path))));
        EXPECT_EQ(page.status, c.status);
        EXPECT_TRUE(QString::fromUtf8(page.body).contains(QString::fromUtf8(c.title)));
    }
}

// Nothing the sandbox gives the app leads outside the machine: no fixture
// names another host, and the study files' links lead to pages of the
// sandbox, on the port it listens on.
TEST_F(AppTest, TheSandboxsLinksStayOnTheSandbox)
{
    static const QRegularExpression address(QStringLiteral(R"(https?://([^/:"\s]+))"));
    const QDir fixtures(fixturesDir());
    const QStringList names = fixtures.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile file(fixtures.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        for (auto it = address.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
            EXPECT_EQ(it.next().captured(1).toStdString(), "127.0.0.1") << name.toStdString();
    }

    Sandbox::setUp(*server, fixturesDir());
    QNetworkAccessManager network;
    QStringList links;
    for (int pageNo = 1;; ++pageNo) {
        const Fetched reply = fetch(network,
            QUrl(server->serviceRoot()
                + QStringLiteral("nonsec_rest/ztAppService/queryStudyFile.json?page=%1&pageSize=10").arg(pageNo)));
        ASSERT_EQ(reply.status, 200);
        const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        for (const QJsonValue row : body.value(QStringLiteral("list")).toArray()) {
            const QString link = row[QStringLiteral("fileConn")].toString();
            if (row[QStringLiteral("fileStyle")].toString() != QLatin1String("1"))
                continue;
            SCOPED_TRACE(link.toStdString());
            links << link;
            // Only a page of the sandbox is asked for: a test never goes outside.
            if (!link.startsWith(server->baseUrl() + QLatin1Char('/'))) {
                ADD_FAILURE() << "a link outside the sandbox";
                continue;
            }
            const Fetched page = fetch(network, QUrl(link));
            EXPECT_EQ(page.status, 200);
            EXPECT_TRUE(QString::fromUtf8(page.body).contains(row[QStringLiteral("fileName")].toString()));
        }
        if (pageNo >= body.value(QStringLiteral("pageCount")).toInt())
            break;
    }
    EXPECT_EQ(links.size(), 2) << links.join(' ').toStdString();
}

// Left running, the sandbox keeps no request it has answered; a test's fake
// server keeps them all, and a bound keeps the newest.
TEST_F(AppTest, TheSandboxKeepsNoRequestLog)
{
    QNetworkAccessManager network;
    const auto ask = [&](int n) {
        for (int i = 0; i < n; ++i)
            fetch(network, QUrl(server->baseUrl() + QStringLiteral("/store/assessor?n=%1").arg(i)));
    };
    ask(3);
    EXPECT_EQ(server->requests().size(), 3);

    Sandbox::setUp(*server, fixturesDir());
    int answered = 0;
    QObject::connect(server.get(), &FakeServer::requestReceived, server.get(), [&answered] { ++answered; });
    ask(200);
    EXPECT_EQ(answered, 200); // each still reaches the sandbox's console line
    EXPECT_TRUE(server->requests().isEmpty());

    server->setRequestLogLimit(2);
    ask(5);
    ASSERT_EQ(server->requests().size(), 2);
    EXPECT_EQ(server->requests().at(0).rawQuery, "n=3");
    EXPECT_EQ(server->requests().at(1).rawQuery, "n=4");
}

// The sandbox's documents name their version, so an interrupted download
// asks only for the missing bytes; a partial file of another version comes
// again whole.
TEST_F(AppTest, TheSandboxsDocumentsResumeWhileTheirVersionHolds)
{
    Sandbox::setUp(*server, fixturesDir());
    // The sandbox keeps no log of its own; here the requests are the point.
    server->setRequestLogLimit(-1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QNetworkAccessManager network;
    const QString url
        = server->servletRoot() + QStringLiteral("DownFileServet?fileName=a.pdf&fileUrl=upload%2Fstudy%2F301.pdf");
    auto download = [&](const QString& name, const QByteArray& partial, const QByteArray& validator) {
        auto request = std::make_unique<DownloadRequest>(&network, url);
        request->downloadDestinationPath = dir.filePath(name);
        request->temporaryFileDownloadPath = dir.filePath(name + QStringLiteral(".part"));
        if (!partial.isEmpty()) {
            QFile file(request->temporaryFileDownloadPath);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(partial) == partial.size());
        }
        request->validator = validator;
        request->startAsynchronous();
        EXPECT_TRUE(waitUntil([&] { return request->isEnded(); }));
        EXPECT_EQ(request->failure(), DownloadRequest::Failure::None) << request->errorString().toStdString();
        return request;
    };
    const auto first = download(QStringLiteral("whole"), {}, {});
    QFile whole(dir.filePath(QStringLiteral("whole")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QByteArray version = first->responseValidator();
    ASSERT_GT(bytes.size(), 1000);
    ASSERT_FALSE(version.isEmpty());

    struct Case {
        const char* name;
        QByteArray validator;
        qint64 written;
    };
    for (const Case& c : { Case { "same-version", version, bytes.size() - 1000 },
             Case { "another-version", "\"another\"", bytes.size() } }) {
        SCOPED_TRACE(c.name);
        server->clearLog();
        const auto resumed = download(QString::fromLatin1(c.name), bytes.left(1000), c.validator);
        ASSERT_EQ(server->requests().size(), 1);
        EXPECT_EQ(server->requests().constFirst().header("Range"), QByteArray("bytes=1000-"));
        EXPECT_EQ(resumed->bytesWritten(), c.written);
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == bytes);
    }
}
