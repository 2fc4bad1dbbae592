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

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

// The `code` of a reply whose top level holds `json` under "code".
Field codeOf(const QByteArray& json)
{
    // Splices `json` into the body as raw JSON text, so `codeOf("42")` reads
    // `{"message":"m","code":42}`. If the splice breaks the JSON, the whole body reads as nothing
    // and the code comes back absent.
    return modelFrom<CodeModel>(R"({"message":"m","code":)" + json + "}").code;
}

// A scalar becomes text. Strings are unescaped, and booleans become "1" or "0". Numbers keep the
// exact digits sent, even past the 64-bit range or beyond double precision. Null, arrays and
// objects become absent.
TEST(ReadingRules, EveryValueBecomesTextOrAbsent)
{
    // A `text` of nullopt means the value must read as absent rather than as any text.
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
    // Number cases show the text is the sent literal, not a converted value. 9007199254740993
    // would round to ...992 as a double, yet it stays as sent. Likewise "150.00" keeps its zeros
    // and "1e3" keeps its exponent form.
    for (const auto& c : cases) {
        const Field field = codeOf(c.json);
        if (c.text)
            EXPECT_EQ(field, QString::fromUtf8(*c.text)) << c.json;
        else
            EXPECT_TRUE(field.isAbsent()) << c.json;
    }
    // A missing key is absent, and absent differs from the empty text.
    const CodeModel missing = modelFrom<CodeModel>(R"({"message":""})");
    // A missing key reads as absent, while a present empty string does not.
    EXPECT_TRUE(missing.code.isAbsent());
    EXPECT_FALSE(missing.message.isAbsent());
    EXPECT_NE(missing.code, missing.message);
    // Absent never compares equal to the empty text, even though its `length()` is 0 on the next
    // line.
    EXPECT_FALSE(missing.code == "");
    EXPECT_EQ(missing.code.length(), 0);
}

// Escaped quotes and backslashes inside strings must not shift where a later raw number is read.
// The numbers 1.25 and 2.50 keep their sent text, trailing zero included.
TEST(ReadingRules, NumbersInsideTextAndAfterEscapesStayAsSent)
{
    const GrabModel top = modelFrom<GrabModel>(
        R"({"dealStat":"x\"1.5\"","linkMan":"\\","linkTel":1.25,"sendTime":"\\\"","subjectName":2.50})");
    EXPECT_EQ(top.dealStat, "x\"1.5\"");
    EXPECT_EQ(top.linkMan, "\\");
    EXPECT_EQ(top.linkTel, "1.25");
    EXPECT_EQ(top.sendTime, "\\\"");
    EXPECT_EQ(top.subjectName, "2.50");
    // The same holds inside list rows: `OrderNoModel` takes `orderNoID` from the key "id". Number
    // 1.10 gives "1.10", just as the string "2.20" gives "2.20".
    const auto f = listFrom<OrderNoModel>(R"([{"id":1.10},{"id":"2.20"}])");
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f.at(0).orderNoID, "1.10");
    EXPECT_EQ(f.at(1).orderNoID, "2.20");
}

// `jsonText` on values made in code has no sent literal to keep, so Qt's own number form is used.
TEST(ReadingRules, ValuesBuiltInCodeFollowTheSameRules)
{
    EXPECT_EQ(jsonText(QJsonValue(qint64(9007199254740993))), "9007199254740993");
    EXPECT_EQ(jsonText(QJsonValue(1.6)), "1.6");
    // 3.0 prints as "3" here, whereas "150.00" read from a body keeps its digits.
    EXPECT_EQ(jsonText(QJsonValue(3.0)), "3");
    EXPECT_EQ(jsonText(QJsonValue(true)), "1");
    EXPECT_EQ(jsonText(QJsonValue(QStringLiteral("x"))), "x");
    // Both null and undefined become absent, matching JSON null in a body.
    EXPECT_TRUE(jsonText(QJsonValue()).isAbsent());
    EXPECT_TRUE(jsonText(QJsonValue(QJsonValue::Undefined)).isAbsent());
}

// Empty, non-JSON, truncated or non-object bodies all read as a default-constructed model, with no
// partial fields.
TEST(ReadingRules, BodiesThatAreNotAnObjectReadAsAnEmptyOne)
{
    for (const char* body : { "", "not json", "[1,2]", "\"text\"", "42", "null",
             "<html><body>502 Bad Gateway</body></html>", "{\"code\":\"success\"", "{\"code\":-}", "{\"code\":1.5.5}" })
        EXPECT_EQ(modelFrom<jigouModel>(body), jigouModel()) << body;
    // A UTF-8 byte-order mark before the body is skipped. Compare with 125, where one inside a
    // string value is kept.
    EXPECT_EQ(modelFrom<CodeModel>("\xEF\xBB\xBF{\"code\":\"success\"}").code, "success");
}

// Text is kept exactly as Qt's reader decodes it. A byte-order mark inside a value stays, lone
// surrogates stay, and NUL stays. Raw control characters the server sent unescaped are accepted
// instead of failing the body.
TEST(ReadingRules, OddCharactersInTextAreKeptAsSent)
{
    const QString bom(QChar(0xFEFF));
    const struct {
        QByteArray json;
        QString text;
    } cases[] = {
        // A byte-order mark opening a value, raw or escaped, is a character of it.
        { "\"\xEF\xBB\xBFx\"", bom + "x" },
        { R"("\ufeffx")", bom + "x" },
        { R"("\uFEFF")", bom },
        { "\"\xEF\xBB\xBF\"", bom },
        { "\"\xEF\xBB\xBF\xEF\xBB\xBF\"", bom + bom },
        { "\"\\n\xEF\xBB\xBFx\"", "\n" + bom + "x" },
        { "\"x\xEF\xBB\xBF\"", "x" + bom },
        // Escapes as Qt's reader took them: a lone surrogate stays, an unknown
        // escape stands for its character.
        { R"("\ud83d\ude00")", QString::fromUtf8("\xF0\x9F\x98\x80") },
        { R"("\ud800x")", QString(QChar(0xD800)) + "x" },
        { R"("\udc00")", QString(QChar(0xDC00)) },
        { R"("a\u0000b")", QString::fromUtf16(u"a\0b", 3) },
        { R"("\/\b\f\n\r\t\x")", "/\b\f\n\r\tx" },
        // Control characters the server left raw.
        { "\"a\x01b\"", QString::fromUtf16(u"a\x01b") },
        { "\"line\nnext\ttab\"", "line\nnext\ttab" },
        { "\"\x1f\\\"\x02\"", QString::fromUtf16(u"\x1f\"\x02") },
        { "\"\xF0\x9F\x98\x80 \xE4\xB8\xAD \xC3\xA9\"", QString::fromUtf8("\xF0\x9F\x98\x80 \xE4\xB8\xAD \xC3\xA9") },
    };
    // Each case is checked three ways: as a top-level code, as two list rows after an ordinary
    // row, and as the message of a type-2 reply. Comparing rows 1 and 2 shows a value reads the
    // same whatever row came before it.
    for (const auto& c : cases) {
        EXPECT_EQ(codeOf(c.json), c.text) << c.json.toStdString();
        // The same in list rows, read the other way, and in a whole reply.
        const auto rows = listFrom<OrderNoModel>("[{\"id\":\"1\"},{\"id\":" + c.json + "},{\"id\":" + c.json + "}]");
        ASSERT_EQ(rows.size(), 3) << c.json.toStdString();
        EXPECT_EQ(rows[1].orderNoID, c.text) << c.json.toStdString();
        EXPECT_EQ(rows[2].orderNoID, c.text) << c.json.toStdString();
        // Type 2 is a plain action, so its result is a `CodeModel` whose message comes from the
        // top level.
        EXPECT_EQ(resultAs<CodeModel>(ReplyParsers::parse(2, R"({"code":"success","message":)" + c.json + "}")).message,
            c.text)
            << c.json.toStdString();
    }
    // Keys are matched after their escapes.
    EXPECT_EQ(modelFrom<CodeModel>(R"({"co\u0064e":"x"})").code, "x");
}

// One invalid token anywhere makes the whole body read as nothing, even under a key no model
// reads. That covers trailing text, a second object, a missing comma and bad UTF-8, so `code` is
// absent despite "success".
TEST(ReadingRules, ABodyThatIsNotValidJsonAnywhereReadsAsNothing)
{
    for (const char* body : {
             "{\"code\":\"success\",\"x\":tru}",
             "{\"code\":\"success\",\"x\":nul}",
             "{\"code\":\"success\",\"x\":[1,]}",
             "{\"code\":\"success\",\"x\":01}",
             "{\"code\":\"success\",\"x\":1.}",
             "{\"code\":\"success\",\"x\":+1}",
             "{\"code\":\"success\",\"x\":\"\\u12\"}",
             "{\"code\":\"success\",\"x\":\"\xC3\x28\"}", // not UTF-8
             "{\"code\":\"success\",\"x\":\"\xED\xA0\x80\"}", // an encoded surrogate
             "{\"code\":\"success\",}",
             "{\"code\":\"success\"} trailing",
             "{\"code\":\"success\"}{\"code\":\"fail\"}",
             "{\"code\":\"success\"}}",
             "{\"code\":\"success\" \"message\":\"m\"}",
         })
        EXPECT_TRUE(modelFrom<CodeModel>(body).code.isAbsent()) << body;
    // Nested beyond any reply, under a key nobody reads.
    EXPECT_TRUE(modelFrom<CodeModel>(R"({"code":"success","x":)" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}")
                    .code.isAbsent());
    // 5000 nested brackets fail the whole body, while 100 still read. The exact depth limit lies
    // between and is not pinned down here.
    EXPECT_EQ(
        modelFrom<CodeModel>(R"({"code":"success","x":)" + QByteArray(100, '[') + QByteArray(100, ']') + "}").code,
        "success");
    // Whitespace around any token, including CR and tab, is allowed.
    EXPECT_EQ(
        modelFrom<CodeModel>(" \r\n\t{ \"code\" : \"success\" , \"x\" : [ 1 , { } , \"\" ] }\n ").code, "success");
}

// Non-object elements become default rows instead of being dropped. So the result has one row per
// sent element, in order. Keys a model does not know, such as "extra", are ignored.
TEST(ReadingRules, ListsKeepOrderAndTolerateOddElements)
{
    const auto rows = listFrom<OrderNoModel>(R"([{"id":"1","orderNo":"a"},7,null,{"orderNo":"c","id":3,"extra":1}])");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].orderNoID, "1");
    EXPECT_EQ(rows[0].orderNo, "a");
    EXPECT_EQ(rows[1], OrderNoModel());
    EXPECT_EQ(rows[2], OrderNoModel());
    EXPECT_EQ(rows[3].orderNoID, "3");
    EXPECT_EQ(rows[3].orderNo, "c");
    // An empty body, or a JSON string that merely looks like a list, gives no rows.
    EXPECT_TRUE(listFrom<OrderNoModel>("").isEmpty());
    EXPECT_TRUE(listFrom<OrderNoModel>(R"("[]")").isEmpty());
}

// Each row is read on its own. Keys the previous row had but this one lacks stay absent, as in row
// 1, which equals a default model apart from `workAddress`.
TEST(ReadingRules, RowsWithOtherKeysThanTheRowBeforeReadFully)
{
    // Rows with fewer, more or other keys than the previous one.
    const auto rows = listFrom<GrabModel>(R"([
        {"dealStat":"00","id":"1","linkMan":"a","zzz":"z"},
        {"aaa":"a","workAddress":"w"},
        {"orGName":"o","type":"t","dealStat":"09"},
        {"dealStat":"01","dealStat":"02"}])");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].dealStat, "00");
    EXPECT_EQ(rows[0].orderId, "1");
    EXPECT_EQ(rows[0].linkMan, "a");
    GrabModel second;
    second.workAddress = "w";
    EXPECT_EQ(rows[1], second);
    EXPECT_EQ(rows[2].orGName, "o");
    EXPECT_EQ(rows[2].dealStat, "09");
    // `type` stays absent although the row sends "type": `GrabModel` lists it as a device field
    // with no key.
    EXPECT_TRUE(rows[2].type.isAbsent());
    EXPECT_EQ(rows[3].dealStat, "02"); // the last of a repeated key
}

// A second read replaces the model rather than merging into it.
TEST(ReadingRules, ReadingAgainClearsFieldsTheNewObjectLacks)
{
    CodeModel model;
    readFields(model, R"({"code":"success","message":"m"})");
    readFields(model, R"({"code":"fail"})");
    EXPECT_EQ(model.code, "fail");
    // `message` from the first read is cleared because the second object lacks it.
    EXPECT_TRUE(model.message.isAbsent());
}

// A model's field table against what the model is meant to read.
struct TableFacts {
    // The expected number of specs.
    size_t fields;
    // The expected names of specs with no JSON key, i.e. device fields.
    std::set<std::string> deviceFields;
    // The expected names of specs read from the key "id" instead of their own name.
    std::set<std::string> readFromId;
};

// Checks a model's `fieldSpecs()` against `facts` and then reads the table back. Every keyed
// member gets a distinct value that names its key, so a spec pointing at the wrong member shows up
// as a mismatch. It also checks that a default model is all absent and that it survives a QVariant
// round trip.
template <class M> void checkTable(const TableFacts& facts)
{
    const auto specs = M::fieldSpecs();
    EXPECT_EQ(specs.size(), facts.fields);
    std::set<std::string> names, device, fromId;
    std::vector<Field M::*> members;
    QJsonObject object;
    for (const FieldSpec<M>& spec : specs) {
        // `insert().second` is false when the name was seen before.
        EXPECT_TRUE(names.insert(spec.name).second) << "repeated name " << spec.name;
        // The same member listed twice would leave another member unread.
        EXPECT_EQ(std::count(members.begin(), members.end(), spec.member), 0) << "repeated member " << spec.name;
        members.push_back(spec.member);
        // A null `jsonKey` marks a device field; it gets no value in the test object.
        if (!spec.jsonKey) {
            device.insert(spec.name);
            continue;
        }
        // Any keyed field either reads "id" or reads the key spelled like its own name.
        if (std::string(spec.jsonKey) == "id")
            fromId.insert(spec.name);
        else
            EXPECT_STREQ(spec.jsonKey, spec.name) << "a field read from another key";
        // For example, the key "orderNo" gets the value "value of orderNo".
        object.insert(QLatin1String(spec.jsonKey), QStringLiteral("value of %1").arg(QLatin1String(spec.jsonKey)));
    }
    EXPECT_EQ(device, facts.deviceFields);
    EXPECT_EQ(fromId, facts.readFromId);

    // Each member takes the value of its own key; the device fields stay absent.
    const M model = modelFrom<M>(QJsonDocument(object).toJson());
    for (const FieldSpec<M>& spec : specs) {
        if (spec.jsonKey)
            EXPECT_EQ(model.*(spec.member), QStringLiteral("value of %1").arg(QLatin1String(spec.jsonKey)))
                << spec.name;
        else
            EXPECT_TRUE((model.*(spec.member)).isAbsent()) << spec.name;
        // Every field of a default-constructed model, device fields included, starts absent.
        EXPECT_TRUE((M().*(spec.member)).isAbsent()) << spec.name;
    }
    // And a model travels in a QVariant unchanged.
    EXPECT_EQ(QVariant::fromValue(model).template value<M>(), model);
    EXPECT_EQ(QVariant::fromValue(QList<M>({ model, M() })).template value<QList<M>>(), QList<M>({ model, M() }));
}

// Each line gives a model's spec count, its device fields, and the fields read from "id". For
// example, `ZTUser` has 21 specs, three of them without a key, and `userId` comes from "id".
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

// These key spellings must stay exactly as listed. Each must appear as a `jsonKey` in at least one
// of the five tables below.
TEST(ModelTables, ServerSpellingsAreKept)
{
    const std::set<std::string> expected
        = { "dirverNo", "senoirScore", "sellerUserame", "orGName", "mowYearNum", "isAlow", "origion" };
    std::set<std::string> found;
    // The lambda is generic because each model's `fieldSpecs()` returns specs of a different
    // `FieldSpec<M>` type.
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

// Plain device-side members, which are not `Field`s, start cleared: flags false, `checkedId` 0,
// arrays empty.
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
