#include "frame/SmsCodeCountdown.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>

using CountdownTest = AppTest;

TEST_F(CountdownTest, TitlesRunFromSixtyDownToTwoThenTheButtonReturns)
{
    QPushButton button(SmsCodeCountdown::kIdleTitle);
    auto* countdown = new SmsCodeCountdown(&button);
    countdown->start();
    // Nothing changes before the first tick.
    EXPECT_EQ(button.text(), SmsCodeCountdown::kIdleTitle);
    EXPECT_TRUE(button.isEnabled());

    QStringList titles;
    for (int i = 0; i < 60; ++i) {
        advance(SmsCodeCountdown::kTickMs);
        titles << button.text();
        if (i < 59) {
            EXPECT_FALSE(button.isEnabled()) << i;
        }
    }
    QStringList expected;
    for (int n = 60; n >= 2; --n)
        expected << QStringLiteral("重新发送(%1)").arg(n);
    expected << QStringLiteral("获取验证码");
    EXPECT_EQ(titles, expected);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.font().pointSize(), 12);
    EXPECT_FALSE(countdown->isRunning());
    advance(5000);
    EXPECT_EQ(button.text(), QStringLiteral("获取验证码"));
}

TEST_F(CountdownTest, StartingAgainRestartsFromSixtyWithOneTimer)
{
    QPushButton button;
    auto* countdown = new SmsCodeCountdown(&button, QStringLiteral("(%1)"), false);
    const int fontSize = button.font().pointSize();
    countdown->start();
    advance(10 * SmsCodeCountdown::kTickMs);
    EXPECT_EQ(button.text(), QStringLiteral("(51)"));
    countdown->start();
    advance(SmsCodeCountdown::kTickMs);
    EXPECT_EQ(button.text(), QStringLiteral("(60)"));
    advance(SmsCodeCountdown::kTickMs);
    EXPECT_EQ(button.text(), QStringLiteral("(59)"));
    EXPECT_EQ(button.font().pointSize(), fontSize);
    EXPECT_EQ(clock->clock.pendingCount(), 1);
}

TEST_F(CountdownTest, TheTimerDiesWithItsButton)
{
    auto* button = new QPushButton;
    (new SmsCodeCountdown(button))->start();
    advance(SmsCodeCountdown::kTickMs);
    delete button;
    advance(SmsCodeCountdown::kTickMs * 3);
    EXPECT_EQ(clock->clock.pendingCount(), 0);
}
