/*
 * Maps the employment record's fourteen Field members to reply keys, each key equal to the member
 * name. The table holds only Field members, so the cpArray list is not among them and needs its
 * own handling.
 */
#include "foundation/model/emimModel.h"

std::span<const FieldSpec<emimModel>> emimModel::fieldSpecs()
{
    // Entry order follows the struct's declaration order.
    static const FieldSpec<emimModel> specs[] = {
        { "valetNo", "valetNo", &emimModel::valetNo },
        { "areaCode", "areaCode", &emimModel::areaCode },
        { "areaDesc", "areaDesc", &emimModel::areaDesc },
        { "cityCode", "cityCode", &emimModel::cityCode },
        { "cityDesc", "cityDesc", &emimModel::cityDesc },
        { "dirverNo", "dirverNo", &emimModel::dirverNo },
        { "education", "education", &emimModel::education },
        { "major", "major", &emimModel::major },
        { "provCode", "provCode", &emimModel::provCode },
        { "provDesc", "provDesc", &emimModel::provDesc },
        { "school", "school", &emimModel::school },
        { "userId", "userId", &emimModel::userId },
        { "recommendName", "recommendName", &emimModel::recommendName },
        { "recommendMobile", "recommendMobile", &emimModel::recommendMobile },
    };
    return specs;
}
