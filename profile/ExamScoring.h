#pragma once

#include "foundation/model/pdPaper.h"
#include "foundation/model/ppmListModel.h"

#include <QList>
#include <QString>
#include <optional>

// Scoring the exam on the device, by subject.
namespace ExamScoring
{
struct Scores {
    float subjectScore1 = 0; // "基础", paperClass "0"
    float subjectScore2 = 0; // "公估", paperClass "1"
    float subjectScore3 = 0; // "定损", paperClass "2"
    float total() const { return subjectScore1 + subjectScore2 + subjectScore3; }
};

// "a"/"A" 1, "b"/"B" 2, "c"/"C" 3, anything else 4.
int checkedIdFor(const QString& letter);
// A chosen letter a to d matches the same correct letter in either case.
bool isRight(const Field& myAnswer, const Field& answer);
// Nothing when a question is unanswered.
std::optional<Scores> score(const QList<ppmListModel>& questions, const pdPaper& paper);
// C's "%.0f": rounded to the nearest, halves to even.
QString format0(double value);

QString paperUrl();
QString scoreUrl(const QString& userId, const Scores& scores);
QString recordUrl(const QString& userId);
inline constexpr int kPaperType = 40;
inline constexpr int kScoreType = 41;
inline constexpr int kRecordType = 42;

// "0%d、" for rows 0 to 8, "%d、" from row 9 on.
QString numberText(int row);
} // namespace ExamScoring
