/*
 * Turns a trade's fields into the text and colours shown for it: type and state names from numeric
 * codes, the direction, the row's amount and time, and the money colour. Every choice that depends
 * on the direction goes through isExpense, so a balance type other than exactly "-" is treated as
 * income everywhere.
 */
#include "money/TradeText.h"

#include "foundation/util/MoneyText.h"
#include "foundation/util/NumberText.h"
#include "platform/ShortText.h"

#include <array>

namespace TradeText
{

std::optional<QString> typeName(const Field& tradeType)
{
    static const std::array<QString, 15> names {
        QStringLiteral("充值收入"),
        QStringLiteral("提现支出"),
        QStringLiteral("保证金收入"),
        QStringLiteral("保证金支出"),
        QStringLiteral("保证金提现"),
        QStringLiteral("保证金扣款"),
        QStringLiteral("退款收入"),
        QStringLiteral("退款支出"),
        QStringLiteral("坏账收入"),
        QStringLiteral("公估服务收入"),
        QStringLiteral("公估服务支出"),
        QStringLiteral("公估退款收入"),
        QStringLiteral("投诉罚款支出"),
        QStringLiteral("申诉补偿收入"),
        QStringLiteral("奖励充值"),
    };
    // Codes count from 1, so code 1 is names[0]. Zero, negative codes and codes above 15 give
    // none.
    const int code = NumberText::intValue(tradeType);
    if (code < 1 || code > int(names.size()))
        return std::nullopt;
    return names[code - 1];
}

std::optional<QString> stateName(const Field& tradeStat)
{
    switch (NumberText::intValue(tradeStat)) {
    case 0:
        return QStringLiteral("交易中");
    case 1:
        return QStringLiteral("交易完成");
    case 2:
        return QStringLiteral("交易关闭");
    default:
        return std::nullopt;
    }
}

bool isExpense(const Field& balanceType)
{
    // Any other text, including an empty or absent field, counts as income.
    return balanceType == "-";
}

QString rowMoney(const Field& balanceType, const Field& tradeMoney, const QFontMetrics& metrics, int width)
{
    const QString amount = MoneyText::format2(tradeMoney);
    // An expense shows the bare amount, with no sign.
    return isExpense(balanceType) ? amount : ShortText::fit(balanceType.text(), metrics, width, amount);
}

QString rowTime(const Field& tradeTime)
{
    const QString time = tradeTime.text();
    // 19 is the length of "YYYY-MM-DD HH:MM:SS". mid(8, 2) takes the day and mid(11, 5) takes the
    // hour and minute.
    if (time.size() < 19)
        return time;
    return QStringLiteral("%1日 %2").arg(time.mid(8, 2), time.mid(11, 5));
}

QString direction(const Field& balanceType)
{
    return isExpense(balanceType) ? QStringLiteral("支出") : QStringLiteral("收入");
}

QColor expenseBlue()
{
    return QColor::fromRgbF(0.31f, 0.56f, 0.76f);
}

QColor incomeOrange()
{
    return QColor::fromRgbF(0.97f, 0.33f, 0.14f);
}

QColor moneyColour(const Field& balanceType)
{
    return isExpense(balanceType) ? expenseBlue() : incomeOrange();
}

} // namespace TradeText
