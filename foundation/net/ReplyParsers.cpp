/*
 * Turns a reply body into the value stored for its request type. kTable maps each type to a kind
 * and, for JSON kinds, to run<P> over a small parser struct; parse finds the entry by type. run
 * streams the top-level object through ReplyReader::readObject, offering each member to the
 * parser's member() and skipping any it declines, then takes result(). Most parsers come from a
 * few templates: fields of the top level, one record under a key, a record with the envelope's
 * code and message, a plain list, or a paged list. Bespoke structs cover replies with nested or
 * conditional shapes, and envelope reuses the CodeModel parser for the manager's status check.
 */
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
#include "foundation/model/ReplyReader.h"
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

#include <QVariantMap>
#include <algorithm>
#include <iterator>

namespace
{

using ReplyReader::Value;

template <class M> QVariant value(const M& model)
{
    return QVariant::fromValue(model);
}

// Each parser reads the top-level members it knows and checks the rest; a
// reply that is not a JSON object, or not valid JSON anywhere, gives the
// parser's result with nothing read.
template <class Parser> QVariant run(const QByteArray& body)
{
    Parser parser;
    // member() returning false means the key is not this parser's; skip consumes its value so the
    // reader stays at the next member.
    const bool read = ReplyReader::readObject(body, [&](std::string_view key, Value& member) {
        if (!parser.member(key, member))
            ReplyReader::skip(member);
    });
    // A failure anywhere drops everything read so far: a body whose "list" was read before a
    // truncated member yields the default parser's result, not a partial one.
    if (!read)
        parser = Parser();
    return parser.result();
}

// The fields of a model from the top level itself.
template <class M> struct TopLevel {
    M model;
    bool member(std::string_view key, Value& value)
    {
        // Keys outside M's field table return false and are skipped by run.
        return ReplyReader::fillField(fieldTable<M>(), key, value, &model);
    }
    QVariant result() const { return ::value(model); }
};

// A model from one record of the top level.
template <class M, const char* Key> struct RecordAt {
    M model;
    bool member(std::string_view key, Value& value)
    {
        // If the key appears twice, the later record replaces the earlier.
        if (key != Key)
            return false;
        model = ReplyReader::record<M>(value);
        return true;
    }
    QVariant result() const { return ::value(model); }
};

// A record plus the envelope's top-level code and message.
template <class M, const char* Key> struct RecordWithEnvelope {
    M model;
    Field code;
    Field message;
    bool member(std::string_view key, Value& value)
    {
        // These top-level values overwrite the record's own code and message when result() is
        // built.
        if (key == "code")
            code = ReplyReader::text(value);
        else if (key == "message")
            message = ReplyReader::text(value);
        else if (key == Key)
            model = ReplyReader::record<M>(value);
        else
            return false;
        return true;
    }
    QVariant result() const
    {
        // result() is const, so the envelope is set on a copy.
        M out = model;
        out.code = code;
        out.message = message;
        return ::value(out);
    }
};

// A plain list of models from the top-level list under Key.
template <class M, const char* Key> struct ListAt {
    QList<M> models;
    bool member(std::string_view key, Value& value)
    {
        if (key != Key)
            return false;
        models = ReplyReader::list<M>(value);
        return true;
    }
    QVariant result() const { return ::value(models); }
};

// The order-status lists fill only these six fields of each row.
const FieldSpec<GrabModel> kOrderStatusFields[] = {
    { "dealStat", "dealStat", &GrabModel::dealStat },
    { "linkMan", "linkMan", &GrabModel::linkMan },
    { "linkTel", "linkTel", &GrabModel::linkTel },
    { "sendTime", "sendTime", &GrabModel::sendTime },
    { "subjectName", "subjectName", &GrabModel::subjectName },
    { "workAddress", "workAddress", &GrabModel::workAddress },
};

const FieldTable& orderStatusTable()
{
    // Built once on first use; order-status rows fill only these six fields and leave the rest of
    // each GrabModel at its defaults.
    static const FieldTable table { std::span<const FieldSpec<GrabModel>>(kOrderStatusFields) };
    return table;
}

// "array" from `list`, and "pageCount" when the reply has one.
template <class M, const FieldTable& (*Table)() = &fieldTable<M>> struct PagedList {
    QList<M> models;
    Field pageCount;
    bool member(std::string_view key, Value& value)
    {
        // Rows are read with Table(), which is M's own field table unless a narrower one is given.
        if (key == "list")
            models = ReplyReader::list<M>(value, Table());
        else if (key == "pageCount")
            pageCount = ReplyReader::text(value);
        else
            return false;
        return true;
    }
    QVariant result() const
    {
        QVariantMap record;
        record.insert(ReplyParsers::kArray, value(models));
        // hasValue admits empty text, so a present but empty pageCount is still inserted, unlike
        // the ranks further down.
        if (pageCount.hasValue())
            record.insert(ReplyParsers::kPageCount, pageCount.text());
        return record;
    }
};

// Named arrays with static storage, because a string literal cannot be a template argument.
constexpr char kZtUser[] = "ztUser";
constexpr char kZtUserInfoModel[] = "ztUserInfoModel";
constexpr char kApplyServiceInfo[] = "applyServiceInfo";
constexpr char kZtExamRecord[] = "ztExamRecord";
constexpr char kVersionInfo[] = "versionInfo";
constexpr char kList[] = "list";
constexpr char kOrderList[] = "orderList";

// One parser under many names: registe, getVerify, forgetPWD,
// motificationPwd, upLoadImg, updatePersonInfo, updateUserLocation, applyJoin,
// subMitScore, updateEmploment, subAccount.
using CodeModelParser = TopLevel<CodeModel>;
using Login = RecordWithEnvelope<ZTUser, kZtUser>;
using GetUserInfo = RecordAt<ZTUserInfoModel, kZtUserInfoModel>;
using Join = RecordAt<ApplyServiceStateModel, kApplyServiceInfo>;
using QueryExam = RecordAt<ztExamRecordModel, kZtExamRecord>;
using QueryArea = ListAt<AreaCodeModel, kList>;
using GetGrabOrder = PagedList<GrabModel>;
using GetOrderStatus = PagedList<GrabModel, &orderStatusTable>;
using QueryCreditInfoFromReview = ListAt<OrderNoModel, kOrderList>;
using GetLeaNing = PagedList<LeaningModel>;
using GetVersion = RecordWithEnvelope<versionCodeModel, kVersionInfo>;
using GetHelp = PagedList<helpModel>;
using JoinJigou = TopLevel<jigouModel>;

// Nothing but an empty record when `code` is not "success"; "array" only
// when there is a question.
struct QueryPaperInfo {
    Field code;
    pdPaper paper;
    QList<ppmListModel> questions;

    bool member(std::string_view key, Value& value)
    {
        if (key == "code")
            code = ReplyReader::text(value);
        else if (key == "pdPaper")
            paper = ReplyReader::record<pdPaper>(value);
        else if (key == "ppmList")
            questions = readQuestions(value);
        else
            return false;
        return true;
    }

    static QList<ppmListModel> readQuestions(Value& value)
    {
        QList<ppmListModel> list;
        ReplyReader::forEachElement(value, [&](Value& element) {
            // The row is added before its members are read, so an element with neither known key
            // still keeps its position as a default question.
            ppmListModel& question = list.emplace_back();
            ReplyReader::forEachMember(element, [&](std::string_view key, Value& member) {
                // The options are saved and put back around the record read, so the result is the
                // same whether pdProblem or pdProblemOptionsList comes first in the element.
                if (key == "pdProblem") {
                    QList<pdProblemOptionsListModel> options = std::move(question.answerArray);
                    question = ReplyReader::record<ppmListModel>(member);
                    question.answerArray = std::move(options);
                } else if (key == "pdProblemOptionsList") {
                    question.answerArray = ReplyReader::list<pdProblemOptionsListModel>(member);
                } else {
                    ReplyReader::skip(member);
                }
            });
        });
        return list;
    }

    QVariant result() const
    {
        QVariantMap record;
        // A paper read from a reply whose code is not "success" is discarded, giving an empty map
        // rather than an invalid value.
        if (code != "success")
            return record;
        record.insert(ReplyParsers::kPdPaperModel, value(paper));
        if (!questions.isEmpty())
            record.insert(ReplyParsers::kArray, value(questions));
        return record;
    }
};

// The `emim` record with the `cpeList` inside it.
struct GetEmployMent {
    emimModel model;
    bool member(std::string_view key, Value& value)
    {
        if (key != "emim")
            return false;
        // Reset so a repeated emim member does not merge with an earlier one.
        model = emimModel();
        ReplyReader::RowReader fields(fieldTable<emimModel>());
        ReplyReader::forEachMember(value, [&](std::string_view inner, Value& member) {
            if (inner == "cpeList")
                model.cpArray = ReplyReader::list<cpeListModel>(member);
            else if (!fields.fillMember(inner, member, &model))
                ReplyReader::skip(member);
        });
        return true;
    }
    QVariant result() const { return ::value(model); }
};

struct GetNotification {
    // Declines every key, so run skips them all; the result is an empty list whatever the body
    // holds.
    bool member(std::string_view, Value&) { return false; }
    QVariant result() const { return QVariantList(); }
};

// The message list replaces what it shows only with a reply that holds a
// list; a refusal or an error page stores nothing, so it can tell.
struct GetNoti {
    std::optional<QList<MessageModel>> messages;
    bool member(std::string_view key, Value& value)
    {
        if (key != "list")
            return false;
        QList<MessageModel> list;
        ReplyReader::RowReader rows(fieldTable<MessageModel>());
        // When "list" cannot be walked as elements, messages is reset, result() gives an invalid
        // QVariant, parse returns nullopt and the manager stores nothing for the URL.
        if (ReplyReader::forEachElement(value, [&](Value& element) { rows.fill(element, &list.emplace_back()); }))
            messages = std::move(list);
        else
            messages.reset();
        return true;
    }
    QVariant result() const { return messages ? value(*messages) : QVariant(); }
};

struct GetAccountInfo {
    AccountModel account;
    QList<TradeModel> trades;
    bool member(std::string_view key, Value& value)
    {
        if (key == "myAccount")
            account = ReplyReader::record<AccountModel>(value);
        else if (key == "list")
            trades = ReplyReader::list<TradeModel>(value);
        else
            return false;
        return true;
    }
    QVariant result() const
    {
        QVariantMap record;
        // Both entries are always present, as defaults when the reply lacks them.
        record.insert(ReplyParsers::kModel, value(account));
        record.insert(ReplyParsers::kArray, value(trades));
        return record;
    }
};

// Each rank only when it is non-empty text.
struct QueryCreditInfo {
    QList<CreditModel> rows;
    Field reviewRank;
    Field serviceRank;
    bool member(std::string_view key, Value& value)
    {
        if (key == "listCredit")
            rows = ReplyReader::list<CreditModel>(value);
        else if (key == "reviewRank")
            reviewRank = ReplyReader::text(value);
        else if (key == "serviceRank")
            serviceRank = ReplyReader::text(value);
        else
            return false;
        return true;
    }
    QVariant result() const
    {
        QVariantMap record;
        // isEmpty also excludes a rank present as empty text.
        if (!reviewRank.isEmpty())
            record.insert(ReplyParsers::kReviewRank, reviewRank.text());
        if (!serviceRank.isEmpty())
            record.insert(ReplyParsers::kServiceRank, serviceRank.text());
        record.insert(ReplyParsers::kArray, value(rows));
        return record;
    }
};

enum class Kind {
    Json, // the parser reads the reply's top-level object
    Raw, // the reply bytes are stored unparsed
    Nothing, // in the table, but nothing is stored
};

// parser is set only for Kind::Json entries; the others leave it null and parse never calls it.
struct Entry {
    int type;
    Kind kind;
    QVariant (*parser)(const QByteArray& body);
};

// Types 20 and 21 read like 2 and 1 (a code record and a login); 13 keeps raw bytes and 600 stores
// nothing.
const Entry kTable[] = {
    { 1, Kind::Json, &run<Login> }, { 2, Kind::Json, &run<CodeModelParser> }, { 3, Kind::Json, &run<CodeModelParser> },
    { 4, Kind::Json, &run<CodeModelParser> }, { 5, Kind::Json, &run<CodeModelParser> },
    { 10, Kind::Json, &run<GetUserInfo> }, { 11, Kind::Json, &run<CodeModelParser> },
    { 12, Kind::Json, &run<CodeModelParser> }, { 13, Kind::Raw, nullptr }, // updatePersonInfoImg
    { 20, Kind::Json, &run<CodeModelParser> }, { 21, Kind::Json, &run<Login> }, { 30, Kind::Json, &run<Join> },
    { 31, Kind::Json, &run<CodeModelParser> }, { 40, Kind::Json, &run<QueryPaperInfo> },
    { 41, Kind::Json, &run<CodeModelParser> }, { 42, Kind::Json, &run<QueryExam> },
    { 50, Kind::Json, &run<GetEmployMent> }, { 58, Kind::Json, &run<CodeModelParser> },
    { 60, Kind::Json, &run<QueryArea> }, { 100, Kind::Json, &run<GetNotification> },
    { 110, Kind::Json, &run<GetGrabOrder> }, { 111, Kind::Json, &run<GetGrabOrder> },
    { 120, Kind::Json, &run<GetOrderStatus> }, { 130, Kind::Json, &run<GetOrderStatus> }, // getTask
    { 140, Kind::Json, &run<GetNoti> }, { 160, Kind::Json, &run<GetAccountInfo> },
    { 170, Kind::Json, &run<CodeModelParser> }, { 180, Kind::Json, &run<QueryCreditInfo> },
    { 190, Kind::Json, &run<QueryCreditInfo> }, { 191, Kind::Json, &run<QueryCreditInfoFromReview> },
    { 200, Kind::Json, &run<GetLeaNing> }, { 300, Kind::Json, &run<GetVersion> }, { 400, Kind::Json, &run<GetHelp> },
    { 500, Kind::Json, &run<JoinJigou> }, { 600, Kind::Nothing, nullptr }, // downloadText
};

const Entry* entryFor(int type)
{
    const auto found
        = std::find_if(std::begin(kTable), std::end(kTable), [type](const Entry& e) { return e.type == type; });
    // Linear search, first match wins; an unknown type gives nullptr.
    return found == std::end(kTable) ? nullptr : found;
}

} // namespace

namespace ReplyParsers
{

bool hasParser(int type)
{
    // True for Raw and Nothing types too, though parse gives a Nothing type no value.
    return entryFor(type) != nullptr;
}

QList<int> types()
{
    QList<int> all;
    for (const Entry& entry : kTable)
        all << entry.type;
    return all;
}

CodeModel envelope(const QByteArray& body)
{
    // An unreadable body gives a default CodeModel, whose code never equals "fail", so
    // isDeliverable refuses it under a non-2xx status.
    return run<CodeModelParser>(body).value<CodeModel>();
}

std::optional<QVariant> parse(int type, const QByteArray& body)
{
    const Entry* entry = entryFor(type);
    if (!entry)
        return std::nullopt;
    switch (entry->kind) {
    case Kind::Json: {
        QVariant result = entry->parser(body);
        // An invalid value, such as the message list's when the reply has no list, is reported as
        // no result.
        if (!result.isValid())
            return std::nullopt;
        return result;
    }
    case Kind::Raw:
        // Stored as the QByteArray itself, unparsed.
        return QVariant(body);
    case Kind::Nothing:
        break;
    }
    return std::nullopt;
}

} // namespace ReplyParsers
