/*
 * Checks that every profile label filled from server text shows only the start of a text megabytes
 * long. Each table entry passed to expectEachShowsItsStart has a name, the start it should show, a
 * filler character and a builder that puts the long text where the screen reads it and returns the
 * label to inspect. Some entries add the text expected before or after the cut. The builders use
 * three sources: the fake server's canned replies for screens that ask for data, models set
 * directly on the work card and exam row, and a fixture reply changed in one field. Widgets built
 * off the navigation stack are kept alive in `held` until the next builder replaces them.
 */
#include "foundation/model/ZTUserInfoModel.h"
#include "foundation/model/ppmListModel.h"
#include "platform/TableView.h"
#include "profile/DataViewController.h"
#include "profile/ExamTableViewCell.h"
#include "profile/ProTableViewController.h"
#include "profile/UserCenterViewController.h"
#include "profile/WorkCardViewController.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/LongText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <functional>
#include <memory>

// Every profile label that shows a server's text shows only the start of a
// text of megabytes.
TEST_F(ProfileTest, ProfileScreensShowTheStartOfAServersMegabyteTexts)
{
    // Owns the last work card or exam row built, since neither is pushed onto the navigation
    // stack; each reset deletes the one before.
    std::unique_ptr<QWidget> held;
    // The personal record as the server sends it, one field made long.
    const auto centre
        = [this](const char* key, QLabel* (UserCenterViewController::*label)() const, const char* isGroup = "1") {
              // Serves the record as the getPersonInfo reply, then signs in and opens a fresh
              // centre screen, so the label is filled from this reply.
              return [this, key, label, isGroup](const QString& text) -> QWidget* {
                  QJsonObject record { { "mobile", "13800138000" }, { "lastname", "张" }, { "firstname", "伟" },
                      { "isGroup", isGroup }, { "orgName", "安达公估" }, { "provDesc", "北京市" } };
                  // Replaces that field's short default with the long text, for example the
                  // "lastname" value.
                  record.insert(QString::fromLatin1(key), text);
                  server->setJson("getPersonInfo.json",
                      QJsonDocument(QJsonObject { { "code", "success" }, { "ztUserInfoModel", record } }).toJson());
                  signIn();
                  // Read before opening, so the wait below is for the request this screen sends
                  // and not for one answered earlier.
                  const int asked = server->count("getPersonInfo.json");
                  auto* screen = open(new UserCenterViewController);
                  waitForReply("getPersonInfo.json", asked + 1);
                  return (screen->*label)();
              };
          };
    // Sets one model field through a member pointer and shows the model on a new work card, with
    // no server involved.
    const auto card = [&](Field ZTUserInfoModel::*field, QLabel* (WorkCardViewController::*label)() const) {
        // Captures `held` by reference, which stays valid because the builders only run inside
        // this test.
        return [&held, field, label](const QString& text) -> QWidget* {
            ZTUserInfoModel model;
            model.*field = text;
            auto* screen = new WorkCardViewController;
            held.reset(screen);
            screen->setModel(model);
            return (screen->*label)();
        };
    };
    // Builds a question with a single option "A" and fills a new exam row with it.
    const auto question = [&](const QString& title, const QString& option) {
        ppmListModel q;
        q.ppmListId = "1";
        q.title = title;
        pdProblemOptionsListModel a;
        a.optionNo = "A";
        a.optionContent = option;
        q.answerArray = { a };
        // Made without a parent, so `held` is its only owner.
        auto* row = new ExamTableViewCell(nullptr);
        held.reset(row);
        row->fillData(q, 0, 0);
        return row;
    };
    // The employment record of the fixture, its first entry's company and
    // its province made long.
    const auto employment = [this](const char* key, QLabel* (DataViewController::*label)() const) {
        return [this, key, label](const QString& text) -> QWidget* {
            // Starts from the fixture's whole reply so that every other field keeps its usual
            // value.
            QJsonObject reply = QJsonDocument::fromJson(fixture("queryEmploymentInfo.json")).object();
            QJsonObject record = reply.value("emim").toObject();
            QJsonArray history = record.value("cpeList").toArray();
            // The work-history label reads the company of the first cpeList entry; any other key
            // is a field of "emim" itself.
            if (QString::fromLatin1(key) == "company") {
                QJsonObject first = history.at(0).toObject();
                first.insert("company", text);
                // QJsonArray::at returns a copy, so the changed entry must be put back into the
                // array and the array back into the record.
                history.replace(0, first);
                record.insert("cpeList", history);
            } else {
                record.insert(QString::fromLatin1(key), text);
            }
            reply.insert("emim", record);
            server->setJson("queryEmploymentInfo.json", QJsonDocument(reply).toJson());
            signIn();
            const int asked = server->count("queryEmploymentInfo.json");
            auto* screen = open(new DataViewController);
            waitForReply("queryEmploymentInfo.json", asked + 1);
            // Waits until the employment list has arrived, because the label is only filled once
            // cpArray holds entries.
            EXPECT_TRUE(waitUntil([&] { return !screen->cpArray().isEmpty(); }));
            return (screen->*label)();
        };
    };
    const QChar digit = kDigitFiller;
    // The optional fifth value is text shown before the long text, for example the card's "姓名：",
    // and the sixth is text shown after it.
    expectEachShowsItsStart({
        { "centre: name", "欧阳", QChar(0x4f1f), centre("lastname", &UserCenterViewController::nameLabel) },
        { "centre: mobile", "138", digit, centre("mobile", &UserCenterViewController::phoneNum) },
        { "centre: e-mail", "zw@", digit, centre("email", &UserCenterViewController::emailLabel) },
        { "centre: region", "北京市", QChar(0x5e02), centre("provDesc", &UserCenterViewController::serverLabel) },
        { "centre: organisation", "安达", QChar(0x516c),
            centre("orgName", &UserCenterViewController::jigouGuiShuLabel) },
        // The state after the name shows whole, even after dashes three
        // characters wide.
        { "centre: organisation pending", "安达", QChar(0x2e3b),
            centre("orgName", &UserCenterViewController::jigouGuiShuLabel, "2"), QString(),
            QStringLiteral("(待审核)") },
        { "work card: name", "欧阳", QChar(0x4f1f),
            card(&ZTUserInfoModel::lastname, &WorkCardViewController::nameLabel), "姓名：" },
        { "work card: phone", "138", digit, card(&ZTUserInfoModel::mobile, &WorkCardViewController::teleLabel),
            "电话：" },
        { "employment: work history", "北京安达", QChar(0x53f8),
            employment("company", &DataViewController::workingExperienceLabel), "2008-07-01年到2012-06-30年 " },
        { "employment: service region", "北京市", QChar(0x5e02),
            employment("provDesc", &DataViewController::serviceArea) },
        { "province list", "广东省", QChar(0x7701),
            [this](const QString& text) -> QWidget* {
                // The region list is served with exactly one province, whose name is the long
                // text.
                const QJsonObject province { { "areaCode", "440000" }, { "provCode", "440000" }, { "provName", text },
                    { "parentCode", "0" } };
                server->setJson("queryRegion.json",
                    QJsonDocument(QJsonObject { { "code", "success" }, { "list", QJsonArray { province } } }).toJson());
                auto* screen = open(new ProTableViewController);
                // Waits for that single province to be loaded before reading its row.
                EXPECT_TRUE(waitUntil([&] { return screen->proData().size() == 1; }));
                // The text label of the first and only row.
                return screen->tableView()->cellForRow(0)->findChild<QLabel*>("textLabel");
            } },
        { "exam: question", "下列哪项", QChar(0x9879),
            [&](const QString& text) -> QWidget* { return question(text, "正确")->title(); } },
        // An option's first characters go on its button, the rest below.
        { "exam: option's rest", QString(), QChar(0x9879),
            [&](const QString& text) -> QWidget* {
                // "more0" is the label under the first option's button; the expected start is
                // empty because the option's first characters go on the button.
                return question("问题", text)->answerView()->findChild<QLabel*>("more0");
            } },
    });
}
