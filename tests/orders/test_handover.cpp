#include "foundation/model/UsersTool.h"
#include "foundation/util/DES3Util.h"
#include "frame/WorkSideHandOver.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/ToastCenter.h"
#include "platform/UrlOpener.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>

using OrdersTest::readBack;

namespace
{

// Prefix of every opened URL; the tests strip it to get at the encrypted text.
const QString kScheme = QStringLiteral("lb.ob.app://");

// Every field is filled, so orderRecord emits every key. isAlow "1" with orderType "0" derives
// order_type "1".
GrabModel fullRow()
{
    GrabModel row;
    row.buyerUserId = "3000012";
    row.orderNo = "GD201506200001";
    row.dealStat = "04";
    row.linkTel = "13911112222";
    row.sendTime = "2015-06-20 09:15:32";
    row.caseNo = "RDAA201511010000123456";
    row.linkMan = "王建国";
    row.carNo = "京A12345";
    row.orGName = "中国人民财产保险北京分公司";
    row.sellerUserame = "13800138000";
    row.isAlow = "1";
    row.orderType = "0";
    return row;
}

ZTUser userWithId(const QString& id)
{
    ZTUser user;
    user.userId = id;
    return user;
}

// screen is only a parent object passed to the handOver calls. opener, with its opened, asked and
// openable members, comes from ScreenTest.
class HandOverTest : public OrdersTest::ScreenTest
{
protected:
    QObject screen;
};

} // namespace

TEST(HandOverRecord, OrderTypeFollowsIsAlowAndOrderType)
{
    struct Case {
        Field isAlow, orderType;
        const char* expected;
    };
    // Each row lists isAlow, orderType and the expected order_type. Tracing the table: "1"/"0"
    // gives "1", "0"/"0" gives "2", orderType "1" or "2" gives "3", "3" gives "4". Any other
    // isAlow with orderType "0" gives empty, and so do orderType "4" or an absent orderType.
    const Case cases[] = {
        { "1", "0", "1" },
        { "0", "0", "2" },
        { "2", "0", "" },
        { {}, "0", "" },
        { "1", "1", "3" },
        { "0", "2", "3" },
        { "1", "3", "4" },
        { "1", "4", "" },
        { "1", {}, "" },
    };
    for (const Case& c : cases) {
        GrabModel row;
        row.isAlow = c.isAlow;
        row.orderType = c.orderType;
        EXPECT_EQ(WorkSideHandOver::orderType(row), QString::fromUtf8(c.expected))
            << c.isAlow.text().toStdString() << "/" << c.orderType.text().toStdString();
        // Always written, even when empty.
        EXPECT_TRUE(WorkSideHandOver::orderRecord(row, std::nullopt).contains(QStringLiteral("order_type")));
    }
}

TEST(HandOverRecord, KeysFollowTheirInclusionRules)
{
    const QJsonObject full = WorkSideHandOver::orderRecord(fullRow(), userWithId("2000001"));
    EXPECT_EQ(full,
        (QJsonObject { { "type", "1" }, { "user_id", "2000001" }, { "buyerUserId", "3000012" }, { "order_type", "1" },
            { "order_code", "GD201506200001" }, { "case_state", "04" }, { "contact_phone", "13911112222" },
            { "accident_date", "2015-06-20 09:15:32" }, { "report_no", "RDAA201511010000123456" },
            { "contact_name", "王建国" }, { "car_mark", "京A12345" }, { "client", "中国人民财产保险北京分公司" },
            { "user_name", "13800138000" } }));

    // Present keys are written even empty; non-empty keys only with text.
    struct Case {
        const char* name;
        Field GrabModel::*field;
        const char* key;
        bool keptWhenEmpty;
    };
    // keptWhenEmpty splits the keys in two. For contact_phone, case_state and buyerUserId, a
    // present but empty Field is still written with empty text. The other keys are written only
    // when their Field holds text. An absent Field drops every one of them.
    const Case cases[] = {
        { "linkTel", &GrabModel::linkTel, "contact_phone", true },
        { "dealStat", &GrabModel::dealStat, "case_state", true },
        { "buyerUserId", &GrabModel::buyerUserId, "buyerUserId", true },
        { "carNo", &GrabModel::carNo, "car_mark", false },
        { "orderNo", &GrabModel::orderNo, "order_code", false },
        { "sendTime", &GrabModel::sendTime, "accident_date", false },
        { "caseNo", &GrabModel::caseNo, "report_no", false },
        { "linkMan", &GrabModel::linkMan, "contact_name", false },
        { "orGName", &GrabModel::orGName, "client", false },
        { "sellerUserame", &GrabModel::sellerUserame, "user_name", false },
    };
    for (const Case& c : cases) {
        GrabModel row = fullRow();
        // Field holding "" is present but empty; Field() at the later step is absent. The two
        // cases are checked separately.
        row.*(c.field) = Field(QString(QLatin1String("")));
        const QJsonObject empty = WorkSideHandOver::orderRecord(row, userWithId("1"));
        EXPECT_EQ(empty.contains(QLatin1String(c.key)), c.keptWhenEmpty) << c.name << " empty";
        if (c.keptWhenEmpty) {
            EXPECT_EQ(empty.value(QLatin1String(c.key)).toString(), QString()) << c.name;
        }
        row.*(c.field) = Field();
        EXPECT_FALSE(WorkSideHandOver::orderRecord(row, userWithId("1")).contains(QLatin1String(c.key)))
            << c.name << " absent";
    }
    // No user, or a user without an id: no user_id.
    EXPECT_FALSE(WorkSideHandOver::orderRecord(fullRow(), std::nullopt).contains(QStringLiteral("user_id")));
    // A user whose id is empty still gets a user_id key, written with empty text, unlike
    // std::nullopt, which leaves the key out.
    EXPECT_EQ(WorkSideHandOver::orderRecord(fullRow(), userWithId("")).value(QStringLiteral("user_id")), QString());
}

// order_code comes from orderNoID. user_name appears only once a name is set, and it is firstname
// followed by lastname with no separator. The parts-library record carries nothing but type "2".
TEST(HandOverRecord, AppealAndPartsLibrary)
{
    OrderNoModel review;
    review.orderNoID = "88";
    ZTUser user = userWithId("2000001");
    EXPECT_EQ(WorkSideHandOver::appealRecord(review, user),
        (QJsonObject { { "type", "3" }, { "order_code", "88" }, { "user_id", "2000001" } }));
    user.lastname = "张";
    EXPECT_EQ(WorkSideHandOver::appealRecord(review, user).value(QStringLiteral("user_name")), QStringLiteral("张"));
    user.firstname = "伟";
    EXPECT_EQ(WorkSideHandOver::appealRecord(review, user).value(QStringLiteral("user_name")), QStringLiteral("伟张"));
    EXPECT_EQ(WorkSideHandOver::partsLibraryRecord(), (QJsonObject { { "type", "2" } }));
}

TEST_F(HandOverTest, TheUrlCarriesTheEncryptedRecordWithoutSlashes)
{
    // A record whose Base64 text holds "/": the user id is varied until one does.
    GrabModel row = fullRow();
    row.linkMan = "王/建国"; // "/" inside a value is not escaped by the writer
    QJsonObject record;
    QString cipher;
    // Each user id changes the plaintext and so the Base64 cipher. The loop stops at the first
    // record whose cipher holds '/', and gives up after 1000 tries.
    for (int i = 0; i < 1000 && !cipher.contains(QLatin1Char('/')); ++i) {
        record = WorkSideHandOver::orderRecord(row, userWithId(QString::number(2000000 + i)));
        // The JSON must be compact UTF-8, matching what open encrypts, or the cipher compared
        // below would differ.
        cipher = DES3Util::encrypt(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    }
    ASSERT_TRUE(cipher.contains(QLatin1Char('/')));

    // open must swap each '/' of the cipher for '&', so the text after the scheme has no path
    // separators. Reversing that swap gives back the exact cipher.
    EXPECT_TRUE(WorkSideHandOver::open(record));
    ASSERT_EQ(opener.opened.size(), 1);
    const QString url = opener.opened.first();
    EXPECT_TRUE(url.startsWith(kScheme));
    EXPECT_FALSE(url.mid(kScheme.size()).contains(QLatin1Char('/')));
    EXPECT_EQ(url.mid(kScheme.size()), QString(cipher).replace(QLatin1Char('/'), QLatin1Char('&')));

    QString text = url.mid(kScheme.size());
    text.replace(QLatin1Char('&'), QLatin1Char('/'));
    const auto json = DES3Util::decrypt(text);
    ASSERT_TRUE(json.has_value());
    // Compact output has no ": " and no newlines. Non-ASCII text and '/' must come through
    // unescaped inside the decrypted JSON.
    EXPECT_FALSE(json->contains(QStringLiteral("\": ")) || json->contains(QLatin1Char('\n'))) << "compact";
    EXPECT_TRUE(json->contains(QStringLiteral("\"王/建国\""))) << "compact, non-ASCII and '/' as they are";
    EXPECT_EQ(QJsonDocument::fromJson(json->toUtf8()).object(), record);
}

// The app check asks for the bare scheme "lb.ob.app:", without slashes. The record sent must equal
// orderRecord built with the signed-in user.
TEST_F(HandOverTest, AnOrderIsHandedOverForTheSignedInUser)
{
    UsersTool::sharedUsersTool().setCurrentUserModel(userWithId("2000001"));
    WorkSideHandOver::handOverOrder(&screen, fullRow());
    EXPECT_EQ(opener.asked, QStringList { "lb.ob.app:" });
    ASSERT_EQ(opener.opened.size(), 1);
    const auto record = readBack(opener.opened.first());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, WorkSideHandOver::orderRecord(fullRow(), userWithId("2000001")));
}

// With the app installed but no case number, only the toast is shown and no URL is opened.
TEST_F(HandOverTest, AnOrderWithoutCaseNumberIsNotHandedOver)
{
    GrabModel row = fullRow();
    row.caseNo = Field();
    WorkSideHandOver::handOverOrder(&screen, row);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { "未生成报案信息" });
}

TEST_F(HandOverTest, AMissingWorkSideAppIsOfferedFromTheStoreFirst)
{
    opener.openable.clear();
    GrabModel row = fullRow();
    // The app is missing here, so the install prompt must win over the case-number toast, which
    // stays unshown.
    row.caseNo = Field(); // the prompt comes before the case-number check
    for (int button : { 0, 1 }) {
        opener.opened.clear();
        WorkSideHandOver::handOverOrder(&screen, row);
        AlertView* prompt = AlertView::lastOpenAlert();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->tag(), 123);
        EXPECT_EQ(prompt->titleLabel()->text(), QStringLiteral("提示"));
        EXPECT_EQ(prompt->messageLabel()->text(), QStringLiteral("您还没有安装ZentrelAPP作业端,请先安装。"));
        EXPECT_TRUE(ToastCenter::instance().history().isEmpty());
        // Button 1 opens the configured store page. Button 0 only dismisses, so each pass clears
        // opened first.
        prompt->clickButton(button);
        EXPECT_EQ(
            opener.opened, button == 1 ? QStringList { AppSettings::instance().workSideStorePage } : QStringList {});
    }
}

// 确定 with nothing on the desktop to open the store page (no xdg-open): the
// user is told, and the prompt is not the last thing that happened.
TEST_F(HandOverTest, AStorePageNothingCanOpenIsToldOf)
{
    opener.openable.clear();
    WorkSideHandOver::handOverOrder(&screen, fullRow());
    AlertView* prompt = AlertView::lastOpenAlert();
    ASSERT_NE(prompt, nullptr);
    ASSERT_EQ(prompt->tag(), 123);

    // An empty directory as PATH leaves the desktop opener with no launcher to run, so opening the
    // store page fails.
    QTemporaryDir emptyBin;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyBin.path()));
    DesktopUrlOpener desktop;
    // Both the opener instance and PATH are restored before asserting, so a failed expectation
    // cannot leak them into later tests.
    UrlOpener::setInstance(&desktop);
    prompt->clickButton(1);
    UrlOpener::setInstance(&opener);
    qputenv("PATH", path);
    EXPECT_EQ(ToastCenter::instance().history(), QStringList { UrlOpener::kCannotOpenToast });
}

TEST_F(HandOverTest, AnAppealChecksTheInstallationAndCarriesTheReview)
{
    OrderNoModel review;
    review.orderNoID = "88";
    UsersTool::sharedUsersTool().setCurrentUserModel(userWithId("2000001"));
    WorkSideHandOver::handOverAppeal(&screen, review);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(readBack(opener.opened.first()),
        (QJsonObject { { "type", "3" }, { "order_code", "88" }, { "user_id", "2000001" } }));

    // Once the app is missing, the second appeal opens nothing, so opened keeps its single earlier
    // URL, and the install prompt appears instead.
    opener.openable.clear();
    WorkSideHandOver::handOverAppeal(&screen, review);
    EXPECT_EQ(opener.opened.size(), 1);
    ASSERT_NE(AlertView::lastOpenAlert(), nullptr);
    EXPECT_EQ(AlertView::lastOpenAlert()->tag(), 123);
}
