#pragma once

#include "foundation/model/Field.h"

#include <QString>
#include <optional>

// What the withdrawal form holds when it is submitted.
struct WithdrawalInput {
    Field payPwd; // the signed-in user's pay-password digest
    QString money;
    Field availableMoney;
    QString name;
    QString bank;
    QString bankNo;
    QString branch;
};

// The withdrawal form's checks, in their order.
namespace WithdrawalChecks
{
constexpr int kMinimumAmount = 100;
// The toast of the first check that fails, or none when all pass. The amount
// must be whole yuan written in digits only.
std::optional<QString> firstProblem(const WithdrawalInput& input);
} // namespace WithdrawalChecks
