#pragma once

#include "foundation/model/Field.h"

#include <QColor>
#include <QString>
#include <optional>

class QFontMetrics;

// How a trade is written on its row and on the details screen.
namespace TradeText
{
// The name of a trade type code 1 to 15; none for any other code, which
// leaves the label as laid out.
std::optional<QString> typeName(const Field& tradeType);
// 0 "交易中", 1 "交易完成", 2 "交易关闭" (absent or not a number reads as 0);
// none for any other state.
std::optional<QString> stateName(const Field& tradeStat);
// Only a balance type of exactly "-" is an expense.
bool isExpense(const Field& balanceType);
// The row's amount in `width` pixels of `metrics`: "%.2f" for an expense,
// else the balance type (nothing when absent) followed by "%.2f". The
// balance type, a server's text, takes only the room the amount leaves.
QString rowMoney(const Field& balanceType, const Field& tradeMoney, const QFontMetrics& metrics, int width);
// "21日 14:05" for "2015-03-21 14:05:33"; a shorter time is shown as it is.
QString rowTime(const Field& tradeTime);
// "支出" or "收入".
QString direction(const Field& balanceType);
// Money colours: expenses blue, income orange.
QColor expenseBlue();
QColor incomeOrange();
QColor moneyColour(const Field& balanceType);
} // namespace TradeText
