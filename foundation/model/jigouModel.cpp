/*
 * Maps the three organisation-lookup members to keys of the same names.
 */
#include "foundation/model/jigouModel.h"

std::span<const FieldSpec<jigouModel>> jigouModel::fieldSpecs()
{
    static const FieldSpec<jigouModel> specs[] = {
        { "code", "code", &jigouModel::code },
        { "message", "message", &jigouModel::message },
        { "groupId", "groupId", &jigouModel::groupId },
    };
    return specs;
}
