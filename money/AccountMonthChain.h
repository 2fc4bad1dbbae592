#pragma once

#include <QDate>
#include <QString>
#include <algorithm>
#include <optional>

// The account centre's four months, fetched one after another: each reply
// starts the request of the month before it. Every showing of the screen
// starts a new chain; a late reply of an older chain is still filed under
// its own month by the screen, but never moves the new chain on.
class AccountMonthChain
{
public:
    static constexpr int kMonths = 4;

    // Starts a new chain; returns the month to ask for first (0, this month).
    int restart();
    quint64 generation() const { return m_generation; }
    // The slot whose reply is awaited, 1 to 4; 5 once all four arrived.
    int thisMouth() const { return m_thisMouth; }
    // Sections on screen: the months answered and the one awaited.
    int sectionCount() const { return std::min(m_thisMouth, kMonths); }

    // The reply for `month` (0 to 3) of chain `generation` arrived: the next
    // month to ask for, if this chain goes on.
    std::optional<int> replied(quint64 generation, int month);

    // The current month, 1 to 12.
    static int currentMonth(const QDate& today);
    // "本月" for section 0, then the months before: "12月" ... in January.
    static QString sectionTitle(int section, int currentMonth);

private:
    quint64 m_generation = 0;
    int m_thisMouth = 1;
};
