#include "platform/AppStyle.h"

#include "platform/PopupMenu.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>

AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QString AppStyle::fittedText(const QFontMetrics& metrics, const QString& text, int width, int flags)
{
    if ((flags & Qt::TextWordWrap) || text.contains(QLatin1Char('\n')) || width <= 0)
        return text;
    // A shortcut's "&" is drawn as an underline and takes no room: a label
    // "打开(&O)" reads "打开(O)".
    const int mnemonic = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    const int advance = mnemonic ? metrics.size(mnemonic, text).width() : metrics.horizontalAdvance(text);
    if (advance <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width, mnemonic);
}

void AppStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
    const QString& text, QPalette::ColorRole textRole) const
{
    const QString shown = fittedText(painter->fontMetrics(), text, rect.width(), flags);
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, shown, textRole);
}

void AppStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // A combo box's own list keeps its bar: it is a desktop pop-up, not a screen.
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (area && !qobject_cast<QComboBox*>(area->parentWidget() ? area->parentWidget()->parentWidget() : nullptr)) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Menu images (the assessor's avatar, the share icons) at a size a finger finds.
    if (metric == PM_SmallIconSize && qobject_cast<const QMenu*>(widget))
        return PopupMenu::kIconPixels;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const
{
    // The platform's "●" is a full-width disc in the app's CJK font, as tall
    // as the text; the phone shows small dots.
    if (hint == SH_LineEdit_PasswordCharacter)
        return 0x2022;
    return QProxyStyle::styleHint(hint, option, widget, data);
}
