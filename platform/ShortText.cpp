#include "platform/ShortText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace
{
// A grapheme that ends its line: LF, CR, CR LF, a line or paragraph separator.
bool isLineEnd(QChar first)
{
    return first == QLatin1Char('\n') || first == QLatin1Char('\r') || first == QChar::LineSeparator
        || first == QChar::ParagraphSeparator;
}

// Every line end as the one that QTextLayout breaks at.
QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        if (isLineEnd(c))
            c = QChar::LineSeparator;
    }
    return text;
}
} // namespace

namespace ShortText
{
QString cut(const QString& text, int maxLines, int charsPerLine)
{
    if (text.isEmpty())
        return text;
    const qsizetype perLine = std::max(1, charsPerLine);
    const qsizetype lines = std::max(1, maxLines);
    // No start longer than every line full and ended by CR LF fits. A
    // boundary is found from what comes before it, so those inside this
    // window are the whole text's, and the rest is never read.
    const QStringView window = QStringView(text).left(lines * (perLine + 2) + 1);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, window);
    qsizetype line = 0;
    qsizetype column = 0;
    qsizetype start = 0;
    // The start that still leaves a place for the ellipsis.
    qsizetype keep = 0;
    while (start < window.size()) {
        const qsizetype end = graphemes.toNextBoundary();
        if (end <= start)
            break;
        if (isLineEnd(window.at(start))) {
            // It ends its line, a full one too: no blank line after it.
            if (line >= lines)
                break;
            ++line;
            column = 0;
        } else {
            // Each of its code units counts a place: never less than it shows.
            for (qsizetype i = start; i < end; ++i) {
                if (column == perLine) {
                    ++line;
                    column = 0;
                }
                ++column;
            }
            if (line >= lines)
                break;
        }
        start = end;
        if (column < perLine ? line < lines : line + 1 < lines)
            keep = end;
    }
    QString out = start == text.size() ? text : text.left(keep) + QChar(kEllipsis);
    // Copies nothing when there is no tab.
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return out;
}

QString fit(const QString& text, const QFontMetrics& metrics, int width, const QString& after)
{
    const int room = std::max(0, width - metrics.horizontalAdvance(after));
    // Digits are at least half as wide as a Chinese character: a number
    // that fits the room is not cut here.
    const int chinese = std::max(1, metrics.horizontalAdvance(QChar(0x4E2D)));
    QString start = cut(text, 1, std::max(1, 2 * room / chinese));
    // What was kept is short: measured, it is cut again where a character
    // wider than counted (a long dash, a wide letter) would push `after` out.
    if (metrics.horizontalAdvance(start) > room)
        start = metrics.elidedText(start, Qt::ElideRight, room);
    return start + after;
}
} // namespace ShortText

ShortTextLabel::ShortTextLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int ShortTextLabel::marginsWidth() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * margin();
}

int ShortTextLabel::marginsHeight() const
{
    const QMargins margins = contentsMargins();
    return margins.top() + margins.bottom() + 2 * margin();
}

QRect ShortTextLabel::textRect() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

qreal ShortTextLabel::layOut(QTextLayout& layout, qreal width) const
{
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(withLineSeparators(text()));
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(0, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int ShortTextLabel::heightForWidth(int width) const
{
    QTextLayout layout(QString(), font(), const_cast<ShortTextLabel*>(this));
    return int(std::ceil(layOut(layout, width - marginsWidth()))) + marginsHeight();
}

QSize ShortTextLabel::sizeHint() const
{
    // As wide as its longest line, up to its widest allowed.
    QTextLayout layout(withLineSeparators(text()), font(), const_cast<ShortTextLabel*>(this));
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(QWIDGETSIZE_MAX);
    layout.endLayout();
    const int natural = int(std::ceil(layout.maximumWidth())) + marginsWidth();
    const int width = std::min(natural, maximumWidth());
    return QSize(width, heightForWidth(width));
}

QSize ShortTextLabel::minimumSizeHint() const
{
    // Any word breaks, so a few characters' width does.
    const int width = fontMetrics().horizontalAdvance(QChar(0x4E2D)) * 2 + marginsWidth();
    return QSize(width, heightForWidth(width));
}

QStringList ShortTextLabel::lines() const
{
    QTextLayout layout(QString(), font(), const_cast<ShortTextLabel*>(this));
    layOut(layout, textRect().width());
    QStringList out;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        out << layout.text().mid(line.textStart(), line.textLength());
    }
    return out;
}

void ShortTextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect rect = textRect();
    QTextLayout layout(QString(), font(), this);
    const qreal height = layOut(layout, rect.width());
    qreal top = rect.top();
    if (alignment() & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += rect.height() - height;
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(rect.left(), top));
}
