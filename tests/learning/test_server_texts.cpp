/*
 * Feeds a megabyte text into each learning widget that shows server text, two list rows and two
 * viewer titles, and checks that each widget shows only the text's start. Each row builds its
 * screen, keeps it in held, and returns the widget that expectShownStart inspects.
 */
#include "learning/LearnTextCell.h"
#include "learning/NewLearnViewController.h"
#include "learning/QuestionListViewController.h"
#include "learning/TextViewController.h"
#include "platform/TableView.h"
#include "tests/learning/learning_support.h"
#include "tests/support/LongText.h"

#include <QLabel>
#include <functional>
#include <memory>

using namespace LearningTest;

// Every learning label that shows a server's text shows only the start of a
// text of megabytes.
TEST_F(AppTest, LearningScreensShowTheStartOfAServersMegabyteTexts)
{
    // Owns the current row's screen; resetting it deletes the previous row's screen.
    std::unique_ptr<QWidget> held;
    // The first row of a list whose one entry the server sends.
    const auto firstRow = [&](const QString& operation, const QJsonObject& entry, auto* screen) -> QWidget* {
        held.reset(screen);
        // One entry on one page, so the list's only row is that entry.
        server->setJson(operation, listReply({ entry }, 1));
        screen->resize(320, 568);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->list().rowCount() == 1; }));
        return screen->tableView()->cellForRow(0);
    };
    const auto viewer = [&](const std::function<void(TextViewController&, const QString&)>& fill) {
        // fill is copied into the returned factory because the outer lambda's parameter is gone by
        // the time a row calls it. held is declared first, so it outlives every factory.
        return [&held, fill](const QString& text) -> QWidget* {
            auto* screen = new TextViewController;
            held.reset(screen);
            screen->resize(320, 524);
            fill(*screen, text);
            return screen->titleLabel();
        };
    };
    const struct {
        const char* what;
        QString start;
        std::function<QWidget*(const QString&)> show;
    } rows[] = {
        { "study file's row", "定损流程",
            [&](const QString& text) {
                return firstRow("queryStudyFile.json", studyFile(text, "2"), new NewLearnViewController);
            } },
        { "question's row", "如何接单",
            [&](const QString& text) {
                return firstRow(
                    "queryCommonProlblem.json", question(text), new QuestionListViewController(QStringLiteral("其他")));
            } },
        { "question's title", "如何接单", viewer([](TextViewController& v, const QString& text) {
             helpModel q;
             q.noticeTitle = text;
             v.setHelpModel(q);
         }) },
        { "study file's title", "定损流程", viewer([](TextViewController& v, const QString& text) {
             LeaningModel f;
             f.fileName = text;
             v.setLearnModel(f);
         }) },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The same start string seeds the long text and is what the shown widget must begin with.
        expectShownStart(r.show(longText(r.start)), r.start);
    }
}
