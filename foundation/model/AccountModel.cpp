/*
 * Lists the account summary's twelve fields as one table of specs, each pairing two equal names
 * with its member, in the struct's declaration order.
 */
#include "foundation/model/AccountModel.h"

std::span<const FieldSpec<AccountModel>> AccountModel::fieldSpecs()
{
    static const FieldSpec<AccountModel> specs[] = {
        { "acStat", "acStat", &AccountModel::acStat },
        { "availableMoney", "availableMoney", &AccountModel::availableMoney },
        { "bank", "bank", &AccountModel::bank },
        { "bankChkStat", "bankChkStat", &AccountModel::bankChkStat },
        { "bankNo", "bankNo", &AccountModel::bankNo },
        { "bondMoney", "bondMoney", &AccountModel::bondMoney },
        { "expend", "expend", &AccountModel::expend },
        { "firstname", "firstname", &AccountModel::firstname },
        { "income", "income", &AccountModel::income },
        { "lastname", "lastname", &AccountModel::lastname },
        { "userMoney", "userMoney", &AccountModel::userMoney },
        { "branch", "branch", &AccountModel::branch },
    };
    // The span points into a static array, so it stays valid for the whole program.
    return specs;
}
