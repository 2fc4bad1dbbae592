#pragma once

#include <QProxyStyle>

// The app's look on top of the platform style, for every widget at once:
// a one-line text that does not fit its rectangle ends in "…" instead of
// being cut through a glyph, and scroll areas show no bar, as on a phone
// (they still scroll by wheel, drag and keys).
class AppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    AppStyle();

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
        const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void polish(QWidget* widget) override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* data = nullptr) const override;
    using QProxyStyle::polish;

    // The text as drawn into a rectangle `width` wide with `flags`: unchanged
    // when it fits or wraps, else cut at a character and ended with "…".
    static QString fittedText(const QFontMetrics& metrics, const QString& text, int width, int flags);
};
