#include "foundation/model/ppmListModel.h"
#include "platform/NavigationController.h"
#include "platform/ProgressOverlay.h"
#include "profile/ExamOneViewController.h"
#include "profile/ExamTableViewCell.h"
#include "tests/support/TestSupport.h"
#include "tools/sandbox/SandboxRoutes.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRadioButton>
#include <memory>

std::vector<Sandbox::Installer>& Sandbox::installers()
{
    static std::vector<Installer> all;
    return all;
}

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

// The store pages the app hands to the browser are pages of the sandbox.
TEST_F(AppTest, TheSandboxServesTheStorePagesTheAppOpens)
{
    for (const auto& install : Sandbox::installers())
        install(*server);
    struct Case {
        const char* path;
        int status;
        const char* title;
    };
    QNetworkAccessManager network;
    for (const Case& c : { Case { "/store/work-side", 200, "ZentrelAPP作业端" },
             Case { "/store/assessor", 200, "Zentrel" }, Case { "/webservice/store/work-side", 404, "404" } }) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(server->serviceRoot()).resolved(QUrl(QString::fromLatin1(c.path))))));
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status);
        EXPECT_TRUE(QString::fromUtf8(reply->readAll()).contains(QString::fromUtf8(c.title)));
    }
}
