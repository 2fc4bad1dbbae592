/*
 * Maps an exam question's Field members to reply keys; ppmListId reads "id", and myAnswer has a
 * null key, so it is not taken from the reply. checkedId, an int, and answerArray, a list, are
 * outside the table.
 */
#include "foundation/model/ppmListModel.h"

std::span<const FieldSpec<ppmListModel>> ppmListModel::fieldSpecs()
{
    // Twelve entries for the struct's twelve Field members, in declaration order.
    static const FieldSpec<ppmListModel> specs[] = {
        { "ppmListId", "id", &ppmListModel::ppmListId },
        { "answer", "answer", &ppmListModel::answer },
        { "crtTime", "crtTime", &ppmListModel::crtTime },
        { "isMandatory", "isMandatory", &ppmListModel::isMandatory },
        { "isValid", "isValid", &ppmListModel::isValid },
        { "operId", "operId", &ppmListModel::operId },
        { "paperType", "paperType", &ppmListModel::paperType },
        { "question", "question", &ppmListModel::question },
        { "serviceId", "serviceId", &ppmListModel::serviceId },
        { "paperClass", "paperClass", &ppmListModel::paperClass },
        { "title", "title", &ppmListModel::title },
        { "myAnswer", nullptr, &ppmListModel::myAnswer },
    };
    return specs;
}
