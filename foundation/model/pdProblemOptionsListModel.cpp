/*
 * Maps an answer option's five members to reply keys; pdProblemOptionsListId reads "id", the
 * others their own names.
 */
#include "foundation/model/pdProblemOptionsListModel.h"

std::span<const FieldSpec<pdProblemOptionsListModel>> pdProblemOptionsListModel::fieldSpecs()
{
    // Built once on first call and kept for the program's life.
    static const FieldSpec<pdProblemOptionsListModel> specs[] = {
        { "pdProblemOptionsListId", "id", &pdProblemOptionsListModel::pdProblemOptionsListId },
        { "optionContent", "optionContent", &pdProblemOptionsListModel::optionContent },
        { "optionNo", "optionNo", &pdProblemOptionsListModel::optionNo },
        { "problemId", "problemId", &pdProblemOptionsListModel::problemId },
        { "serviceId", "serviceId", &pdProblemOptionsListModel::serviceId },
    };
    return specs;
}
