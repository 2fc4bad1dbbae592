/*
 * Checks the process-wide default NotificationCenter. Each addObserver registration is called once
 * per post, and a removal made by a handler during delivery keeps the removed observer from
 * hearing that same post. setObserver replaces an observer's earlier handler for a name, and a
 * destroyed observer's registrations are dropped. Each test leaves no observers behind, so the
 * shared center starts empty for the next.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>
#include <memory>

TEST(NotificationCenter, EachRegistrationOncePerPostAndRemovalDuringDelivery)
{
    auto& center = NotificationCenter::defaultCenter();
    QObject a, b;
    int aCalls = 0, bCalls = 0;
    center.addObserver(&a, QStringLiteral("n"), [&](const QVariant&) {
        ++aCalls;
        center.removeObserver(&b, QStringLiteral("n")); // b must not hear this post
    });
    center.addObserver(&a, QStringLiteral("n"), [&](const QVariant&) { ++aCalls; });
    center.addObserver(&b, QStringLiteral("n"), [&](const QVariant&) { ++bCalls; });
    center.post(QStringLiteral("n"));
    EXPECT_EQ(aCalls, 2);
    EXPECT_EQ(bCalls, 0);
    // Without a name, every registration of a is removed, including both of its handlers for "n".
    center.removeObserver(&a);
    EXPECT_EQ(center.observerCount(QStringLiteral("n")), 0);
}

TEST(NotificationCenter, SetObserverReplacesAndDestroyedObserverIsDropped)
{
    auto& center = NotificationCenter::defaultCenter();
    auto observer = std::make_unique<QObject>();
    QString heard;
    center.setObserver(
        observer.get(), QStringLiteral("url"), [&](const QVariant& v) { heard += QStringLiteral("1") + v.toString(); });
    center.setObserver(
        observer.get(), QStringLiteral("url"), [&](const QVariant& v) { heard += QStringLiteral("2") + v.toString(); });
    center.post(QStringLiteral("url"), QStringLiteral("x"));
    EXPECT_EQ(heard, QStringLiteral("2x"));
    observer.reset();
    center.post(QStringLiteral("url"), QStringLiteral("y"));
    EXPECT_EQ(heard, QStringLiteral("2x"));
    EXPECT_EQ(center.observerCount(QStringLiteral("url")), 0);
}
