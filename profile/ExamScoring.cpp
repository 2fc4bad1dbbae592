/*
 * Scores the exam on the device: it maps option letters to option numbers, checks each chosen
 * letter against the correct one, and adds the paper's per-question value of each subject for
 * every correct answer. It also builds the paper, score and record request URLs, with scores sent
 * as whole numbers.
 */
#include "profile/ExamScoring.h"

#include "foundation/net/RequestUrl.h"

#include <cstdio>

namespace ExamScoring
{

int checkedIdFor(const QString& letter)
{
    // Case is ignored, and anything that is not a, b or c gives 4, including "d", the empty text
    // and "e".
    const QString l = letter.toLower();
    if (l == QLatin1String("a"))
        return 1;
    if (l == QLatin1String("b"))
        return 2;
    if (l == QLatin1String("c"))
        return 3;
    return 4;
}

bool isRight(const Field& myAnswer, const Field& answer)
{
    static const QStringList letters { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
        QStringLiteral("d") };
    const QString mine = myAnswer.text().toLower();
    // Only a chosen letter a to d can count, so an empty answer never matches, even against an
    // empty correct answer.
    return letters.contains(mine) && answer.text().toLower() == mine;
}

std::optional<Scores> score(const QList<ppmListModel>& questions, const pdPaper& paper)
{
    // A missing or non-numeric value converts to 0, so that subject earns nothing.
    const float primary = paper.primaryScore.text().toFloat();
    const float junior = paper.juniorScore.text().toFloat();
    const float senior = paper.senoirScore.text().toFloat();
    Scores scores;
    for (const ppmListModel& q : questions) {
        // One unanswered question stops the whole scoring.
        if (q.myAnswer.isEmpty())
            return std::nullopt;
        if (!isRight(q.myAnswer, q.answer))
            continue;
        // Example: with primaryScore "5", two correct class "0" questions give subjectScore1 10.
        // Any other paperClass adds nothing.
        if (q.paperClass == "0")
            scores.subjectScore1 += primary;
        else if (q.paperClass == "1")
            scores.subjectScore2 += junior;
        else if (q.paperClass == "2")
            scores.subjectScore3 += senior;
    }
    return scores;
}

QString format0(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return QString::fromLatin1(buffer);
}

QString paperUrl()
{
    return RequestUrl::service(QStringLiteral("queryPaperInfo.json"));
}

QString scoreUrl(const QString& userId, const Scores& scores)
{
    return RequestUrl::service(QStringLiteral("updateExamSore.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("score"), format0(scores.total()) },
            { QStringLiteral("subjectName1"), QStringLiteral("基础") },
            { QStringLiteral("subjectScore1"), format0(scores.subjectScore1) },
            { QStringLiteral("subjectName2"), QStringLiteral("公估") },
            { QStringLiteral("subjectScore2"), format0(scores.subjectScore2) },
            { QStringLiteral("subjectName3"), QStringLiteral("定损") },
            { QStringLiteral("subjectScore3"), format0(scores.subjectScore3) } });
}

QString recordUrl(const QString& userId)
{
    return RequestUrl::service(QStringLiteral("examRecord.json"), { { QStringLiteral("userId"), userId } });
}

QString numberText(int row)
{
    // Row 0 gives "01、", row 8 gives "09、" and row 9 gives "10、".
    return row <= 8 ? QStringLiteral("0%1、").arg(row + 1) : QStringLiteral("%1、").arg(row + 1);
}
} // namespace ExamScoring
