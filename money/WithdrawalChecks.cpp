/*
 * Checks the submitted withdrawal form in a fixed order and returns the toast of the first failing
 * check. The order is pay password, amount, balance, then name, bank, card number and branch.
 */
#include "money/WithdrawalChecks.h"

#include "foundation/util/MoneyText.h"
#include "foundation/util/NumberText.h"

namespace WithdrawalChecks
{

std::optional<QString> firstProblem(const WithdrawalInput& input)
{
    // A digest stored as the text "(null)" counts as no pay password.
    if (input.payPwd.isEmpty() || input.payPwd == "(null)")
        return QStringLiteral("您还没有交易密码");
    // Digits only, so the amount read is the amount sent.
    const double amount = MoneyText::toDouble(input.money);
    // "99" fails the minimum and "100.5" fails the digits check, and both get the same toast.
    if (!NumberText::isDigits(input.money) || amount < kMinimumAmount)
        return QStringLiteral("提现金额不能小于100");
    // An amount equal to the available money passes.
    if (MoneyText::toDouble(input.availableMoney) < amount)
        return QStringLiteral("提现金额不得大于可提现金额");
    if (input.name.isEmpty())
        return QStringLiteral("姓名不能为空");
    if (input.bank.isEmpty())
        return QStringLiteral("银行不能为空");
    if (input.bankNo.isEmpty())
        return QStringLiteral("账号不能为空");
    if (input.branch.isEmpty())
        return QStringLiteral("支行不能为空");
    return std::nullopt;
}

} // namespace WithdrawalChecks
