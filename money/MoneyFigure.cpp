#include "money/MoneyFigure.h"

#include "foundation/util/MoneyText.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace
{
const QString kYuan = QStringLiteral("元");
}

MoneyFigure MoneyFigure::fromAmount(const Field& amount)
{
    return fromText(MoneyText::format2(amount));
}

MoneyFigure MoneyFigure::fromText(const QString& text)
{
    MoneyFigure figure;
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        figure.large = text;
        return figure;
    }
    figure.hasPoint = true;
    figure.large = text.left(point + 1);
    figure.small = text.mid(point + 1);
    return figure;
}

QString MoneyFigure::largeWithCurrency() const
{
    return hasPoint ? large : large + kYuan;
}

QString MoneyFigure::smallWithCurrency() const
{
    return hasPoint ? small + kYuan : QString();
}

void MoneyFigure::fitLabel(QLabel* label, const QString& text, int maxWidth)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    const QFontMetrics metrics(label->font());
    const int width = std::min(maxWidth, metrics.horizontalAdvance(text) + 2);
    // The height the label gives its line: a fallback font for characters its
    // font lacks ("元" in a Latin face) can make it taller, and the label
    // rounds it its own way.
    label->resize(width, label->sizeHint().height());
}
