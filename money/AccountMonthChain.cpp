/*
 * Keeps the chain's state: a generation count that tells chains apart, and the slot whose reply is
 * awaited.
 */
#include "money/AccountMonthChain.h"

int AccountMonthChain::restart()
{
    ++m_generation;
    m_thisMouth = 1;
    return 0;
}

std::optional<int> AccountMonthChain::replied(quint64 generation, int month)
{
    // Only the awaited month of the current chain moves it on: after restart the slot is 1, a
    // reply for month 0 makes it 2 and returns 1; a reply for month 3 makes it 5 and ends the
    // chain.
    if (generation != m_generation || month != m_thisMouth - 1)
        return std::nullopt;
    ++m_thisMouth;
    if (m_thisMouth > kMonths)
        return std::nullopt;
    return m_thisMouth - 1;
}

int AccountMonthChain::currentMonth(const QDate& today)
{
    // Characters 5 and 6 of the "yyyy-MM-dd" form are the month digits.
    return today.toString(QStringLiteral("yyyy-MM-dd")).mid(5, 2).toInt();
}

QString AccountMonthChain::sectionTitle(int section, int currentMonth)
{
    if (section == 0)
        return QStringLiteral("本月");
    const int month = currentMonth - section;
    // Wraps into the year before: in month 1, section 2 gives -1, shown as 11.
    return QStringLiteral("%1月").arg(month > 0 ? month : month + 12);
}
