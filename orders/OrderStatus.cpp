/*
 * Maps each two-character order state code, "00" to "09", to its Chinese label. all() builds the
 * ten pairs once, on its first call, and hands out that same list each time; label() searches it
 * in order.
 */
#include "orders/OrderStatus.h"

namespace OrderStatus
{

const QList<QPair<QString, QString>>& all()
{
    static const QList<QPair<QString, QString>> codes {
        { QStringLiteral("00"), QStringLiteral("派单中") },
        { QStringLiteral("01"), QStringLiteral("无响应") },
        { QStringLiteral("02"), QStringLiteral("注销") },
        { QStringLiteral("03"), QStringLiteral("撤单") },
        { QStringLiteral("04"), QStringLiteral("作业中") },
        { QStringLiteral("05"), QStringLiteral("待初审") },
        { QStringLiteral("06"), QStringLiteral("初审退回") },
        { QStringLiteral("07"), QStringLiteral("待审核") },
        { QStringLiteral("08"), QStringLiteral("已退回") },
        { QStringLiteral("09"), QStringLiteral("审核通过") },
    };
    return codes;
}

std::optional<QString> label(const QString& code)
{
    // Matching is exact text, so "4" or "04 " finds no pair and gives nullopt.
    for (const auto& [known, text] : all()) {
        if (known == code)
            return text;
    }
    return std::nullopt;
}

} // namespace OrderStatus
