/*
 * Checks the money screen's pure helpers. MoneyFigure splits an amount into a whole part ending in
 * the point and two-digit cents, and sizes a label to its text. AccountMonthChain titles its month
 * sections and moves on only when the reply it awaits comes from its current generation. TradeText
 * turns type codes, state codes, signs, amounts and times into row text, and NumberText reads a
 * leading integer. Each test builds its inputs inline, so none depends on another.
 */
#include "foundation/util/NumberText.h"
#include "money/AccountMonthChain.h"
#include "money/MoneyFigure.h"
#include "money/TradeText.h"

#include <QFontMetrics>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

TEST(MoneyFigureTest, SplitsTheAmountAtThePoint)
{
    // Each case gives the amount field and four expected texts: the whole part with its point, the
    // cents, and the same two with the currency sign, which goes after the cents.
    struct Case {
        Field amount;
        const char* large;
        const char* small;
        const char* bandLarge;
        const char* bandSmall;
    };
    // Empty, non-numeric and zero amounts all read as 0.00. A negative amount keeps its minus on
    // the whole part, and a single decimal is padded, so 1234.5 gives 1234. and 50.
    const Case cases[] = {
        { "1234.5", "1234.", "50", "1234.", "50元" },
        { "0", "0.", "00", "0.", "00元" },
        { Field(), "0.", "00", "0.", "00元" },
        { "abc", "0.", "00", "0.", "00元" },
        { "-12.5", "-12.", "50", "-12.", "50元" },
        { "30", "30.", "00", "30.", "00元" },
        // Double precision keeps the cents of large balances.
        { "1234567.89", "1234567.", "89", "1234567.", "89元" },
    };
    for (const Case& c : cases) {
        const MoneyFigure figure = MoneyFigure::fromAmount(c.amount);
        // Tags any failure with the amount text, since every case shares one set of expectations.
        SCOPED_TRACE(c.amount.text().toStdString());
        EXPECT_EQ(figure.large, QString::fromUtf8(c.large));
        EXPECT_EQ(figure.small, QString::fromUtf8(c.small));
        EXPECT_EQ(figure.largeWithCurrency(), QString::fromUtf8(c.bandLarge));
        EXPECT_EQ(figure.smallWithCurrency(), QString::fromUtf8(c.bandSmall));
    }
    // Text with no point leaves hasPoint false, so the currency sign joins the large part and the
    // small part is empty.
    const MoneyFigure whole = MoneyFigure::fromText(QStringLiteral("12"));
    EXPECT_FALSE(whole.hasPoint);
    EXPECT_EQ(whole.largeWithCurrency(), QStringLiteral("12元"));
    EXPECT_EQ(whole.smallWithCurrency(), QString());
}

// The large figures are sized to their text: all of it shows, whatever font
// the machine draws each character in.
TEST(MoneyFigureTest, AFittedLabelHoldsItsWholeText)
{
    QFont appLook;
    appLook.setPixelSize(28);
    appLook.setBold(true);
    // A family most machines substitute with a face without Chinese.
    QFont latin(QStringLiteral("Helvetica"));
    latin.setPixelSize(28);
    latin.setBold(true);
    QWidget parent;
    // Each font is tried with a whole part, a whole amount with the sign, and a signed zero. The
    // label must keep the text unchanged, as plain text, and be at least as large as its own size
    // hint.
    for (const QFont& font : { appLook, latin }) {
        for (const QString& text : { QStringLiteral("1234."), QStringLiteral("12元"), QStringLiteral("-0.00元") }) {
            SCOPED_TRACE(font.family().toStdString() + " " + text.toStdString());
            QLabel label(&parent);
            label.setFont(font);
            // fitLabel sets the text and resizes the label within the 200 pixels of room given.
            MoneyFigure::fitLabel(&label, text, 200);
            EXPECT_EQ(label.text(), text);
            EXPECT_EQ(label.textFormat(), Qt::PlainText);
            const QSize needed = label.sizeHint();
            EXPECT_GE(label.width(), needed.width());
            EXPECT_GE(label.height(), needed.height());
        }
    }
    // Never wider than the room given.
    QLabel wide(&parent);
    // Forty eights need more than 120 pixels, so the width stops at exactly the room given and not
    // at the text's hint.
    MoneyFigure::fitLabel(&wide, QString(40, QLatin1Char('8')), 120);
    EXPECT_EQ(wide.width(), 120);
}

TEST(AccountMonthChainTest, SectionTitlesWrapAcrossTheYear)
{
    // Section 0 is titled as the current month, and each later section steps one month back,
    // wrapping from 1 to 12. In January, for example, the titles run this month, 12, 11, 10.
    const struct {
        int month;
        QStringList titles;
    } cases[] = {
        { 1, { "本月", "12月", "11月", "10月" } },
        { 2, { "本月", "1月", "12月", "11月" } },
        { 4, { "本月", "3月", "2月", "1月" } },
        { 12, { "本月", "11月", "10月", "9月" } },
    };
    for (const auto& c : cases) {
        QStringList titles;
        // Asks for as many titles as the chain has sections, so the four expected titles also pin
        // kMonths.
        for (int s = 0; s < AccountMonthChain::kMonths; ++s)
            titles << AccountMonthChain::sectionTitle(s, c.month);
        EXPECT_EQ(titles, c.titles) << c.month;
    }
    // currentMonth takes only the month of the date, whatever its day or year.
    EXPECT_EQ(AccountMonthChain::currentMonth(QDate(2026, 1, 31)), 1);
    EXPECT_EQ(AccountMonthChain::currentMonth(QDate(2025, 11, 1)), 11);
}

TEST(AccountMonthChainTest, RunsFourMonthsOneAfterAnother)
{
    // A new chain has one section, and restart returns 0 as the first month to ask for. Each reply
    // for the awaited month of the current generation returns the next month and adds a section.
    // The reply for month 3 ends the chain with nullopt.
    AccountMonthChain chain;
    EXPECT_EQ(chain.sectionCount(), 1);
    EXPECT_EQ(chain.restart(), 0);
    const quint64 g = chain.generation();
    EXPECT_EQ(chain.replied(g, 0), 1);
    EXPECT_EQ(chain.sectionCount(), 2);
    EXPECT_EQ(chain.replied(g, 1), 2);
    EXPECT_EQ(chain.replied(g, 2), 3);
    EXPECT_EQ(chain.replied(g, 3), std::nullopt);
    EXPECT_EQ(chain.thisMouth(), 5);
    EXPECT_EQ(chain.sectionCount(), 4);
    // A repeated reply moves nothing.
    EXPECT_EQ(chain.replied(g, 3), std::nullopt);
    EXPECT_EQ(chain.thisMouth(), 5);
}

TEST(AccountMonthChainTest, AnOlderChainNeverMovesTheNewOne)
{
    // A restart begins a new generation. Replies tagged with the old one are dropped even when
    // their month matches, and within the current generation only the awaited month moves the
    // chain.
    AccountMonthChain chain;
    chain.restart();
    const quint64 old = chain.generation();
    EXPECT_EQ(chain.replied(old, 0), 1);
    // Shown again while month 1 of the old chain is in flight.
    EXPECT_EQ(chain.restart(), 0);
    const quint64 current = chain.generation();
    EXPECT_NE(old, current);
    EXPECT_EQ(chain.replied(old, 1), std::nullopt);
    // The stale reply left thisMouth where the restart put it.
    EXPECT_EQ(chain.thisMouth(), 1);
    EXPECT_EQ(chain.replied(current, 1), std::nullopt); // not the month awaited
    EXPECT_EQ(chain.replied(current, 0), 1);
    EXPECT_EQ(chain.replied(current, 1), 2);
    EXPECT_EQ(chain.replied(old, 2), std::nullopt);
    EXPECT_EQ(chain.replied(current, 2), 3);
    EXPECT_EQ(chain.replied(current, 3), std::nullopt);
    EXPECT_EQ(chain.thisMouth(), 5);
}

TEST(TradeTextTest, TypeAndStateTables)
{
    // Codes 1 to 15 map in order onto this table as names[code - 1]. Zero, 16, empty, non-numeric
    // and negative codes have no name, and a trailing space after a valid code is ignored.
    const char* names[]
        = { "充值收入", "提现支出", "保证金收入", "保证金支出", "保证金提现", "保证金扣款", "退款收入", "退款支出",
              "坏账收入", "公估服务收入", "公估服务支出", "公估退款收入", "投诉罚款支出", "申诉补偿收入", "奖励充值" };
    for (int code = 1; code <= 15; ++code)
        EXPECT_EQ(TradeText::typeName(QString::number(code)), QString::fromUtf8(names[code - 1])) << code;
    for (const Field& other : { Field("0"), Field("16"), Field(), Field("x"), Field("-1") })
        EXPECT_EQ(TradeText::typeName(other), std::nullopt) << other.text().toStdString();
    EXPECT_EQ(TradeText::typeName("10 "), QStringLiteral("公估服务收入"));

    // An empty or unreadable state reads as state 0, while an unknown number such as 3 has no
    // name.
    EXPECT_EQ(TradeText::stateName("0"), QStringLiteral("交易中"));
    EXPECT_EQ(TradeText::stateName("1"), QStringLiteral("交易完成"));
    EXPECT_EQ(TradeText::stateName("2"), QStringLiteral("交易关闭"));
    EXPECT_EQ(TradeText::stateName(Field()), QStringLiteral("交易中"));
    EXPECT_EQ(TradeText::stateName("abc"), QStringLiteral("交易中"));
    EXPECT_EQ(TradeText::stateName("3"), std::nullopt);
}

TEST(TradeTextTest, RowMoneyAndTime)
{
    // The row's label: 135 pixels of 15.
    QFont font;
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    // Binds the row label's metrics and its 135-pixel width, so each case passes only the type
    // sign and the amount.
    const auto rowMoney
        = [&](const Field& type, const Field& money) { return TradeText::rowMoney(type, money, metrics, 135); };
    // Only an exact "-" marks an expense, and its amount shows unsigned. A "+" stays before the
    // amount, and an empty or missing type gives the bare amount, always with two decimals.
    EXPECT_EQ(rowMoney("-", "30"), QStringLiteral("30.00"));
    EXPECT_EQ(rowMoney("+", "12.5"), QStringLiteral("+12.50"));
    EXPECT_EQ(rowMoney(Field(), "12.5"), QStringLiteral("12.50"));
    EXPECT_EQ(rowMoney("", "7"), QStringLiteral("7.00"));
    EXPECT_TRUE(TradeText::isExpense("-"));
    for (const Field& income : { Field("+"), Field(), Field(" -"), Field("--") })
        EXPECT_FALSE(TradeText::isExpense(income));
    EXPECT_EQ(TradeText::direction("-"), QStringLiteral("支出"));
    EXPECT_EQ(TradeText::direction(Field()), QStringLiteral("收入"));

    // A full timestamp, with or without a fraction of a second, shrinks to the day and
    // hour:minute. Text of any other shape, such as one without seconds, comes back whole, and an
    // empty field gives empty text.
    EXPECT_EQ(TradeText::rowTime("2015-03-21 14:05:33"), QStringLiteral("21日 14:05"));
    EXPECT_EQ(TradeText::rowTime("2015-03-21 14:05:33.0"), QStringLiteral("21日 14:05"));
    EXPECT_EQ(TradeText::rowTime("2015-03-21 14:05"), QStringLiteral("2015-03-21 14:05"));
    EXPECT_EQ(TradeText::rowTime(Field()), QString());
}

TEST(NumberTextTest, ReadsTheLeadingInteger)
{
    // intValue skips leading space, reads an optional sign and then digits up to the first other
    // character, and gives 0 when no digit leads. Overflow is clamped to the int maximum.
    EXPECT_EQ(NumberText::intValue("150abc"), 150);
    EXPECT_EQ(NumberText::intValue("  -7"), -7);
    EXPECT_EQ(NumberText::intValue("1.9"), 1);
    EXPECT_EQ(NumberText::intValue(Field()), 0);
    EXPECT_EQ(NumberText::intValue("x1"), 0);
    EXPECT_EQ(NumberText::intValue("99999999999999999999"), std::numeric_limits<int>::max());
    // isDigits needs at least one character, all ASCII 0 to 9, so empty, spaced and full-width
    // text all fail.
    EXPECT_TRUE(NumberText::isDigits("0123"));
    EXPECT_FALSE(NumberText::isDigits(""));
    EXPECT_FALSE(NumberText::isDigits("12 3"));
    EXPECT_FALSE(NumberText::isDigits(QStringLiteral("１２"))); // full-width
}
