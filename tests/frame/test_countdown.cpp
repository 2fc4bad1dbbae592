/*
 * Tests SmsCodeCountdown on a QPushButton. After start, each tick of kTickMs shows a retry title
 * counting from 60 down to 2 with the button disabled, then restores the idle title and enables
 * the button. Starting again restarts from 60 on one timer, and deleting the button leaves no
 * pending timer. The countdown must not change the button's geometry or the layout of its row.
 */
#include "frame/SmsCodeCountdown.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using CountdownTest = AppTest;

TEST_F(CountdownTest, TitlesRunFromSixtyDownToTwoThenTheButtonReturns)
{
    QPushButton button(SmsCodeCountdown::kIdleTitle);
    auto* countdown = new SmsCodeCountdown(&button);
    countdown->start();
    // Nothing changes before the first tick.
    EXPECT_EQ(button.text(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(button.isEnabled());

    QStringList titles;
    // Worked: tick 1 shows 60 and tick 59 shows 2, so the sixtieth tick brings back the idle
    // title. The button stays disabled through the first 59 ticks.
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
    EXPECT_EQ(QFontInfo(button.font()).pixelSize(), 12);
    EXPECT_FALSE(countdown->isRunning());
    advance(5000);
    EXPECT_EQ(button.text(), QStringLiteral("获取验证码"));
}

TEST_F(CountdownTest, StartingAgainRestartsFromSixtyWithOneTimer)
{
    QPushButton button;
    // Uses a custom "(%1)" format. Passing false keeps the font at its own size, checked below,
    // instead of the 12-pixel font of the default.
    auto* countdown = new SmsCodeCountdown(&button, QStringLiteral("(%1)"), false);
    const int fontSize = QFontInfo(button.font()).pixelSize();
    countdown->start();
    advance(10 * SmsCodeCountdown::kTickMs);
    // After ten ticks the title reads 51, since the first tick shows 60.
    EXPECT_EQ(button.text(), QStringLiteral("(51)"));
    countdown->start();
    advance(SmsCodeCountdown::kTickMs);
    EXPECT_EQ(button.text(), QStringLiteral("(60)"));
    advance(SmsCodeCountdown::kTickMs);
    EXPECT_EQ(button.text(), QStringLiteral("(59)"));
    EXPECT_EQ(QFontInfo(button.font()).pixelSize(), fontSize);
    // One pending timer means the restart did not leave a second one running.
    EXPECT_EQ(clock->clock.pendingCount(), 1);
}

TEST_F(CountdownTest, TheTimerDiesWithItsButton)
{
    auto* button = new QPushButton;
    (new SmsCodeCountdown(button))->start();
    advance(SmsCodeCountdown::kTickMs);
    // After the button is deleted, later ticks must find no timer still pending.
    delete button;
    advance(SmsCodeCountdown::kTickMs * 3);
    EXPECT_EQ(clock->clock.pendingCount(), 0);
}

TEST_F(CountdownTest, TheButtonKeepsItsSizeAndTheFormAroundItStaysPut)
{
    // A form row as the screens lay it out: a field that takes the room left,
    // then the code button at its own width.
    QWidget form;
    form.setFixedSize(320, 44);
    auto* row = new QHBoxLayout(&form);
    auto* field = new QLabel(QStringLiteral("13800138000"), &form);
    auto* button = new QPushButton(SmsCodeCountdown::kIdleTitle, &form);
    row->addWidget(field, 1);
    row->addWidget(button);
    form.show();
    QCoreApplication::processEvents();
    const QRect fieldBefore = field->geometry();
    const QRect buttonBefore = button->geometry();

    auto* countdown = new SmsCodeCountdown(button);
    countdown->start();
    for (int i = 0; i < 60; ++i) {
        advance(SmsCodeCountdown::kTickMs);
        // Activating the layout on each tick catches any size change that the new title would
        // cause.
        form.layout()->activate();
        ASSERT_EQ(button->geometry(), buttonBefore) << button->text().toStdString();
        ASSERT_EQ(field->geometry(), fieldBefore);
        // The whole title shows, its closing bracket included, in the 12-pixel font.
        ASSERT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << i;
        if (i == 0) {
            EXPECT_EQ(button->text(), QStringLiteral("重新发送(60)"));
            EXPECT_EQ(QFontInfo(button->font()).pixelSize(), 12);
        }
    }
}
