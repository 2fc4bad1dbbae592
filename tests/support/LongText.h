#pragma once

#include "platform/ShortText.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

// A server's text of megabytes: a readable start, then one character over and
// over (Chinese unless told).
inline QString longText(const QString& start, QChar filler = QChar(0x5185))
{
    return start + QString(2 * 1024 * 1024, filler);
}

// The most any label shows of a server's text: a message's whole body.
inline constexpr int kMostShown = 2000;

// What a label (or a button) shows of a long text: its start, cut with the
// ellipsis, then `after` whole (the label's own words after the text), and,
// for text in Chinese-wide characters, within the label's own width (one
// line) or height (wrapping), or the button's room for its text: never
// clipped.
inline void expectShownStart(
    const QWidget* widget, const QString& start, bool chineseWide = true, const QString& after = QString())
{
    ASSERT_NE(widget, nullptr);
    const auto* label = qobject_cast<const QLabel*>(widget);
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    ASSERT_TRUE(label || button) << widget->objectName().toStdString();
    const QString shown = label ? label->text() : button->text();
    // Bounded first: a whole text fails here, before anything measures it.
    ASSERT_LE(shown.size(), kMostShown);
    EXPECT_TRUE(shown.startsWith(start)) << shown.left(40).toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(ShortText::kEllipsis) + after)) << shown.right(10).toStdString();
    if (!chineseWide)
        return;
    if (button) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = shown;
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(shown), room.width()) << shown.left(40).toStdString();
        return;
    }
    const QRect room = label->contentsRect();
    if (label->wordWrap())
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << shown.left(40).toStdString();
    else
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), room.width()) << shown.left(40).toStdString();
}

// A digit fills a text that is not Chinese-wide (an id, a number, a time).
inline constexpr QLatin1Char kDigitFiller('8');

// One label of a screen fed a server's text: `show` puts the text where the
// server's reply would and returns the label (or button) it reaches.
struct LongTextRow {
    const char* what;
    QString start;
    QChar filler;
    std::function<QWidget*(const QString&)> show;
    QString caption = QString(); // the label's own words before the text
    QString after = QString(); // and after it
};

// Each row's label, given a long text of its start and filler, shows that start.
inline void expectEachShowsItsStart(std::initializer_list<LongTextRow> rows)
{
    for (const LongTextRow& row : rows) {
        SCOPED_TRACE(row.what);
        expectShownStart(
            row.show(longText(row.start, row.filler)), row.caption + row.start, row.filler != kDigitFiller, row.after);
    }
}
