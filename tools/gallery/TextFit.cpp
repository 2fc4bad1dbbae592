/*
 * Looks through every label and button below a root widget for text a viewer would see cut, and
 * returns one line per fault. clippedTexts skips widgets that are hidden relative to the root or
 * show nothing, then asks labelFault or buttonFault. Each of those reduces its widget to a text
 * rectangle and an alignment for lineFault, which places the ink of the fitted text and tests it
 * against shownRect. Word-wrapped labels are judged instead by the height their lines need.
 */
#include "tools/gallery/TextFit.h"

#include "platform/AppStyle.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QTextDocument>

namespace
{
// Antialiasing may touch one pixel beyond the ink.
constexpr int kSlack = 1;

QString describe(const QWidget* widget, const QString& text)
{
    // An unnamed widget falls back to its class name, so an unnamed QLabel reading OK gives QLabel
    // "OK".
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, text);
}

bool isElidingStyle()
{
    // qobject_cast also accepts subclasses of AppStyle; under any other style, text wider than its
    // place is a fault.
    return qobject_cast<AppStyle*>(QApplication::style()) != nullptr;
}

// What shows of `widget`, in its own coordinates: its rectangle cut by every
// ancestor's up to the scroll area it lies in. Siblings laid over it (an
// alert, a toast) cover it but do not cut it, and a row scrolled half out of
// its list is not cut either.
bool isViewport(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    // Only the viewport of the widget's direct parent scroll area counts, so shownRect stops just
    // below it.
    return area && area->viewport() == widget;
}

QRect shownRect(const QWidget* widget)
{
    QRect shown = widget->rect();
    QPoint offset;
    // Each step adds w's position to the offset and cuts by w's parent's rectangle moved into the
    // widget's coordinates. For example, a 120x30 label at (10,5) in a 100x20 parent is cut by
    // (-10,-5 100x20), which leaves (0,0 90x15).
    for (const QWidget* w = widget; w->parentWidget() && !w->isWindow() && !isViewport(w->parentWidget());
         w = w->parentWidget()) {
        offset += w->pos();
        shown &= w->parentWidget()->rect().translated(-offset);
    }
    return shown;
}

// Where a line's ink lands inside `rect` with `alignment`.
QRect inkRect(const QFontMetrics& fm, const QString& shown, const QRect& rect, Qt::Alignment alignment)
{
    // tightBoundingRect is measured from the baseline origin, so moving it by the pen position
    // gives the ink in rect's coordinates.
    const QRect tight = fm.tightBoundingRect(shown);
    const int advance = fm.horizontalAdvance(shown);
    // QRect::right() is one pixel short of the edge, hence the +1 below. For a rect 100 px wide at
    // 0 and an advance of 60, right alignment gives x 40 and centring gives 20.
    int x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() + 1 - advance;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - advance) / 2;
    int baseline = rect.top() + fm.ascent();
    if (alignment & Qt::AlignBottom)
        baseline = rect.bottom() + 1 - fm.descent();
    else if (alignment & Qt::AlignVCenter)
        baseline = rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent();
    return tight.translated(x, baseline);
}

QString lineFault(
    const QWidget* widget, const QFontMetrics& fm, const QString& text, const QRect& rect, Qt::Alignment alignment)
{
    if (fm.horizontalAdvance(text) > rect.width() && !isElidingStyle())
        return QStringLiteral("wider than its %1 px and not elided").arg(rect.width());
    const QString shown = AppStyle::fittedText(fm, text, rect.width(), 0);
    const QRect ink = inkRect(fm, shown, rect, alignment);
    // The slack is added here and taken off again in the message, which reports what actually
    // shows.
    const QRect visible = shownRect(widget).adjusted(-kSlack, -kSlack, kSlack, kSlack);
    if (!visible.contains(ink))
        return QStringLiteral("glyphs at (%1,%2 %3x%4) outside what shows of it (%5,%6 %7x%8)")
            .arg(ink.x())
            .arg(ink.y())
            .arg(ink.width())
            .arg(ink.height())
            .arg(visible.x() + kSlack)
            .arg(visible.y() + kSlack)
            .arg(visible.width() - 2 * kSlack)
            .arg(visible.height() - 2 * kSlack);
    return {};
}

QString labelFault(const QLabel* label)
{
    const QString text = label->text();
    if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return {};
    if (!label->pixmap().isNull())
        return {};
    const QFontMetrics fm(label->font());
    const int margin = label->margin();
    QRect rect = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // Only word-wrapped labels are tested in this branch; a label with hard line breaks but no
    // wrapping reports nothing.
    if (label->wordWrap() || text.contains(QLatin1Char('\n'))) {
        const int needed = label->heightForWidth(label->width());
        const int shown = shownRect(label).height();
        // One descent of allowance: needing 40 px with 28 shown and a 4 px descent is a fault,
        // since 40 > 32.
        if (label->wordWrap() && needed > shown + fm.descent())
            return QStringLiteral("needs %1 px for its lines, shows %2").arg(needed).arg(shown);
        return {};
    }
    // visualAlignment turns leading or trailing into left or right for the label's direction,
    // which inkRect expects.
    return lineFault(label, fm, text, rect, QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
}

QString buttonFault(const QAbstractButton* button)
{
    const QString text = button->text();
    if (text.trimmed().isEmpty())
        return {};
    const QFontMetrics fm(button->font());
    // Buttons centre their title; icons and padding are ignored here.
    return lineFault(button, fm, text, button->rect(), Qt::AlignCenter);
}
} // namespace

namespace TextFit
{
QStringList clippedTexts(QWidget* root)
{
    // Labels are listed before buttons; an empty list means nothing was found cut.
    QStringList faults;
    const auto check = [&](QWidget* widget, const QString& text, const QString& fault) {
        if (!fault.isEmpty())
            faults << describe(widget, text) + QStringLiteral(": ") + fault;
    };
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root) && !shownRect(label).isEmpty())
            check(label, label->text(), labelFault(label));
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(root) && !shownRect(button).isEmpty())
            check(button, button->text(), buttonFault(button));
    }
    return faults;
}
} // namespace TextFit
