// Sandbox routes of the joining screen, the employment data with its work
// history, the regions and the exam. State is per user id and lives for the
// run: a saved employment record marks the qualifications submitted, each
// scored exam counts, and an application is returned when the best score is
// below the pass mark. The demo user 1000001 has joined already.
#include "tools/sandbox/SandboxRoutes.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace
{
// The best score is compared against this value when applying, and it appears in the
// returned-application message.
constexpr double kPassScore = 60;

struct Employment {
    // This is empty until the first save; the query handler then adds an empty cpeList so the
    // reply always has one.
    QJsonObject record; // the `emim` record as last saved
    // Kept apart from record so that applyJoin and the qualification status need not inspect the
    // record's contents.
    bool saved = false;
};

struct Joining {
    // The values in use are "3" (default), "1" (returned for a low score), "2" (pending) and "0"
    // (joined). applyJoin moves between them.
    QString serviceStat = QStringLiteral("3"); // not joined
    QString chkStat = QStringLiteral("1"); // the real-name check under review
    QString auditDesc = QStringLiteral("请完成实名认证、从业资质和在线考试后申请加盟");
    Employment employment;
    // Every successful score submission counts, whatever the score.
    int examCount = 0;
    // This only ever rises, because each submission keeps the maximum of it and the new score.
    double bestScore = 0;
    // Holds the three subject scores of the most recent submission, as the raw query strings.
    QString lastSubjects[3];
};

QHash<QString, Joining>& states()
{
    // A single table is kept for the whole process and shared by all the handlers in this file.
    static QHash<QString, Joining> all;
    return all;
}

// Returns the existing entry, or inserts a fresh one on first sight of an id. Any id, even an
// empty one, therefore gets an entry.
Joining& stateOf(const QString& userId)
{
    auto it = states().find(userId);
    if (it != states().end())
        return *it;
    Joining fresh;
    // The demo user starts as joined, with its check passed, one exam scored 86 and a saved
    // employment record with one history entry.
    if (userId == QStringLiteral("1000001")) {
        fresh.serviceStat = QStringLiteral("0");
        fresh.chkStat = QStringLiteral("2");
        fresh.auditDesc = QStringLiteral("资料齐全，审核通过");
        fresh.examCount = 1;
        fresh.bestScore = 86;
        fresh.employment.saved = true;
        fresh.employment.record = QJsonObject { { "valetNo", "GZ20150088" }, { "education", "6" },
            { "school", "北京交通大学" }, { "major", "汽车服务工程" }, { "provCode", "110000" },
            { "provDesc", "北京市" }, { "cityCode", "110100" }, { "cityDesc", "北京市" }, { "areaCode", "110105" },
            { "areaDesc", "朝阳区" }, { "recommendName", "李强" }, { "recommendMobile", "13900139000" },
            { "userId", userId },
            { "cpeList",
                QJsonArray { QJsonObject { { "company", "北京安达保险公估有限公司" }, { "startTime", "2008-07-01" },
                    { "endTime", "2012-06-30" }, { "id", "701" }, { "serviceId", "1" }, { "userId", userId } } } } };
    }
    // The returned reference points into the table, and the handlers use it before any other
    // insertion.
    return states().insert(userId, fresh).value();
}

CannedReply json(const QJsonObject& object)
{
    return CannedReply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Wraps a success or failure code and a message, the reply shape most operations here use.
CannedReply plain(bool ok, const QString& message)
{
    return json({ { "code", ok ? "success" : "fail" }, { "message", message } });
}

QString number(double value)
{
    // Uses at most six significant digits, so 86 prints as "86" and 72.5 as "72.5".
    return QString::number(value, 'g', 6);
}

// Three provinces, their cities and districts, with six-digit codes.
struct Region {
    const char* code;
    const char* name;
};
struct City {
    Region city;
    std::vector<Region> districts;
};
struct Province {
    Region province;
    std::vector<City> cities;
};

// Built once on first use. Province codes end in 0000, city codes in 00, and district codes are
// the full six digits.
const std::vector<Province>& regionTree()
{
    static const std::vector<Province> tree {
        { { "110000", "北京市" },
            { { { "110100", "北京市" },
                { { "110101", "东城区" }, { "110102", "西城区" }, { "110105", "朝阳区" },
                    { "110108", "海淀区" } } } } },
        { { "440000", "广东省" },
            { { { "440100", "广州市" }, { { "440103", "荔湾区" }, { "440104", "越秀区" }, { "440106", "天河区" } } },
                { { "440300", "深圳市" }, { { "440303", "罗湖区" }, { "440304", "福田区" }, { "440305", "南山区" } } },
                { { "440600", "佛山市" }, { { "440604", "禅城区" }, { "440606", "顺德区" } } } } },
        { { "330000", "浙江省" },
            { { { "330100", "杭州市" }, { { "330102", "上城区" }, { "330106", "西湖区" }, { "330108", "滨江区" } } },
                { { "330200", "宁波市" }, { { "330203", "海曙区" }, { "330212", "鄞州区" } } } } },
    };
    return tree;
}

QJsonObject regionRow(const Province& p, const City* c, const Region* d)
{
    // The most specific level given is the one this row describes: the district if there is one,
    // else the city, else the province.
    const Region& own = d ? *d : c ? c->city : p.province;
    // A province's parent is "0", a city's parent is its province, and a district's parent is its
    // city.
    const QString parent = d ? c->city.code : c ? p.province.code : "0";
    // areaName is filled only for districts and cityName only below province level. fullDesc joins
    // the names from province downwards.
    return { { "areaCode", own.code }, { "areaName", d ? d->name : "" }, { "cityName", c ? c->city.name : "" },
        { "fullDesc", QString::fromUtf8(p.province.name) + (c ? c->city.name : "") + (d ? d->name : "") },
        { "parentCode", parent }, { "provCode", p.province.code }, { "provName", p.province.name },
        { "provShort", "" } };
}

// The children of a code ("" for the provinces).
QJsonArray regionChildren(const QString& code)
{
    QJsonArray rows;
    for (const Province& p : regionTree()) {
        // An empty code lists the provinces themselves and skips their cities.
        if (code.isEmpty()) {
            rows.append(regionRow(p, nullptr, nullptr));
            continue;
        }
        for (const City& c : p.cities) {
            // A province code lists that province's cities, and a city code lists that city's
            // districts. A code matching nothing gives an empty array.
            if (code == p.province.code)
                rows.append(regionRow(p, &c, nullptr));
            else if (code == c.city.code)
                for (const Region& d : c.districts)
                    rows.append(regionRow(p, &c, &d));
        }
    }
    return rows;
}

// 33 questions over the three subjects, four options A to D each (the app
// offers no more); a few long options.
QJsonObject paper()
{
    // The question numbers are split so that 12 fall under subject 0, 11 under subject 1 and 10
    // under subject 2, matching the paper's primaryCount, juniorCount and seniorCount below.
    const char* subjects[] = { "基础", "公估", "定损" };
    QJsonArray list;
    for (int i = 0; i < 33; ++i) {
        const int subject = i < 12 ? 0 : i < 23 ? 1 : 2;
        const QString id = QString::number(9001 + i);
        const char letters[] = "ABCD";
        // For example, question 0 answers A, question 1 answers D (7 % 4 is 3) and question 2
        // answers C.
        const int answer = (i * 7) % 4;
        QJsonArray options;
        for (int k = 0; k < 4; ++k) {
            QString content = QStringLiteral("%1类说法之%2").arg(QString::fromUtf8(subjects[subject])).arg(k + 1);
            // The long option is option B of questions 2, 8, 14, 20, 26 and 32.
            if (i % 6 == 2 && k == 1)
                content = QStringLiteral("车辆损失应按照修复原则确定，并参照当地维修市场的工时与配件价格");
            // Each option id appends the option's index to the question id, so question 9001's
            // options are 90010 to 90013.
            options.append(QJsonObject { { "id", id + QString::number(k) }, { "optionNo", QString(letters[k]) },
                { "optionContent", content }, { "problemId", id }, { "serviceId", "1" } });
        }
        const QJsonObject problem { { "id", id }, { "answer", QString(letters[answer]) },
            { "paperClass", QString::number(subject) },
            { "title",
                QStringLiteral("（%1）第%2题：以下关于保险公估的说法，正确的是哪一项？")
                    .arg(QString::fromUtf8(subjects[subject]))
                    .arg(i + 1) },
            { "isValid", "1" }, { "serviceId", "1" } };
        list.append(QJsonObject { { "pdProblem", problem }, { "pdProblemOptionsList", options } });
    }
    // The scores add up to totalScore: 12 × 3 + 11 × 3 + 10 × 3.1 = 100.
    return { { "code", "success" }, { "message", "查询成功" },
        { "pdPaper",
            QJsonObject { { "id", 7 }, { "primaryCount", "12" }, { "primaryScore", "3" }, { "juniorCount", "11" },
                { "juniorScore", "3" }, { "seniorCount", "10" }, { "senoirScore", "3.1" }, { "passScore", "60" },
                { "totalScore", "100" }, { "isValid", "1" } } },
        { "ppmList", list } };
}
} // namespace

ZT_SANDBOX_ROUTES(server)
{
    // The store pages the app hands to the browser (the work-side app's from
    // the joining screen's panel and the hand-overs, the app's own from the
    // version check): a page each, so the browser shows where it would go.
    for (const auto& [name, title] :
        { std::pair { "work-side", "ZentrelAPP作业端" }, std::pair { "assessor", "Zentrel" } }) {
        // The path and title are captured by value, so each of the two handlers keeps its own pair
        // after the loop ends.
        server.setHandler(QLatin1String(name),
            [path = QStringLiteral("/store/") + QLatin1String(name), title = QString::fromUtf8(title)](
                const RecordedRequest& r) {
                return Sandbox::page(r, path, title,
                    QStringLiteral("沙盒里的应用商店页面：正式部署时由 ZT_*_STORE_PAGE 指向真正的下载页。"));
            });
    }
    server.setHandler(QStringLiteral("queryRegion.json"), [](const RecordedRequest& r) {
        QString code;
        // An explicit parentCode wins, even an empty one, which lists the provinces.
        if (r.queryKeys().contains(QStringLiteral("parentCode"))) {
            code = r.queryValue(QStringLiteral("parentCode"));
        } else {
            const QString prov = r.queryValue(QStringLiteral("provCode"));
            const QString city = r.queryValue(QStringLiteral("areaCode"));
            // Without provCode the provinces are listed, and with provCode alone its cities are
            // listed. With both, a city code is formed, so 440000 with areaCode 03 gives 440300,
            // whose districts are listed.
            code = prov.isEmpty() ? QString() : city.isEmpty() ? prov : prov.left(2) + city + QStringLiteral("00");
        }
        return json({ { "code", "success" }, { "message", "查询成功" }, { "list", regionChildren(code) } });
    });

    server.setHandler(QStringLiteral("queryEmploymentInfo.json"), [](const RecordedRequest& r) {
        const Joining& s = stateOf(r.queryValue(QStringLiteral("userId")));
        // A copy is taken so that adding the empty cpeList does not change the stored record.
        QJsonObject record = s.employment.record;
        if (!record.contains(QStringLiteral("cpeList")))
            record.insert(QStringLiteral("cpeList"), QJsonArray());
        return json({ { "code", "success" }, { "message", "查询成功" }, { "emim", record } });
    });

    server.setHandler(QStringLiteral("updateEmploymentInfo.json"), [](const RecordedRequest& r) {
        const QString userId = r.queryValue(QStringLiteral("userId"));
        const QJsonDocument history = QJsonDocument::fromJson(r.queryValue(QStringLiteral("ztPersonExp")).toUtf8());
        // The history must parse as a non-empty JSON array. If it doesn't, nothing is saved and
        // the earlier record stays.
        if (!history.isArray() || history.array().isEmpty())
            return plain(false, QStringLiteral("请填写从业经历"));
        Joining& s = stateOf(userId);
        QJsonObject record;
        // The listed keys are copied from the query, and a missing key is stored as that query
        // lookup's result. The new record replaces the old one entirely, with no merge.
        for (const char* key : { "valetNo", "education", "school", "major", "provCode", "cityCode", "areaCode",
                 "recommendName", "recommendMobile" })
            record.insert(key, r.queryValue(QString::fromUtf8(key)));
        record.insert("provDesc", r.queryValue(QStringLiteral("provDesc")));
        record.insert("cityDesc", r.queryValue(QStringLiteral("cityDesc")));
        record.insert("areaDesc", r.queryValue(QStringLiteral("areaDesc")));
        record.insert("userId", userId);
        QJsonArray entries;
        // History ids restart on every save, so the entries are always numbered 801, 802 and so
        // on.
        int id = 800;
        for (const QJsonValue& value : history.array()) {
            QJsonObject entry = value.toObject();
            entry.insert("id", QString::number(++id));
            entry.insert("serviceId", "1");
            entries.append(entry);
        }
        record.insert("cpeList", entries);
        s.employment.record = record;
        s.employment.saved = true;
        // The years value appears only in this message and is not stored.
        return plain(true, QStringLiteral("从业资料已保存，从业年限%1年").arg(r.queryValue(QStringLiteral("years"))));
    });

    server.setHandler(QStringLiteral("queryPaperInfo.json"), [](const RecordedRequest&) { return json(paper()); });

    server.setHandler(QStringLiteral("updateExamSore.json"), [](const RecordedRequest& r) {
        Joining& s = stateOf(r.queryValue(QStringLiteral("userId")));
        bool ok = false;
        // A score that fails to parse as a number is refused before anything changes.
        const double score = r.queryValue(QStringLiteral("score")).toDouble(&ok);
        if (!ok)
            return plain(false, QStringLiteral("成绩格式不正确"));
        s.examCount += 1;
        // Because the maximum is kept, a lower retake never lowers the best score. For example, 72
        // followed by 45 leaves 72.
        s.bestScore = std::max(s.bestScore, score);
        for (int i = 0; i < 3; ++i)
            s.lastSubjects[i] = r.queryValue(QStringLiteral("subjectScore%1").arg(i + 1));
        return plain(true, QStringLiteral("成绩已提交"));
    });

    server.setHandler(QStringLiteral("examRecord.json"), [](const RecordedRequest& r) {
        const Joining& s = stateOf(r.queryValue(QStringLiteral("userId")));
        return json({ { "code", "success" }, { "message", "查询成功" },
            { "ztExamRecord",
                QJsonObject { { "examCount", QString::number(s.examCount) }, { "score", number(s.bestScore) },
                    { "examTime", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) },
                    { "subjectName1", "基础" }, { "subjectName2", "公估" }, { "subjectName3", "定损" },
                    { "subjectScore1", s.lastSubjects[0] }, { "subjectScore2", s.lastSubjects[1] },
                    { "subjectScore3", s.lastSubjects[2] } } } });
    });

    server.setHandler(QStringLiteral("queryApplyServiceState.json"), [](const RecordedRequest& r) {
        const Joining& s = stateOf(r.queryValue(QStringLiteral("userId")));
        return json({ { "code", "success" }, { "message", "查询成功" },
            { "applyServiceInfo",
                QJsonObject { { "serviceStat", s.serviceStat }, { "chkStat", s.chkStat },
                    { "qualificationStat", s.employment.saved ? "0" : "1" }, { "isExam", s.examCount > 0 ? "1" : "" },
                    { "examCount", QString::number(s.examCount) },
                    { "score", s.examCount > 0 ? number(s.bestScore) : QString() }, { "auditDesc", s.auditDesc },
                    { "message", "" } } } });
    });

    // Refusals as the server gives them: missing prerequisites, a second
    // application while one is pending, and a return below the pass mark.
    server.setHandler(QStringLiteral("applyJoin.json"), [](const RecordedRequest& r) {
        Joining& s = stateOf(r.queryValue(QStringLiteral("userId")));
        // The checks run in this order: already joined, then pending, then missing prerequisites,
        // then the score.
        if (s.serviceStat == QStringLiteral("0"))
            return plain(false, QStringLiteral("您已加盟，无需再次申请"));
        if (s.serviceStat == QStringLiteral("2"))
            return plain(false, QStringLiteral("您的申请正在审核中"));
        if (!s.employment.saved || s.examCount == 0)
            return plain(false, QStringLiteral("加盟资料不完整"));
        // A low best score returns the application with state "1". Because the state is no longer
        // "2" or "0", a later passing exam lets the user apply again.
        if (s.bestScore < kPassScore) {
            s.serviceStat = QStringLiteral("1");
            s.auditDesc = QStringLiteral("考试成绩未达到%1分，申请已退回，请重新考试后再申请").arg(kPassScore);
            return plain(false, QStringLiteral("考试成绩未达标，申请已退回"));
        }
        s.serviceStat = QStringLiteral("2");
        s.auditDesc = QStringLiteral("申请已提交，平台将在3个工作日内完成审核");
        return plain(true, QStringLiteral("申请已提交，请耐心等待审核"));
    });
}
