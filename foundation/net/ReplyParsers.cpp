#include "foundation/net/ReplyParsers.h"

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

#include <QJsonArray>
#include <QVariantMap>
#include <algorithm>
#include <iterator>

namespace
{

QJsonValue at(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key));
}

template <class M> QVariant value(const M& model)
{
    return QVariant::fromValue(model);
}

// The order-status lists fill only these six fields of each row.
const FieldSpec<GrabModel> kOrderStatusFields[] = {
    { "dealStat", "dealStat", &GrabModel::dealStat },
    { "linkMan", "linkMan", &GrabModel::linkMan },
    { "linkTel", "linkTel", &GrabModel::linkTel },
    { "sendTime", "sendTime", &GrabModel::sendTime },
    { "subjectName", "subjectName", &GrabModel::subjectName },
    { "workAddress", "workAddress", &GrabModel::workAddress },
};

// "array" from `list`, and "pageCount" when the reply has one.
template <class M> QVariant pagedList(const QJsonObject& top, std::span<const FieldSpec<M>> specs = M::fieldSpecs())
{
    QVariantMap record;
    record.insert(ReplyParsers::kArray, value(listFrom<M>(at(top, "list"), specs)));
    const Field pageCount = jsonText(at(top, "pageCount"));
    if (pageCount.hasValue())
        record.insert(ReplyParsers::kPageCount, pageCount.text());
    return record;
}

// One parser under many names: registe, getVerify, forgetPWD,
// motificationPwd, upLoadImg, updatePersonInfo, updateUserLocation, applyJoin,
// subMitScore, updateEmploment, subAccount.
QVariant codeModel(const QJsonObject& top)
{
    return value(modelFrom<CodeModel>(top));
}

QVariant login(const QJsonObject& top)
{
    return value(ZTUser::fromSignInReply(top));
}

QVariant getUserInfo(const QJsonObject& top)
{
    return value(modelFrom<ZTUserInfoModel>(at(top, "ztUserInfoModel")));
}

QVariant join(const QJsonObject& top)
{
    return value(modelFrom<ApplyServiceStateModel>(at(top, "applyServiceInfo")));
}

// Nothing but an empty record when `code` is not "success"; "array" only
// when there is a question.
QVariant queryPaperInfo(const QJsonObject& top)
{
    QVariantMap record;
    if (jsonText(at(top, "code")) != "success")
        return record;
    record.insert(ReplyParsers::kPdPaperModel, value(modelFrom<pdPaper>(at(top, "pdPaper"))));
    QList<ppmListModel> questions;
    for (const QJsonValue& element : at(top, "ppmList").toArray()) {
        const QJsonObject item = element.toObject();
        ppmListModel& question = questions.emplace_back(modelFrom<ppmListModel>(at(item, "pdProblem")));
        question.answerArray = listFrom<pdProblemOptionsListModel>(at(item, "pdProblemOptionsList"));
    }
    if (!questions.isEmpty())
        record.insert(ReplyParsers::kArray, value(questions));
    return record;
}

QVariant queryExam(const QJsonObject& top)
{
    return value(modelFrom<ztExamRecordModel>(at(top, "ztExamRecord")));
}

QVariant getEmployMent(const QJsonObject& top)
{
    const QJsonObject emim = at(top, "emim").toObject();
    emimModel model = modelFrom<emimModel>(emim);
    model.cpArray = listFrom<cpeListModel>(at(emim, "cpeList"));
    return value(model);
}

QVariant queryArea(const QJsonObject& top)
{
    return value(listFrom<AreaCodeModel>(at(top, "list")));
}

QVariant getNotification(const QJsonObject&)
{
    return QVariantList();
}

QVariant getGrabOrder(const QJsonObject& top)
{
    return pagedList<GrabModel>(top);
}

QVariant getOrderStatus(const QJsonObject& top)
{
    return pagedList<GrabModel>(top, kOrderStatusFields);
}

QVariant getNoti(const QJsonObject& top)
{
    // The message list replaces what it shows only with a reply that holds a
    // list; a refusal or an error page stores nothing, so it can tell.
    const QJsonValue list = at(top, "list");
    if (!list.isArray())
        return {};
    return value(listFrom<MessageModel>(list));
}

QVariant getAccountInfo(const QJsonObject& top)
{
    QVariantMap record;
    record.insert(ReplyParsers::kModel, value(modelFrom<AccountModel>(at(top, "myAccount"))));
    record.insert(ReplyParsers::kArray, value(listFrom<TradeModel>(at(top, "list"))));
    return record;
}

// Each rank only when it is non-empty text.
QVariant queryCreditInfo(const QJsonObject& top)
{
    QVariantMap record;
    for (const QString& key : { ReplyParsers::kReviewRank, ReplyParsers::kServiceRank }) {
        const Field rank = jsonText(top.value(key));
        if (!rank.isEmpty())
            record.insert(key, rank.text());
    }
    record.insert(ReplyParsers::kArray, value(listFrom<CreditModel>(at(top, "listCredit"))));
    return record;
}

QVariant queryCreditInfoFromReview(const QJsonObject& top)
{
    return value(listFrom<OrderNoModel>(at(top, "orderList")));
}

QVariant getLeaNing(const QJsonObject& top)
{
    return pagedList<LeaningModel>(top);
}

QVariant getVersion(const QJsonObject& top)
{
    return value(versionCodeModel::fromReply(top));
}

QVariant getHelp(const QJsonObject& top)
{
    return pagedList<helpModel>(top);
}

QVariant joinJigou(const QJsonObject& top)
{
    return value(modelFrom<jigouModel>(top));
}

enum class Kind {
    Json, // the parser reads the reply's top-level object
    Raw, // the reply bytes are stored unparsed
    Nothing, // in the table, but nothing is stored
};

struct Entry {
    int type;
    Kind kind;
    QVariant (*parser)(const QJsonObject& top);
};

const Entry kTable[] = {
    { 1, Kind::Json, &login }, { 2, Kind::Json, &codeModel }, { 3, Kind::Json, &codeModel },
    { 4, Kind::Json, &codeModel }, { 5, Kind::Json, &codeModel }, { 10, Kind::Json, &getUserInfo },
    { 11, Kind::Json, &codeModel }, { 12, Kind::Json, &codeModel }, { 13, Kind::Raw, nullptr }, // updatePersonInfoImg
    { 20, Kind::Json, &codeModel }, { 21, Kind::Json, &login }, { 30, Kind::Json, &join },
    { 31, Kind::Json, &codeModel }, { 40, Kind::Json, &queryPaperInfo }, { 41, Kind::Json, &codeModel },
    { 42, Kind::Json, &queryExam }, { 50, Kind::Json, &getEmployMent }, { 58, Kind::Json, &codeModel },
    { 60, Kind::Json, &queryArea }, { 100, Kind::Json, &getNotification }, { 110, Kind::Json, &getGrabOrder },
    { 111, Kind::Json, &getGrabOrder }, { 120, Kind::Json, &getOrderStatus },
    { 130, Kind::Json, &getOrderStatus }, // getTask
    { 140, Kind::Json, &getNoti }, { 160, Kind::Json, &getAccountInfo }, { 170, Kind::Json, &codeModel },
    { 180, Kind::Json, &queryCreditInfo }, { 190, Kind::Json, &queryCreditInfo },
    { 191, Kind::Json, &queryCreditInfoFromReview }, { 200, Kind::Json, &getLeaNing }, { 300, Kind::Json, &getVersion },
    { 400, Kind::Json, &getHelp }, { 500, Kind::Json, &joinJigou }, { 600, Kind::Nothing, nullptr }, // downloadText
};

const Entry* entryFor(int type)
{
    const auto found
        = std::find_if(std::begin(kTable), std::end(kTable), [type](const Entry& e) { return e.type == type; });
    return found == std::end(kTable) ? nullptr : found;
}

} // namespace

namespace ReplyParsers
{

bool hasParser(int type)
{
    return entryFor(type) != nullptr;
}

QList<int> types()
{
    QList<int> all;
    for (const Entry& entry : kTable)
        all << entry.type;
    return all;
}

std::optional<QVariant> parse(int type, const QByteArray& body)
{
    const Entry* entry = entryFor(type);
    if (!entry)
        return std::nullopt;
    switch (entry->kind) {
    case Kind::Json: {
        QVariant result = entry->parser(replyObject(body));
        if (!result.isValid())
            return std::nullopt;
        return result;
    }
    case Kind::Raw:
        return QVariant(body);
    case Kind::Nothing:
        break;
    }
    return std::nullopt;
}

} // namespace ReplyParsers
