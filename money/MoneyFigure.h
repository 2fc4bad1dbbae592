#pragma once

#include "foundation/model/Field.h"

#include <QString>

class QLabel;

// A money amount as the large figures show it: "%.2f" split at the point,
// the whole part with the point in a large font and the two fraction digits
// in a smaller one.
struct MoneyFigure {
    QString large; // "1234." (the whole text when it has no point)
    QString small; // "50" (empty when there is no point)
    bool hasPoint = false;

    static MoneyFigure fromAmount(const Field& amount);
    static MoneyFigure fromText(const QString& text);

    // The account band puts the currency word after the small digits, or
    // after the whole text when it has no point.
    QString largeWithCurrency() const;
    QString smallWithCurrency() const;

    // Sets the text and sizes the label to it, no wider than `maxWidth`.
    static void fitLabel(QLabel* label, const QString& text, int maxWidth);
};
