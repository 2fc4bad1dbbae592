/*
 * Checks the bank-card binding form and returns the toast of the first failing check. The order is
 * real name, code, bank, branch, card-number length, then whether the two numbers match.
 */
#include "money/CardBindingChecks.h"

#include "foundation/util/NumberText.h"

namespace CardBindingChecks
{

bool isCardNumber(const QString& text)
{
    // Length is checked before the digits, so 16 digits pass while 15 or 20 fail.
    return text.size() >= 16 && text.size() <= 19 && NumberText::isDigits(text);
}

std::optional<QString> firstProblem(const CardBindingInput& input)
{
    if (!input.realNameKnown)
        return QStringLiteral("您未实名认证");
    if (input.verify.isEmpty())
        return QStringLiteral("请输入验证码");
    if (input.bankName.isEmpty())
        return QStringLiteral("请选择银行");
    if (input.branch.isEmpty())
        return QStringLiteral("请输入支行");
    // Both entries must be valid numbers before the match check, so a short number never reaches
    // the mismatch message.
    if (!isCardNumber(input.bankNo) || !isCardNumber(input.confirmBankNo))
        return QStringLiteral("银行卡位数为16-19位");
    if (input.bankNo != input.confirmBankNo)
        return QStringLiteral("两次账号输入不一致");
    return std::nullopt;
}

} // namespace CardBindingChecks
