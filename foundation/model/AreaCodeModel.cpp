/*
 * Lists the eight fields of a region row as a table of specs, each pairing two equal names with
 * its member, in declaration order.
 */
#include "foundation/model/AreaCodeModel.h"

std::span<const FieldSpec<AreaCodeModel>> AreaCodeModel::fieldSpecs()
{
    static const FieldSpec<AreaCodeModel> specs[] = {
        { "areaCode", "areaCode", &AreaCodeModel::areaCode },
        { "areaName", "areaName", &AreaCodeModel::areaName },
        { "cityName", "cityName", &AreaCodeModel::cityName },
        { "fullDesc", "fullDesc", &AreaCodeModel::fullDesc },
        { "parentCode", "parentCode", &AreaCodeModel::parentCode },
        { "provCode", "provCode", &AreaCodeModel::provCode },
        { "provName", "provName", &AreaCodeModel::provName },
        { "provShort", "provShort", &AreaCodeModel::provShort },
    };
    // Built once on the first call; every call returns a span over the same array.
    return specs;
}
