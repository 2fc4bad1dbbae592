// Writes the fuzzer's starting corpus: every fixture reply behind the byte
// of each request type its operation is queued with, so that the fuzzer
// starts from every parser rather than the one that "{" picks.
//   fuzz_seed FIXTURES_DIR CORPUS_DIR
#include "tools/fuzz/FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cstdio>

namespace
{
// Operation -> the request types it is queued with. Fixtures of types no
// operation uses are named "type-N.json".
const QHash<QString, QList<int>>& operationTypes()
{
    // Keys are fixture file names without ".json". Several operations share a type, and "login"
    // lists two, so its one fixture yields two seeds.
    static const QHash<QString, QList<int>> table {
        { "login", { 1, 21 } },
        { "regist", { 2 } },
        { "getVerify", { 3 } },
        { "findLosePassword", { 4 } },
        { "modifyPassword", { 5 } },
        { "getPersonInfo", { 10 } },
        { "upLoadImg", { 11 } },
        { "setServiceStat", { 11 } },
        { "joinGroup", { 11 } },
        { "setSound", { 11 } },
        { "modifyMymessageState", { 11 } },
        { "submitMyIdea", { 11 } },
        { "verifyMobile", { 11 } },
        { "updateUserInfo", { 12 } },
        { "leaveGroup", { 12 } },
        { "updatePersonLocation", { 20 } },
        { "queryApplyServiceState", { 30 } },
        { "applyJoin", { 31 } },
        { "queryPaperInfo", { 40 } },
        { "updateExamSore", { 41 } },
        { "grabOrder", { 41 } },
        { "examRecord", { 42 } },
        { "queryEmploymentInfo", { 50 } },
        { "updateEmploymentInfo", { 58 } },
        { "queryRegion", { 60 } },
        { "queryOrder", { 110 } },
        { "searchMyOrder", { 110 } },
        { "queryMymessage", { 140 } },
        { "queryMyAccount", { 160 } },
        { "withdrawApply", { 170 } },
        { "bingingMyBank", { 170 } },
        { "queryMyCredit", { 180 } },
        { "queryReviewInfo", { 191 } },
        { "queryStudyFile", { 200 } },
        { "getVersionInfo", { 300 } },
        { "queryCommonProlblem", { 400 } },
        { "queryGroup", { 500 } },
    };
    return table;
}

QList<int> typesOf(const QString& fileName)
{
    // Static, so the pattern is compiled once rather than for every fixture.
    static const QRegularExpression typed(QStringLiteral("^type-(\\d+)\\.json$"));
    if (const auto m = typed.match(fileName); m.hasMatch())
        return { m.captured(1).toInt() };
    // chopped(5) drops ".json", which every name has because main lists only "*.json". An unlisted
    // name gives an empty list, which main treats as fatal; for example "login.json" gives {1, 21}
    // and "type-7.json" gives {7}.
    return operationTypes().value(fileName.chopped(5));
}
} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks wrong usage; every other failure returns 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seed FIXTURES_DIR CORPUS_DIR\n");
        return 2;
    }
    const QDir fixtures(QString::fromLocal8Bit(argv[1]));
    const QDir corpus(QString::fromLocal8Bit(argv[2]));
    // Sorted by name, so seeds are written in the same order on every run.
    const QStringList names = fixtures.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name);
    int written = 0;
    for (const QString& name : names) {
        const QList<int> types = typesOf(name);
        if (types.isEmpty()) {
            std::fprintf(stderr, "fuzz_seed: no request type for %s\n", qPrintable(name));
            return 1;
        }
        QFile in(fixtures.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray body = in.readAll();
        for (const int type : types) {
            // A type outside FuzzInput::types() would make indexOf return -1, which byteFor casts
            // to 255, so such a type stops the run instead.
            if (!FuzzInput::types().contains(type)) {
                std::fprintf(stderr, "fuzz_seed: type %d of %s has no parser\n", type, qPrintable(name));
                return 1;
            }
            // The type prefix keeps one fixture's seeds apart, e.g. "1-login.json" and
            // "21-login.json".
            QFile out(corpus.filePath(QStringLiteral("%1-%2").arg(type).arg(name)));
            // The one selector byte plus the body must all be written; a short write fails the
            // run.
            if (!out.open(QIODevice::WriteOnly) || out.write(char(FuzzInput::byteFor(type)) + body) != body.size() + 1)
                return 1;
            ++written;
        }
    }
    // "written" counts seeds, while the second number counts fixtures, each of which can yield
    // several seeds.
    std::printf("fuzz_seed: %d seeds from %d fixtures\n", written, int(names.size()));
    return 0;
}
