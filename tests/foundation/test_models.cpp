// Reply models: the reading rules every field follows, and the field tables
// of every model.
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
#include "foundation/model/cpeListModel.h"
#include "foundation/model/emimModel.h"
#include "foundation/model/helpModel.h"
#include "foundation/model/jigouModel.h"
#include "foundation/model/pdPaper.h"
#include "foundation/model/pdProblemOptionsListModel.h"
#include "foundation/model/ppmListModel.h"
#include "foundation/model/versionCodeModel.h"
#include "foundation/model/ztExamRecordModel.h"
#include "tests/foundation/test_parsers_support.h"

#include <QJsonArray>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

// The `code` of a reply whose top level holds `json` under "code".
Field codeOf(const QByteArray& json)
{
    return modelFrom<CodeModel>(replyObject(R"({"message":"m","code":)" + json + "}")).code;
}

TEST(ReadingRules, EveryValueBecomesTextOrAbsent)
{
    const struct {
        const char* json;
        std::optional<const char*> text;
    } cases[] = {
        { R"("success")", "success" },
        { R"("")", "" },
        { R"("中文 \"引号\" \\ \u00e9")", "中文 \"引号\" \\ é" },
        { "null", std::nullopt },
        { "[]", std::nullopt },
        { R"(["x"])", std::nullopt },
        { R"({"code":"x"})", std::nullopt },
        { "true", "1" },
        { "false", "0" },
        { "0", "0" },
        { "42", "42" },
        { "-7", "-7" },
        { "9007199254740993", "9007199254740993" },
        { "-9007199254740993", "-9007199254740993" },
        { "999999999999999999", "999999999999999999" },
        { "9223372036854775807", "9223372036854775807" },
        { "18446744073709551615", "18446744073709551615" },
        { "123456789012345678901234567890", "123456789012345678901234567890" },
        { "1.6", "1.6" },
        { "0.1", "0.1" },
        { "150.00", "150.00" },
        { "-0.5", "-0.5" },
        { "1e3", "1e3" },
        { "2.5E-3", "2.5E-3" },
        { "3.14159265358979323846264338327950288", "3.14159265358979323846264338327950288" },
    };
    for (const auto& c : cases) {
        const Field field = codeOf(c.json);
        if (c.text)
            EXPECT_EQ(field, QString::fromUtf8(*c.text)) << c.json;
        else
            EXPECT_TRUE(field.isAbsent()) << c.json;
    }
    // A missing key is absent, and absent differs from the empty text.
    const CodeModel missing = modelFrom<CodeModel>(replyObject(R"({"message":""})"));
    EXPECT_TRUE(missing.code.isAbsent());
    EXPECT_FALSE(missing.message.isAbsent());
    EXPECT_NE(missing.code, missing.message);
    EXPECT_FALSE(missing.code == "");
    EXPECT_EQ(missing.code.length(), 0);
}

TEST(ReadingRules, NumbersInsideTextAndAfterEscapesStayAsSent)
{
    const QJsonObject top = replyObject(R"({"a":"x\"1.5\"","b":"\\","c":1.25,"d":"\\\"","e":2.50,"f":[1.10,"2.20"]})");
    EXPECT_EQ(jsonText(top.value(QLatin1String("a"))), "x\"1.5\"");
    EXPECT_EQ(jsonText(top.value(QLatin1String("b"))), "\\");
    EXPECT_EQ(jsonText(top.value(QLatin1String("c"))), "1.25");
    EXPECT_EQ(jsonText(top.value(QLatin1String("d"))), "\\\"");
    EXPECT_EQ(jsonText(top.value(QLatin1String("e"))), "2.50");
    const QJsonArray f = top.value(QLatin1String("f")).toArray();
    EXPECT_EQ(jsonText(f.at(0)), "1.10");
    EXPECT_EQ(jsonText(f.at(1)), "2.20");
}

TEST(ReadingRules, ValuesBuiltInCodeFollowTheSameRules)
{
    EXPECT_EQ(jsonText(QJsonValue(qint64(9007199254740993))), "9007199254740993");
    EXPECT_EQ(jsonText(QJsonValue(1.6)), "1.6");
    EXPECT_EQ(jsonText(QJsonValue(3.0)), "3");
    EXPECT_EQ(jsonText(QJsonValue(true)), "1");
    EXPECT_EQ(jsonText(QJsonValue(QStringLiteral("x"))), "x");
    EXPECT_TRUE(jsonText(QJsonValue()).isAbsent());
    EXPECT_TRUE(jsonText(QJsonValue(QJsonValue::Undefined)).isAbsent());
}

TEST(ReadingRules, BodiesThatAreNotAnObjectReadAsAnEmptyOne)
{
    for (const char* body : { "", "not json", "[1,2]", "\"text\"", "42", "null",
             "<html><body>502 Bad Gateway</body></html>", "{\"code\":\"success\"", "{\"code\":-}", "{\"code\":1.5.5}" })
        EXPECT_TRUE(replyObject(body).isEmpty()) << body;
    EXPECT_EQ(jsonText(replyObject("\xEF\xBB\xBF{\"code\":\"success\"}").value(QLatin1String("code"))), "success");
}

TEST(ReadingRules, ListsKeepOrderAndTolerateOddElements)
{
    const QJsonObject top
        = replyObject(R"({"list":[{"id":"1","orderNo":"a"},7,null,{"orderNo":"c","id":3,"extra":1}]})");
    const auto rows = listFrom<OrderNoModel>(top.value(QLatin1String("list")));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].orderNoID, "1");
    EXPECT_EQ(rows[0].orderNo, "a");
    EXPECT_EQ(rows[1], OrderNoModel());
    EXPECT_EQ(rows[2], OrderNoModel());
    EXPECT_EQ(rows[3].orderNoID, "3");
    EXPECT_EQ(rows[3].orderNo, "c");
    EXPECT_TRUE(listFrom<OrderNoModel>(top.value(QLatin1String("none"))).isEmpty());
    EXPECT_TRUE(listFrom<OrderNoModel>(QJsonValue(QStringLiteral("[]"))).isEmpty());
}

TEST(ReadingRules, RowsWithOtherKeysThanTheRowBeforeReadFully)
{
    // Rows with fewer, more or other keys than the previous one.
    const QJsonObject top = replyObject(R"({"list":[
        {"dealStat":"00","id":"1","linkMan":"a","zzz":"z"},
        {"aaa":"a","workAddress":"w"},
        {"orGName":"o","type":"t","dealStat":"09"},
        {"dealStat":"01","dealStat":"02"}]})");
    const auto rows = listFrom<GrabModel>(top.value(QLatin1String("list")));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].dealStat, "00");
    EXPECT_EQ(rows[0].orderId, "1");
    EXPECT_EQ(rows[0].linkMan, "a");
    GrabModel second;
    second.workAddress = "w";
    EXPECT_EQ(rows[1], second);
    EXPECT_EQ(rows[2].orGName, "o");
    EXPECT_EQ(rows[2].dealStat, "09");
    EXPECT_TRUE(rows[2].type.isAbsent());
    EXPECT_EQ(rows[3].dealStat, "02"); // the last of a repeated key
}

TEST(ReadingRules, ReadingAgainClearsFieldsTheNewObjectLacks)
{
    CodeModel model;
    readFields(model, replyObject(R"({"code":"success","message":"m"})"));
    readFields(model, replyObject(R"({"code":"fail"})"));
    EXPECT_EQ(model.code, "fail");
    EXPECT_TRUE(model.message.isAbsent());
}

// A model's field table against what the model is meant to read.
struct TableFacts {
    size_t fields;
    std::set<std::string> deviceFields;
    std::set<std::string> readFromId;
};

template <class M> void checkTable(const TableFacts& facts)
{
    const auto specs = M::fieldSpecs();
    EXPECT_EQ(specs.size(), facts.fields);
    std::set<std::string> names, device, fromId;
    std::vector<Field M::*> members;
    QJsonObject object;
    for (const FieldSpec<M>& spec : specs) {
        EXPECT_TRUE(names.insert(spec.name).second) << "repeated name " << spec.name;
        EXPECT_EQ(std::count(members.begin(), members.end(), spec.member), 0) << "repeated member " << spec.name;
        members.push_back(spec.member);
        if (!spec.jsonKey) {
            device.insert(spec.name);
            continue;
        }
        if (std::string(spec.jsonKey) == "id")
            fromId.insert(spec.name);
        else
            EXPECT_STREQ(spec.jsonKey, spec.name) << "a field read from another key";
        object.insert(QLatin1String(spec.jsonKey), QStringLiteral("value of %1").arg(QLatin1String(spec.jsonKey)));
    }
    EXPECT_EQ(device, facts.deviceFields);
    EXPECT_EQ(fromId, facts.readFromId);

    // Each member takes the value of its own key; the device fields stay absent.
    const M model = modelFrom<M>(object);
    for (const FieldSpec<M>& spec : specs) {
        if (spec.jsonKey)
            EXPECT_EQ(model.*(spec.member), QStringLiteral("value of %1").arg(QLatin1String(spec.jsonKey)))
                << spec.name;
        else
            EXPECT_TRUE((model.*(spec.member)).isAbsent()) << spec.name;
        EXPECT_TRUE((M().*(spec.member)).isAbsent()) << spec.name;
    }
    // And a model travels in a QVariant unchanged.
    EXPECT_EQ(QVariant::fromValue(model).template value<M>(), model);
    EXPECT_EQ(QVariant::fromValue(QList<M>({ model, M() })).template value<QList<M>>(), QList<M>({ model, M() }));
}

TEST(ModelTables, EveryModelReadsItsOwnKeys)
{
    checkTable<CodeModel>({ 2, {}, {} });
    checkTable<ZTUser>({ 21, { "attName", "code", "message" }, { "userId" } });
    checkTable<versionCodeModel>({ 7, { "code", "message" }, {} });
    checkTable<ZTUserInfoModel>({ 24, { "isService", "code", "message" }, {} });
    checkTable<jigouModel>({ 3, {}, {} });
    checkTable<ApplyServiceStateModel>({ 10, { "code" }, {} });
    checkTable<emimModel>({ 14, {}, {} });
    checkTable<cpeListModel>({ 6, {}, { "cpeListID" } });
    checkTable<AreaCodeModel>({ 8, {}, {} });
    checkTable<pdPaper>({ 12, {}, { "paperId" } });
    checkTable<ppmListModel>({ 12, { "myAnswer" }, { "ppmListId" } });
    checkTable<pdProblemOptionsListModel>({ 5, {}, { "pdProblemOptionsListId" } });
    checkTable<ztExamRecordModel>({ 9, {}, {} });
    checkTable<GrabModel>({ 23, { "type" }, { "orderId" } });
    checkTable<AccountModel>({ 12, {}, {} });
    checkTable<TradeModel>({ 13, {}, { "balanceid" } });
    checkTable<CreditModel>({ 5, {}, {} });
    checkTable<OrderNoModel>({ 2, {}, { "orderNoID" } });
    checkTable<MessageModel>({ 9, {}, { "MessageId" } });
    checkTable<helpModel>({ 8, {}, { "ID" } });
    checkTable<LeaningModel>({ 12, {}, { "Leaningid" } });
}

TEST(ModelTables, ServerSpellingsAreKept)
{
    const std::set<std::string> expected
        = { "dirverNo", "senoirScore", "sellerUserame", "orGName", "mowYearNum", "isAlow", "origion" };
    std::set<std::string> found;
    auto collect = [&](auto specs) {
        for (const auto& spec : specs) {
            if (spec.jsonKey && expected.count(spec.jsonKey))
                found.insert(spec.jsonKey);
        }
    };
    collect(emimModel::fieldSpecs());
    collect(pdPaper::fieldSpecs());
    collect(GrabModel::fieldSpecs());
    collect(CreditModel::fieldSpecs());
    collect(helpModel::fieldSpecs());
    EXPECT_EQ(found, expected);
}

TEST(ModelTables, DeviceStateStartsCleared)
{
    const MessageModel message;
    EXPECT_FALSE(message.selected);
    EXPECT_FALSE(message.isRead);
    const ppmListModel question;
    EXPECT_EQ(question.checkedId, 0);
    EXPECT_TRUE(question.answerArray.isEmpty());
    EXPECT_TRUE(emimModel().cpArray.isEmpty());
}

} // namespace
