/*
 * Lists the ten fields of the joining state as a table of specs, each pairing two names with its
 * member, in declaration order.
 */
#include "foundation/model/ApplyServiceStateModel.h"

std::span<const FieldSpec<ApplyServiceStateModel>> ApplyServiceStateModel::fieldSpecs()
{
    // Entries other than code repeat one name twice; code's second name is null, in step with the
    // header's note that the reply leaves it absent.
    static const FieldSpec<ApplyServiceStateModel> specs[] = {
        { "serviceStat", "serviceStat", &ApplyServiceStateModel::serviceStat },
        { "chkStat", "chkStat", &ApplyServiceStateModel::chkStat },
        { "qualificationStat", "qualificationStat", &ApplyServiceStateModel::qualificationStat },
        { "isExam", "isExam", &ApplyServiceStateModel::isExam },
        { "maxExamId", "maxExamId", &ApplyServiceStateModel::maxExamId },
        { "examCount", "examCount", &ApplyServiceStateModel::examCount },
        { "auditDesc", "auditDesc", &ApplyServiceStateModel::auditDesc },
        { "score", "score", &ApplyServiceStateModel::score },
        { "code", nullptr, &ApplyServiceStateModel::code },
        { "message", "message", &ApplyServiceStateModel::message },
    };
    return specs;
}
