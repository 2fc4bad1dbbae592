/*
 * Checks ManualClock, a Scheduler whose time moves only when advance is called. Callbacks fire in
 * due order, with ties kept in the order they were scheduled, and repeating ones fire once per
 * period. Callbacks whose context object is gone are dropped, and callbacks may schedule or cancel
 * others during an advance.
 */
#include "platform/Scheduler.h"

#include <gtest/gtest.h>
#include <memory>

TEST(ManualClock, FiresInDueOrderRepeatsAndSkipsDeadContexts)
{
    ManualClock clock;
    QStringList fired;
    auto context = std::make_unique<QObject>();
    clock.singleShot(300, nullptr, [&] { fired << QStringLiteral("a300"); });
    clock.singleShot(100, nullptr, [&] { fired << QStringLiteral("b100"); });
    clock.singleShot(100, nullptr, [&] { fired << QStringLiteral("c100"); });
    const auto tick = clock.repeating(1000, nullptr, [&] { fired << QStringLiteral("tick"); });
    clock.singleShot(200, context.get(), [&] { fired << QStringLiteral("dead"); });
    context.reset();

    clock.advance(99);
    EXPECT_TRUE(fired.isEmpty());
    clock.advance(2901);
    // 99 + 2901 = 3000 ms: b100 and c100 tie and keep scheduling order, "dead" is skipped at 200,
    // and tick fires at 1000, 2000 and 3000.
    EXPECT_EQ(fired, (QStringList { "b100", "c100", "a300", "tick", "tick", "tick" }));
    EXPECT_EQ(clock.now(), ManualClock().now().addMSecs(3000));
    clock.cancel(tick);
    clock.advance(5000);
    EXPECT_EQ(fired.size(), 6);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualClock, CallbacksMayScheduleAndCancel)
{
    ManualClock clock;
    int count = 0;
    Scheduler::TimerId later = 0;
    clock.singleShot(10, nullptr, [&] {
        ++count;
        clock.singleShot(0, nullptr, [&] { ++count; }); // due now: runs within the same advance
        clock.cancel(later);
    });
    later = clock.singleShot(20, nullptr, [&] { count += 100; });
    clock.advance(50);
    EXPECT_EQ(count, 2);
}
