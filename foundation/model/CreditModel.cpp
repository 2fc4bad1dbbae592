/*
 * Lists five fields of CreditModel as a static table of specs, each pairing two equal names with
 * the member it stands for.
 */
#include "foundation/model/CreditModel.h"

std::span<const FieldSpec<CreditModel>> CreditModel::fieldSpecs()
{
    static const FieldSpec<CreditModel> specs[] = {
        { "countNum", "countNum", &CreditModel::countNum },
        { "mowYearNum", "mowYearNum", &CreditModel::mowYearNum },
        { "oneMonthNum", "oneMonthNum", &CreditModel::oneMonthNum },
        { "reviewClass", "reviewClass", &CreditModel::reviewClass },
        { "threeMonthNum", "threeMonthNum", &CreditModel::threeMonthNum },
    };
    return specs;
}
