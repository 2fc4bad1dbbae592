#pragma once

#include <QString>
#include <optional>

// What the bank-card binding form holds when it is submitted.
struct CardBindingInput {
    bool realNameKnown = false; // the user has both surname and given name
    QString verify;
    QString bankName;
    QString branch;
    QString bankNo;
    QString confirmBankNo;
};

// The binding form's checks, in their order.
namespace CardBindingChecks
{
// 16 to 19 ASCII digits.
bool isCardNumber(const QString& text);
// The toast of the first check that fails, or none when all pass.
std::optional<QString> firstProblem(const CardBindingInput& input);
} // namespace CardBindingChecks
