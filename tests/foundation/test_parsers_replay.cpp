// Every fixture and a set of broken replies through every request type: no
// crash, the same result shape whatever the body, and from broken replies no
// value at all.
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
#include "tests/foundation/test_parsers_support.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QRandomGenerator>

namespace
{

bool nothingRead(const QVariant& value);

template <class M> bool modelIsEmpty(const M& model)
{
    for (const FieldSpec<M>& spec : M::fieldSpecs()) {
        if (!(model.*(spec.member)).isAbsent())
            return false;
    }
    if constexpr (requires { model.cpArray; })
        return nothingRead(QVariant::fromValue(model.cpArray));
    if constexpr (requires { model.answerArray; })
        return nothingRead(QVariant::fromValue(model.answerArray));
    return true;
}

// Whether `value` is a model (or list of them) of type M, and if so whether
// nothing was read into it.
template <class M> std::optional<bool> emptyAs(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<M>())
        return modelIsEmpty(value.value<M>());
    if (value.metaType() == QMetaType::fromType<QList<M>>()) {
        const auto list = value.value<QList<M>>();
        return std::all_of(list.begin(), list.end(), [](const M& m) { return modelIsEmpty(m); });
    }
    return std::nullopt;
}

template <class... M> std::optional<bool> emptyAsAnyOf(const QVariant& value)
{
    std::optional<bool> result;
    ((result = result ? result : emptyAs<M>(value)), ...);
    return result;
}

// No text read from the reply anywhere in the result: every field absent,
// every list empty or of such models, no "pageCount" or ranks.
bool nothingRead(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap record = value.toMap();
        for (auto it = record.begin(); it != record.end(); ++it) {
            const bool holdsModels = it.key() == ReplyParsers::kArray || it.key() == ReplyParsers::kModel
                || it.key() == ReplyParsers::kPdPaperModel;
            if (!holdsModels || !nothingRead(it.value()))
                return false;
        }
        return true;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>())
        return value.toList().isEmpty();
    const auto empty
        = emptyAsAnyOf<CodeModel, ZTUser, versionCodeModel, ZTUserInfoModel, jigouModel, ApplyServiceStateModel,
            emimModel, cpeListModel, AreaCodeModel, pdPaper, ppmListModel, pdProblemOptionsListModel, ztExamRecordModel,
            GrabModel, AccountModel, TradeModel, CreditModel, OrderNoModel, MessageModel, helpModel, LeaningModel>(
            value);
    if (!empty)
        ADD_FAILURE() << "unexpected result kind " << value.metaType().name();
    return empty.value_or(false);
}

QList<int> typesToTry()
{
    return ReplyParsers::types() << 7 << 0 << -1;
}

// Every type gives a result of one shape whatever the body; the raw type
// gives the body back.
void checkShape(int type, const QByteArray& body, const std::optional<QVariant>& result, const std::string& what)
{
    auto reference = ReplyParsers::parse(type, "{}");
    // Messages store a result only for a reply that holds a list.
    if (type == 140 && !result)
        return;
    if (type == 140)
        reference = ReplyParsers::parse(type, R"({"list":[]})");
    ASSERT_EQ(result.has_value(), reference.has_value()) << "type " << type << ", " << what;
    if (!result)
        return;
    EXPECT_EQ(result->metaType(), reference->metaType()) << "type " << type << ", " << what;
    if (type == 13) {
        EXPECT_EQ(result->toByteArray(), body) << what;
    }
}

QList<QByteArray> fixtureBodies(QStringList* names)
{
    QList<QByteArray> bodies;
    const QStringList files = QDir(fixturesDir()).entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        bodies << fixture(file);
        *names << file;
    }
    return bodies;
}

// Replies that are broken as a whole: nothing can be read from them.
QList<QByteArray> brokenReplies()
{
    QList<QByteArray> broken = {
        "",
        "not json",
        "<html><head><title>502 Bad Gateway</title></head><body>nginx</body></html>",
        "[]",
        R"([{"code":"success","message":"ok","list":[{"id":"1"}]}])",
        "null",
        "\"success\"",
        "42",
        "{",
        R"({"code":)",
        R"({"code":"success","list":[{"id":"1")",
        R"({"code":"abc\)",
        "\xff\xfe{\x00}",
        QByteArray(64, '\0'),
        // Every key a parser reads, holding nothing usable.
        R"({"code":null,"message":null,"ztUser":null,"ztUserInfoModel":null,"applyServiceInfo":null,"pdPaper":null,
            "ppmList":null,"ztExamRecord":null,"emim":null,"list":null,"pageCount":null,"myAccount":null,
            "listCredit":null,"reviewRank":null,"serviceRank":null,"orderList":null,"versionInfo":null,"groupId":null})",
        R"({"code":[],"message":{},"ztUser":[1],"ztUserInfoModel":"x","applyServiceInfo":7,"pdPaper":[],
            "ppmList":{},"ztExamRecord":true,"emim":[{"cpeList":[1]}],"list":{"id":"1"},"pageCount":[],"myAccount":"",
            "listCredit":"5","reviewRank":{},"serviceRank":[""],"orderList":{},"versionInfo":[],"groupId":{}})",
        R"({"list":[null,1,"x",[],[{"id":"1"}],true],"orderList":[null,[]],"listCredit":[0],
            "emim":{"cpeList":[null,[1]]}})",
    };
    // Nesting far beyond what any reply holds, as a whole and under the keys
    // the parsers read.
    const int depth = 10000;
    broken << QByteArray(depth, '[') + QByteArray(depth, ']');
    broken << QByteArray(depth, '[');
    QByteArray objects;
    for (int i = 0; i < depth; ++i)
        objects += R"({"list":)";
    objects += "1" + QByteArray(depth, '}');
    broken << objects;
    broken << R"({"list":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
    broken << R"({"ztUser":)" + QByteArray(500, '[') + QByteArray(500, ']') + "}";
    // Every fixture cut short at a spread of places.
    QStringList names;
    for (const QByteArray& body : fixtureBodies(&names)) {
        for (int cut = 1; cut < 24; ++cut)
            broken << body.left(body.size() * cut / 24);
    }
    return broken;
}

// Replies that parse but with odd content, and bytes at random: only shape
// and no crash are checked.
QList<QByteArray> oddReplies()
{
    QList<QByteArray> odd = {
        R"({"code":"\ud800","message":"\udc00\u0000x"})",
        "{\"code\":\"\xc3\x28\xe2\x82\",\"message\":\"\xf0\x9f\x98\x80\"}",
        R"({"code":-,"message":1.5.5,"pageCount":--1})",
        R"({"pageCount":1e400,"reviewRank":-1e-400,"list":[{"id":1E+2}]})",
        "{\"code\":" + QByteArray(100000, '9') + "}",
        "{\"list\":[" + QByteArray("{\"id\":1},").repeated(5000) + "{}]}",
    };
    QStringList names;
    const QList<QByteArray> fixtures = fixtureBodies(&names);
    QRandomGenerator random(20150620);
    for (int i = 0; i < 300; ++i) {
        QByteArray body = fixtures[random.bounded(int(fixtures.size()))];
        for (int flips = random.bounded(1, 8); flips > 0; --flips)
            body[random.bounded(int(body.size()))] = char(random.bounded(256));
        odd << body;
    }
    return odd;
}

TEST(ReplyReplay, EveryFixtureThroughEveryTypeKeepsEachTypesShape)
{
    QStringList names;
    const QList<QByteArray> bodies = fixtureBodies(&names);
    ASSERT_GE(bodies.size(), 40);
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        for (int type : typesToTry())
            checkShape(type, bodies[i], ReplyParsers::parse(type, bodies[i]), names[i].toStdString());
    }
}

TEST(ReplyReplay, BrokenRepliesGiveResultsWithNothingRead)
{
    // The check itself sees values that were read.
    for (const auto& [type, name] : { std::pair { 1, "login.json" }, { 40, "queryPaperInfo.json" },
             { 50, "queryEmploymentInfo.json" }, { 110, "queryOrder.json" }, { 180, "queryMyCredit.json" } })
        EXPECT_FALSE(nothingRead(*ReplyParsers::parse(type, fixture(QString::fromLatin1(name))))) << name;

    const QList<QByteArray> broken = brokenReplies();
    for (qsizetype i = 0; i < broken.size(); ++i) {
        const std::string what = "broken reply " + std::to_string(i) + ": " + broken[i].left(60).toStdString();
        for (int type : typesToTry()) {
            const auto result = ReplyParsers::parse(type, broken[i]);
            checkShape(type, broken[i], result, what);
            if (result && type != 13) {
                EXPECT_TRUE(nothingRead(*result)) << "type " << type << ", " << what;
            }
        }
    }
}

TEST(ReplyReplay, OddRepliesKeepEachTypesShape)
{
    const QList<QByteArray> odd = oddReplies();
    for (qsizetype i = 0; i < odd.size(); ++i) {
        for (int type : typesToTry())
            checkShape(type, odd[i], ReplyParsers::parse(type, odd[i]), "odd reply " + std::to_string(i));
    }
    const CodeModel huge = resultAs<CodeModel>(ReplyParsers::parse(2, odd[4]));
    EXPECT_EQ(huge.code.length(), 100000);
}

} // namespace
