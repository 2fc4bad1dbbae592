/*
 * Maps the exam record's nine members to reply keys of the same names: count, time and score, then
 * three numbered subject names and three numbered subject scores.
 */
#include "foundation/model/ztExamRecordModel.h"

std::span<const FieldSpec<ztExamRecordModel>> ztExamRecordModel::fieldSpecs()
{
    // Static, so the span returned remains valid after the call.
    static const FieldSpec<ztExamRecordModel> specs[] = {
        { "examCount", "examCount", &ztExamRecordModel::examCount },
        { "examTime", "examTime", &ztExamRecordModel::examTime },
        { "score", "score", &ztExamRecordModel::score },
        { "subjectName1", "subjectName1", &ztExamRecordModel::subjectName1 },
        { "subjectName2", "subjectName2", &ztExamRecordModel::subjectName2 },
        { "subjectName3", "subjectName3", &ztExamRecordModel::subjectName3 },
        { "subjectScore1", "subjectScore1", &ztExamRecordModel::subjectScore1 },
        { "subjectScore2", "subjectScore2", &ztExamRecordModel::subjectScore2 },
        { "subjectScore3", "subjectScore3", &ztExamRecordModel::subjectScore3 },
    };
    return specs;
}
