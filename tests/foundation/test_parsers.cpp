// The request-type table: each request type against its fixture reply, and
// the shape rules of the keyed records.
#include "foundation/model/AccountModel.h"
#include "foundation/model/ApplyServiceStateModel.h"
#include "foundation/model/AreaCodeModel.h"
#include "foundation/model/CodeModel.h"
#include "foundation/model/CreditModel.h"
#include "foundation/model/GrabModel.h"
#include "foundation/model/LeaningModel.h"
#include "foundation/model/MessageModel.h"
#include "foundation/model/OrderNoModel.h"
#include "foundation/model/TradeModel.h"
#include "foundation/model/ZTUser.h"
#include "foundation/model/ZTUserInfoModel.h"
#include "foundation/model/emimModel.h"
#include "foundation/model/helpModel.h"
#include "foundation/model/jigouModel.h"
#include "foundation/model/pdPaper.h"
#include "foundation/model/ppmListModel.h"
#include "foundation/model/versionCodeModel.h"
#include "foundation/model/ztExamRecordModel.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "tests/foundation/test_parsers_support.h"
#include "tests/support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cctype>
#include <set>

using ReplyParsers::kArray;
using ReplyParsers::kPageCount;

namespace
{

using Result = std::optional<QVariant>;

// Wraps the literal in a QByteArray for `ReplyParsers::parse`. An empty optional means the parser
// stored nothing.
std::optional<QVariant> parse(int type, const char* json)
{
    return ReplyParsers::parse(type, QByteArray(json));
}

// Plain actions: `code` and `message` from the top level.
void plainResult(const Result& result, const QByteArray& body)
{
    // The expected message is taken from the fixture body itself, so one check serves every
    // plain-action fixture. It also requires each such fixture to carry a non-empty top-level
    // "message".
    const CodeModel model = resultAs<CodeModel>(result);
    EXPECT_EQ(model.code, "success");
    const QString message = QJsonDocument::fromJson(body).object().value(QLatin1String("message")).toString();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(model.message, message);
}

// Types 1 and 21 both read login.json into a `ZTUser` with the top-level code and message.
void signIn(const Result& result, const QByteArray&)
{
    const ZTUser user = resultAs<ZTUser>(result);
    EXPECT_EQ(user.code, "success");
    EXPECT_EQ(user.message, "登录成功");
    EXPECT_EQ(user.userId, "2000001");
    EXPECT_EQ(user.loginName, "13800138000");
    EXPECT_EQ(user.mobile, "13800138000");
    EXPECT_EQ(user.auditStat, "0");
    EXPECT_EQ(user.idBusy, "0");
    EXPECT_EQ(user.lastname, "张");
    EXPECT_EQ(user.firstname, "伟");
    EXPECT_EQ(user.visitCount, "12"); // a JSON number
    // An empty string stays empty text and does not become absent.
    EXPECT_EQ(user.qq, "");
    // `attName` is a device field with no key, so it is never filled.
    EXPECT_TRUE(user.attName.isAbsent());
}

// Paged replies give a map holding the page count as text and the rows under `kArray`, read back
// with `listAt`. The four rows keep the sent order, shown by their `dealStat` values.
void orderRows(const Result& result, const QByteArray&)
{
    const QVariantMap record = resultAs<QVariantMap>(result);
    EXPECT_EQ(record.value(kPageCount), QStringLiteral("1"));
    const auto rows = listAt<GrabModel>(record);
    ASSERT_EQ(rows.size(), 4);
    QStringList states;
    for (const GrabModel& row : rows)
        states << row.dealStat.text();
    EXPECT_EQ(states, QStringList({ "00", "04", "06", "09" }));
    const GrabModel& first = rows[0];
    EXPECT_EQ(first.orderId, "100231"); // a JSON number
    EXPECT_EQ(first.orderNo, "GD201506200001");
    EXPECT_EQ(first.linkTel, "13911112222");
    EXPECT_EQ(first.baseMoney, "150.00");
    EXPECT_EQ(first.isAlow, "1");
    EXPECT_EQ(first.sellerUserame, "13800138000");
    EXPECT_EQ(first.orGName, "中国人民财产保险北京分公司");
    // No key fills `type` (see 803).
    EXPECT_TRUE(first.type.isAbsent());
}

// Types 120 and 130: only the six status fields of each row.
void statusRows(const Result& result, const QByteArray&)
{
    // Page count "2" here is text, whether the fixture sent a number or a string.
    const QVariantMap record = resultAs<QVariantMap>(result);
    EXPECT_EQ(record.value(kPageCount), QStringLiteral("2"));
    const auto rows = listAt<GrabModel>(record);
    ASSERT_EQ(rows.size(), 2);
    GrabModel expected;
    expected.dealStat = "00";
    expected.linkMan = "王建国";
    expected.linkTel = "13911112222";
    expected.sendTime = "2015-06-20 09:15:32";
    expected.subjectName = "京A12345 追尾事故查勘";
    expected.workAddress = "北京市朝阳区建国路88号";
    EXPECT_EQ(rows[0], expected); // orderId, orderNo, money ... stay absent
    EXPECT_EQ(rows[1].dealStat, "04");
    // The second row is also cut down to the status fields.
    EXPECT_TRUE(rows[1].orderId.isAbsent());
}

// Type 111 reads full rows, unlike 120 and 130, so `orderId` and the money fields are present.
void fullRowsOfTwo(const Result& result, const QByteArray&)
{
    const QVariantMap record = resultAs<QVariantMap>(result);
    EXPECT_EQ(record.value(kPageCount), QStringLiteral("2"));
    const auto rows = listAt<GrabModel>(record);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].orderId, "100198");
    EXPECT_EQ(rows[1].reapMoney, "128.00");
}

// Type 180 adds the two rank values as text next to the credit rows.
void credit(const Result& result, const QByteArray&)
{
    const QVariantMap record = resultAs<QVariantMap>(result);
    EXPECT_EQ(record.value(ReplyParsers::kReviewRank), QStringLiteral("4.8"));
    EXPECT_EQ(record.value(ReplyParsers::kServiceRank), QStringLiteral("120"));
    const auto rows = listAt<CreditModel>(record);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].reviewClass, "5");
    EXPECT_EQ(rows[0].mowYearNum, "40");
    EXPECT_EQ(rows[4].reviewClass, "1");
}

// Pairs a request type with a fixture file and a check. The check gets the parse result and the
// raw body; the lambdas in `kCases` capture nothing, so they convert to this function pointer.
struct ParserCase {
    int type;
    const char* fixture;
    void (*check)(const Result& result, const QByteArray& body);
};

// gtest calls this to name a parameter in failure output instead of dumping its bytes.
void PrintTo(const ParserCase& c, std::ostream* os)
{
    *os << "type " << c.type << " with " << c.fixture;
}

// Types 11, 12, 41, 110 and 170 appear with several fixtures, and login.json serves both 1 and 21.
// Every type in the table test must have at least one entry here.
const ParserCase kCases[] = {
    { 1, "login.json", &signIn },
    { 2, "regist.json", &plainResult },
    { 3, "getVerify.json", &plainResult },
    { 4, "findLosePassword.json", &plainResult },
    { 5, "modifyPassword.json", &plainResult },
    { 10, "getPersonInfo.json",
        [](const Result& result, const QByteArray&) {
            // Type 10 reads the personal record, not the top level (see 806).
            const auto info = resultAs<ZTUserInfoModel>(result);
            EXPECT_EQ(info.mobile, "13800138000");
            EXPECT_EQ(info.lastname, "张");
            EXPECT_EQ(info.pin, "110101198001010011");
            EXPECT_EQ(info.serviceRank, "120"); // a JSON number
            EXPECT_EQ(info.areaDesc, "朝阳区");
            EXPECT_EQ(info.iconUrl, "");
            // The record carries isService and the reply code and message; none is read.
            EXPECT_TRUE(info.isService.isAbsent());
            EXPECT_TRUE(info.code.isAbsent());
            EXPECT_TRUE(info.message.isAbsent());
        } },
    { 11, "upLoadImg.json", &plainResult },
    { 11, "setServiceStat.json", &plainResult },
    { 11, "joinGroup.json", &plainResult },
    { 11, "setSound.json", &plainResult },
    { 11, "modifyMymessageState.json", &plainResult },
    { 11, "submitMyIdea.json", &plainResult },
    { 11, "verifyMobile.json", &plainResult },
    { 12, "updateUserInfo.json", &plainResult },
    { 12, "leaveGroup.json", &plainResult },
    { 13, "type-13.json",
        [](const Result& result, const QByteArray& body) { EXPECT_EQ(resultAs<QByteArray>(result), body); } },
    { 20, "updatePersonLocation.json", &plainResult },
    { 21, "login.json", &signIn },
    { 30, "queryApplyServiceState.json",
        [](const Result& result, const QByteArray&) {
            // Type 30 reads the "applyServiceInfo" record (see 818).
            const auto state = resultAs<ApplyServiceStateModel>(result);
            EXPECT_EQ(state.serviceStat, "0");
            EXPECT_EQ(state.chkStat, "2");
            EXPECT_EQ(state.qualificationStat, "0");
            EXPECT_EQ(state.maxExamId, "31");
            EXPECT_EQ(state.auditDesc, "资料齐全，审核通过");
            EXPECT_EQ(state.message, "您已加盟"); // from the record, not the top level
            EXPECT_TRUE(state.code.isAbsent());
        } },
    { 31, "applyJoin.json", &plainResult },
    { 40, "queryPaperInfo.json",
        [](const Result& result, const QByteArray&) {
            // Type 40 gives a map with exactly two entries: the paper model under `kPdPaperModel`
            // and the questions under `kArray`.
            const QVariantMap record = resultAs<QVariantMap>(result);
            EXPECT_EQ(record.size(), 2);
            const auto paper = resultAs<pdPaper>(record.value(ReplyParsers::kPdPaperModel));
            EXPECT_EQ(paper.paperId, "7");
            EXPECT_EQ(paper.primaryScore, "2");
            EXPECT_EQ(paper.juniorScore, "2.5");
            EXPECT_EQ(paper.senoirScore, "3");
            const auto questions = listAt<ppmListModel>(record);
            ASSERT_EQ(questions.size(), 3);
            EXPECT_EQ(questions[0].ppmListId, "501");
            EXPECT_EQ(questions[0].answer, "B");
            EXPECT_EQ(questions[0].paperClass, "0");
            // `checkedId` and `myAnswer` are device state the reply never fills.
            EXPECT_EQ(questions[0].checkedId, 0);
            EXPECT_TRUE(questions[0].myAnswer.isAbsent());
            ASSERT_EQ(questions[0].answerArray.size(), 4);
            EXPECT_EQ(questions[0].answerArray[1].pdProblemOptionsListId, "9002");
            EXPECT_EQ(questions[0].answerArray[1].optionNo, "B");
            EXPECT_EQ(questions[0].answerArray[1].optionContent, "2000元");
            // A question may lack `crtTime`, and option counts differ per question (4 here, 2 for
            // the second).
            EXPECT_TRUE(questions[1].crtTime.isAbsent());
            EXPECT_EQ(questions[1].answerArray.size(), 2);
            EXPECT_EQ(questions[2].answerArray[2].optionNo, "C");
        } },
    { 41, "updateExamSore.json", &plainResult },
    { 41, "grabOrder.json", &plainResult },
    { 42, "examRecord.json",
        [](const Result& result, const QByteArray&) {
            // Type 42 gives one `ztExamRecordModel`; decimal scores keep their sent text.
            const auto exam = resultAs<ztExamRecordModel>(result);
            EXPECT_EQ(exam.score, "86");
            EXPECT_EQ(exam.subjectName3, "定损");
            EXPECT_EQ(exam.subjectScore2, "27.5");
        } },
    { 50, "queryEmploymentInfo.json",
        [](const Result& result, const QByteArray&) {
            // `cpArray` is filled from the list inside the employment record (see 832).
            const auto emim = resultAs<emimModel>(result);
            EXPECT_EQ(emim.valetNo, "GZ20150088");
            EXPECT_EQ(emim.dirverNo, "110101198001010011");
            EXPECT_EQ(emim.education, "6");
            EXPECT_EQ(emim.recommendMobile, "13900139000");
            ASSERT_EQ(emim.cpArray.size(), 2);
            EXPECT_EQ(emim.cpArray[0].cpeListID, "701");
            EXPECT_EQ(emim.cpArray[0].company, "北京安达保险公估有限公司");
            EXPECT_EQ(emim.cpArray[1].endTime, "2015-05-31");
        } },
    { 58, "updateEmploymentInfo.json", &plainResult },
    { 60, "queryRegion.json",
        [](const Result& result, const QByteArray&) {
            // Type 60 gives a plain list of models, not a map.
            const auto regions = resultAs<QList<AreaCodeModel>>(result);
            ASSERT_EQ(regions.size(), 3);
            EXPECT_EQ(regions[0].provName, "北京市");
            EXPECT_EQ(regions[2].areaCode, "440000");
            EXPECT_EQ(regions[2].provShort, "粤");
        } },
    { 100, "type-100.json",
        [](const Result& result, const QByteArray&) { EXPECT_TRUE(resultAs<QVariantList>(result).isEmpty()); } },
    { 110, "queryOrder.json", &orderRows },
    { 110, "searchMyOrder.json",
        [](const Result& result, const QByteArray&) {
            // searchMyOrder.json reuses type 110 and its paged shape with a single row.
            const QVariantMap record = resultAs<QVariantMap>(result);
            EXPECT_EQ(record.value(kPageCount), QStringLiteral("1"));
            const auto rows = listAt<GrabModel>(record);
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].carNo, "京N6K321");
        } },
    { 111, "type-111.json", &fullRowsOfTwo },
    { 120, "type-120.json", &statusRows },
    { 130, "type-130.json", &statusRows },
    { 140, "queryMymessage.json",
        [](const Result& result, const QByteArray&) {
            // Type 140 gives a plain list; `selected` and `isRead` stay at their cleared defaults.
            const auto messages = resultAs<QList<MessageModel>>(result);
            ASSERT_EQ(messages.size(), 3);
            EXPECT_EQ(messages[0].MessageId, "8801");
            EXPECT_EQ(messages[0].smsTitle, "新订单通知");
            EXPECT_EQ(messages[0].stat, "0");
            EXPECT_EQ(messages[2].stat, "1");
            EXPECT_FALSE(messages[0].selected);
            EXPECT_FALSE(messages[0].isRead);
        } },
    { 160, "queryMyAccount.json",
        [](const Result& result, const QByteArray&) {
            // Type 160 gives a map with exactly two entries: the account under `kModel` and the
            // trades under `kArray`.
            const QVariantMap record = resultAs<QVariantMap>(result);
            EXPECT_EQ(record.size(), 2);
            const auto account = resultAs<AccountModel>(record.value(ReplyParsers::kModel));
            EXPECT_EQ(account.availableMoney, "1580.50");
            EXPECT_EQ(account.bankNo, "6222020200112345678");
            EXPECT_EQ(account.lastname, "张");
            const auto trades = listAt<TradeModel>(record);
            ASSERT_EQ(trades.size(), 3);
            EXPECT_EQ(trades[0].balanceid, "66001");
            EXPECT_EQ(trades[1].balanceType, "-");
            EXPECT_EQ(trades[1].tradeType, "2");
            EXPECT_EQ(trades[2].note, "缴纳保证金");
        } },
    { 170, "withdrawApply.json", &plainResult },
    { 170, "bingingMyBank.json", &plainResult },
    { 180, "queryMyCredit.json", &credit },
    { 190, "type-190.json",
        [](const Result& result, const QByteArray&) {
            // Type 190 has the same shape as 180.
            const QVariantMap record = resultAs<QVariantMap>(result);
            EXPECT_EQ(record.value(ReplyParsers::kReviewRank), QStringLiteral("4.5")); // a JSON number
            EXPECT_FALSE(record.contains(ReplyParsers::kServiceRank)); // empty text
            const auto rows = listAt<CreditModel>(record);
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].countNum, "11");
        } },
    { 191, "queryReviewInfo.json",
        [](const Result& result, const QByteArray&) {
            // Type 191 gives a plain list of `OrderNoModel`, with `orderNoID` read from "id".
            const auto orders = resultAs<QList<OrderNoModel>>(result);
            ASSERT_EQ(orders.size(), 2);
            EXPECT_EQ(orders[0].orderNoID, "100087");
            EXPECT_EQ(orders[0].orderNo, "GD201506150004");
        } },
    { 200, "queryStudyFile.json",
        [](const Result& result, const QByteArray&) {
            // Type 200 is paged like 110, with study-file rows.
            const QVariantMap record = resultAs<QVariantMap>(result);
            EXPECT_EQ(record.value(kPageCount), QStringLiteral("1"));
            const auto files = listAt<LeaningModel>(record);
            ASSERT_EQ(files.size(), 3);
            EXPECT_EQ(files[0].Leaningid, "301");
            EXPECT_EQ(files[0].fileStyle, "0");
            EXPECT_EQ(files[0].fileUrl, "upload/study/301.doc");
            EXPECT_EQ(files[1].fileConn, "http://127.0.0.1:18080/links/association");
            EXPECT_TRUE(files[2].fileDesc.text().startsWith(QStringLiteral("<h3>")));
        } },
    { 300, "getVersionInfo.json",
        [](const Result& result, const QByteArray&) {
            // Type 300 takes code and message from the top level and the version fields from
            // "versionInfo" (see 874).
            const auto version = resultAs<versionCodeModel>(result);
            EXPECT_EQ(version.code, "success");
            EXPECT_EQ(version.message, "当前已是最新版本");
            EXPECT_EQ(version.versionCode, "1.6");
            EXPECT_EQ(version.versionId, "16");
            EXPECT_EQ(version.versionContent, "1. 优化抢单列表\n2. 修复已知问题");
        } },
    { 400, "queryCommonProlblem.json",
        [](const Result& result, const QByteArray&) {
            // Type 400 is paged, with help-question rows.
            const QVariantMap record = resultAs<QVariantMap>(result);
            EXPECT_EQ(record.value(kPageCount), QStringLiteral("1"));
            const auto questions = listAt<helpModel>(record);
            ASSERT_EQ(questions.size(), 2);
            EXPECT_EQ(questions[0].ID, "401");
            EXPECT_EQ(questions[0].noticeTitle, "如何提现？");
            EXPECT_EQ(questions[1].crtTime, "2015-05-08 09:30:00");
        } },
    { 500, "queryGroup.json",
        [](const Result& result, const QByteArray&) {
            // Type 500 reads `jigouModel` fields from the top level.
            const auto group = resultAs<jigouModel>(result);
            EXPECT_EQ(group.code, "success");
            EXPECT_EQ(group.groupId, "3001");
            EXPECT_EQ(group.message, "已找到机构：北京安达保险公估有限公司");
        } },
    { 600, "type-600.json", [](const Result& result, const QByteArray&) { EXPECT_FALSE(result.has_value()); } },
};

// Parameterised over `kCases`; each case becomes one test.
class RequestTypeTest : public ::testing::TestWithParam<ParserCase>
{
};

TEST_P(RequestTypeTest, ReadsItsFixture)
{
    const ParserCase& c = GetParam();
    // A missing or empty fixture fails here, instead of being parsed as an empty body.
    const QByteArray body = fixture(QString::fromLatin1(c.fixture));
    ASSERT_FALSE(body.isEmpty());
    // Every type in `kCases` must be known to `hasParser`.
    EXPECT_TRUE(ReplyParsers::hasParser(c.type));
    // The body is passed too, so checks such as `plainResult` and type 13 can compare against it.
    c.check(ReplyParsers::parse(c.type, body), body);
}

// Builds each test name from the type and the fixture stem, since gtest names allow only letters,
// digits and underscores. For example, {13, "type-13.json"} becomes "type13_type_13". Two equal
// names would make gtest reject the suite.
INSTANTIATE_TEST_SUITE_P(
    EveryType, RequestTypeTest, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<ParserCase>& info) {
        std::string name = "type" + std::to_string(info.param.type) + "_";
        for (const char* p = info.param.fixture; *p && *p != '.'; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Pins the exact set of known types, in ascending order, and requires a fixture case for each.
// Types just outside the set have no parser and store nothing, even for a valid login body.
TEST(RequestTypeTable, HoldsExactlyTheKnownTypesEachWithAFixtureCase)
{
    const QList<int> expected = { 1, 2, 3, 4, 5, 10, 11, 12, 13, 20, 21, 30, 31, 40, 41, 42, 50, 58, 60, 100, 110, 111,
        120, 130, 140, 160, 170, 180, 190, 191, 200, 300, 400, 500, 600 };
    // QList equality is order-sensitive, so `types()` must list the types in ascending order.
    EXPECT_EQ(ReplyParsers::types(), expected);
    std::set<int> covered;
    for (const ParserCase& c : kCases)
        covered.insert(c.type);
    for (int type : expected)
        EXPECT_TRUE(covered.count(type)) << "no fixture case for type " << type;
    for (int type : { -1, 0, 6, 7, 14, 22, 43, 101, 112, 192, 301, 601, 1000 }) {
        EXPECT_FALSE(ReplyParsers::hasParser(type)) << type;
        EXPECT_FALSE(ReplyParsers::parse(type, fixture(QStringLiteral("login.json"))).has_value()) << type;
    }
}

// Type 40 stores nothing unless the code is "success". With no questions, whether the list is
// empty, missing or an object, only the paper entry is stored and the array key is left out.
TEST(ReplyShapes, ExamPaperOnlyOnSuccessAndArrayOnlyWithQuestions)
{
    const char* failed = R"({"code":"fail","message":"试卷不存在","pdPaper":{"id":"7"},
        "ppmList":[{"pdProblem":{"id":"1"},"pdProblemOptionsList":[]}]})";
    EXPECT_TRUE(resultAs<QVariantMap>(parse(40, failed)).isEmpty());
    // A reply with no code is treated like a failed one.
    EXPECT_TRUE(resultAs<QVariantMap>(parse(40, R"({"pdPaper":{"id":"7"}})")).isEmpty()); // no code

    for (const char* noQuestions :
        { R"({"code":"success","pdPaper":{"id":"7"},"ppmList":[]})", R"({"code":"success","pdPaper":{"id":"7"}})",
            R"({"code":"success","pdPaper":{"id":"7"},"ppmList":{}})" }) {
        const QVariantMap record = resultAs<QVariantMap>(parse(40, noQuestions));
        EXPECT_EQ(record.keys(), QStringList({ ReplyParsers::kPdPaperModel })) << noQuestions;
        EXPECT_EQ(resultAs<pdPaper>(record.value(ReplyParsers::kPdPaperModel)).paperId, "7");
    }

    // A question without options, and an element that is not an object.
    const QVariantMap record
        = resultAs<QVariantMap>(parse(40, R"({"code":"success","ppmList":[{"pdProblem":{"id":"9","title":"t"}}, 5]})"));
    // The paper entry is present even without "pdPaper"; its fields are just absent.
    EXPECT_TRUE(resultAs<pdPaper>(record.value(ReplyParsers::kPdPaperModel)).paperId.isAbsent());
    const auto questions = listAt<ppmListModel>(record);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].title, "t");
    EXPECT_TRUE(questions[0].answerArray.isEmpty());
    // Non-object question elements become default rows instead of being skipped, so indices match
    // the sent list.
    EXPECT_EQ(questions[1], ppmListModel());
}

// A rank key is stored only when its value becomes non-empty text. Empty strings, null, arrays and
// objects are dropped, while 0 and false give "0". The array key is always present. Keys come from
// a QMap, so the expected lists are in sorted order.
TEST(ReplyShapes, CreditRanksOnlyWhenNonEmptyText)
{
    const struct {
        const char* json;
        QStringList keys;
    } cases[] = {
        { R"({"reviewRank":"","serviceRank":"12","listCredit":[]})", { "array", "serviceRank" } },
        { R"({"reviewRank":"4","serviceRank":null,"listCredit":[]})", { "array", "reviewRank" } },
        { R"({"reviewRank":0,"serviceRank":false})", { "array", "reviewRank", "serviceRank" } },
        { R"({"reviewRank":[],"serviceRank":{}})", { "array" } },
        { R"({})", { "array" } },
    };
    for (const auto& c : cases) {
        const QVariantMap record = resultAs<QVariantMap>(parse(180, c.json));
        EXPECT_EQ(record.keys(), c.keys) << c.json;
        EXPECT_TRUE(listAt<CreditModel>(record).isEmpty()) << c.json;
    }
    // Type 190 follows the same rule, so a numeric 0 is kept as "0".
    EXPECT_EQ(
        resultAs<QVariantMap>(parse(190, R"({"reviewRank":0})")).value(ReplyParsers::kReviewRank), QStringLiteral("0"));
}

// Every paged type always stores `kArray`, and stores `kPageCount` only when the reply carries a
// non-null count. A number such as 3 becomes the text "3".
TEST(ReplyShapes, PagedListsCarryPageCountOnlyWhenTheReplyHasOne)
{
    for (int type : { 110, 111, 120, 130, 200, 400 }) {
        const QVariantMap noCount = resultAs<QVariantMap>(parse(type, R"({"list":[{"id":"1"}]})"));
        EXPECT_EQ(noCount.keys(), QStringList({ kArray })) << type;
        EXPECT_EQ(resultAs<QVariantMap>(parse(type, R"({"list":[],"pageCount":null})")).keys(), QStringList({ kArray }))
            << type;
        EXPECT_EQ(resultAs<QVariantMap>(parse(type, R"({"pageCount":3})")).value(kPageCount), QStringLiteral("3"))
            << type;
    }
    // A missing list or one that is not a list reads as an empty one.
    EXPECT_TRUE(listAt<GrabModel>(resultAs<QVariantMap>(parse(110, R"({"pageCount":"1"})"))).isEmpty());
    EXPECT_TRUE(listAt<LeaningModel>(resultAs<QVariantMap>(parse(200, R"({"list":"none"})"))).isEmpty());
    EXPECT_TRUE(listAt<helpModel>(resultAs<QVariantMap>(parse(400, R"({"list":{"id":"1"}})"))).isEmpty());
}

// Types 120 and 130 read only the six status keys, even when the row carries every other key. Type
// 110 reads the same row fully.
TEST(ReplyShapes, OrderStatusListsFillOnlySixFields)
{
    const char* row = R"({"list":[{"dealStat":"05","linkMan":"a","linkTel":"b","sendTime":"c","subjectName":"d",
        "workAddress":"e","id":"1","orderNo":"2","carNo":"3","reapMoney":"4","orGName":"5","type":"6"}]})";
    GrabModel expected;
    expected.dealStat = "05";
    expected.linkMan = "a";
    expected.linkTel = "b";
    expected.sendTime = "c";
    expected.subjectName = "d";
    expected.workAddress = "e";
    for (int type : { 120, 130 })
        EXPECT_EQ(listAt<GrabModel>(resultAs<QVariantMap>(parse(type, row))), QList<GrabModel>({ expected })) << type;
    // `value(0)` returns a default row when the list is empty, so a miss shows as field mismatches
    // instead of a crash.
    const GrabModel full = listAt<GrabModel>(resultAs<QVariantMap>(parse(110, row))).value(0);
    EXPECT_EQ(full.orderId, "1");
    EXPECT_EQ(full.orGName, "5");
    EXPECT_TRUE(full.type.isAbsent()); // no key fills it
}

// Type 10 reads only the "ztUserInfoModel" record, and leaves `code`, `message` and `isService`
// absent even when that record sends them. Without the record the result is a default model.
TEST(ReplyShapes, PersonalInformationLeavesCodeMessageAndIsServiceAbsent)
{
    const auto info = resultAs<ZTUserInfoModel>(parse(10,
        R"({"code":"success","message":"m","isService":"1",
            "ztUserInfoModel":{"code":"success","message":"m","isService":"1","mobile":"139"}})"));
    EXPECT_EQ(info.mobile, "139");
    EXPECT_TRUE(info.code.isAbsent());
    EXPECT_TRUE(info.message.isAbsent());
    EXPECT_TRUE(info.isService.isAbsent());
    EXPECT_EQ(resultAs<ZTUserInfoModel>(parse(10, R"({"code":"success"})")), ZTUserInfoModel());
}

// Type 30 takes `message` from "applyServiceInfo" and never from the top level.
TEST(ReplyShapes, JoiningStateTakesMessageFromItsRecord)
{
    const auto state = resultAs<ApplyServiceStateModel>(
        parse(30, R"({"code":"success","message":"top","applyServiceInfo":{"serviceStat":"2","message":"inner"}})"));
    EXPECT_EQ(state.serviceStat, "2");
    EXPECT_EQ(state.message, "inner");
    EXPECT_TRUE(state.code.isAbsent());
    // Without the record every field is absent, the message too.
    EXPECT_EQ(
        resultAs<ApplyServiceStateModel>(parse(30, R"({"code":"success","message":"top"})")), ApplyServiceStateModel());
    // A record that is not an object counts as missing.
    EXPECT_EQ(resultAs<ApplyServiceStateModel>(parse(30, R"({"applyServiceInfo":"x","message":"top"})")),
        ApplyServiceStateModel());
}

// For type 50, only "cpeList" inside the "emim" record fills `cpArray`; a top-level "cpeList" is
// ignored.
TEST(ReplyShapes, NestedAndPlainListsStayPresentWhenEmpty)
{
    const auto emim = resultAs<emimModel>(parse(50, R"({"emim":{"school":"s"},"cpeList":[{"id":"1"}]})"));
    EXPECT_EQ(emim.school, "s");
    EXPECT_TRUE(emim.cpArray.isEmpty()); // only the list inside the record counts

    const auto messages = resultAs<QList<MessageModel>>(parse(140, R"({"list":[{"smsTitle":"t"},{"id":null}]})"));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].smsTitle, "t");
    EXPECT_TRUE(messages[0].MessageId.isAbsent());
    // A null id reads as absent, like a missing one.
    EXPECT_TRUE(messages[1].MessageId.isAbsent());

    // Type 60 with no list gives an empty list, not nothing.
    EXPECT_TRUE(resultAs<QList<AreaCodeModel>>(parse(60, "{}")).isEmpty());
    // Type 191 does not read a top-level "list", so its rows stay empty here.
    EXPECT_TRUE(resultAs<QList<OrderNoModel>>(parse(191, R"({"list":[{"id":"1"}]})")).isEmpty());

    // Type 160 takes trades from the top-level "list" and gives a default account when the account
    // record is missing.
    const QVariantMap account = resultAs<QVariantMap>(parse(160, R"({"list":[{"id":"1"}]})"));
    EXPECT_EQ(resultAs<AccountModel>(account.value(ReplyParsers::kModel)), AccountModel());
    EXPECT_EQ(listAt<TradeModel>(account).value(0).balanceid, "1");
}

// Type 140 stores a result only when the body is valid JSON with an array under "list". When a key
// repeats, the last value decides, so [] followed by null stores nothing.
TEST(ReplyShapes, MessagesStoreNothingWithoutAList)
{
    for (const char* body : { R"({"code":"fail","message":"请先登录"})", R"({"list":{"id":"1"}})", R"({"list":"[]"})",
             R"({"list":null})", R"({"list":[],"list":null})", R"({"list":[{"id":"1"}]} trailing)",
             "<html><body>502 Bad Gateway</body></html>", "" })
        EXPECT_FALSE(parse(140, body).has_value()) << body;
    // An empty array still stores an empty list, unlike the bodies above.
    EXPECT_TRUE(resultAs<QList<MessageModel>>(parse(140, R"({"list":[]})")).isEmpty());
    // With null first and the array last, the last value wins and one row is stored.
    EXPECT_EQ(resultAs<QList<MessageModel>>(parse(140, R"({"list":null,"list":[{"id":"1"}]})")).size(), 1);
}

// Failed replies still fill the top-level code and message for types 500 and 1.
TEST(ReplyShapes, TopLevelModelsReadTheirCodeAndMessage)
{
    const auto group = resultAs<jigouModel>(parse(500, R"({"code":"fail","message":"未找到机构"})"));
    EXPECT_EQ(group.code, "fail");
    EXPECT_EQ(group.message, "未找到机构");
    EXPECT_TRUE(group.groupId.isAbsent());

    const auto user = resultAs<ZTUser>(parse(1, R"({"code":"fail","message":"密码错误"})"));
    EXPECT_EQ(user.code, "fail");
    EXPECT_EQ(user.message, "密码错误");
    EXPECT_TRUE(user.userId.isAbsent());

    // Type 300 reads version fields from "versionInfo"; `code` stays absent when the top level
    // does not send it.
    const auto version = resultAs<versionCodeModel>(parse(300, R"({"versionInfo":{"versionCode":1.7}})"));
    EXPECT_EQ(version.versionCode, "1.7");
    EXPECT_TRUE(version.code.isAbsent());
}

// Through the request manager and the fake server, which answers from the
// fixture named after the operation.
using RequestTypeRoadTest = AppTest;

// Runs end to end: `Request::get` fetches through the fake server, the reply is parsed by type,
// and the callback on `observer` receives the result. `waitUntil` waits until the callback has
// run.
TEST_F(RequestTypeRoadTest, FixtureRepliesReachTheObserverParsed)
{
    QObject observer;
    std::optional<QVariant> orders;
    Request::get(&observer, RequestUrl::service(QStringLiteral("queryOrder.json"), { { "userId", "2000001" } }), 110,
        [&](const QVariant& result) { orders = result; });
    ASSERT_TRUE(waitUntil([&] { return orders.has_value(); }));
    EXPECT_EQ(listAt<GrabModel>(resultAs<QVariantMap>(orders)).size(), 4);

    std::optional<QVariant> unknown;
    // Type 7 has no parser, yet the callback still runs.
    Request::get(&observer, RequestUrl::service(QStringLiteral("login.json"), { { "n", "1" } }), 7,
        [&](const QVariant& result) { unknown = result; });
    ASSERT_TRUE(waitUntil([&] { return unknown.has_value(); }));
    // An invalid QVariant is what an unparsed reply delivers.
    EXPECT_FALSE(unknown->isValid()); // notified, nothing stored
}

} // namespace
