/*
 * Maps a work-history entry's six members to reply keys; cpeListID reads "id", the others their
 * own names.
 */
#include "foundation/model/cpeListModel.h"

std::span<const FieldSpec<cpeListModel>> cpeListModel::fieldSpecs()
{
    // Static storage keeps the returned span valid after the call.
    static const FieldSpec<cpeListModel> specs[] = {
        { "company", "company", &cpeListModel::company },
        { "endTime", "endTime", &cpeListModel::endTime },
        { "cpeListID", "id", &cpeListModel::cpeListID },
        { "serviceId", "serviceId", &cpeListModel::serviceId },
        { "startTime", "startTime", &cpeListModel::startTime },
        { "userId", "userId", &cpeListModel::userId },
    };
    return specs;
}
