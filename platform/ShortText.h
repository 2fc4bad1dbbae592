#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QTextLayout;

// Text from elsewhere (a server's message) put where only a little fits: a
// toast, an alert. Only the part kept is looked at, so a text of any length
// is shown at once and nothing holds on to the whole of it.
namespace ShortText
{
// The ellipsis that stands for what was cut.
inline constexpr char16_t kEllipsis = u'\u2026';

// The start of `text` that fills at most `maxLines` lines of
// `charsPerLine` characters, each counted as wide as a Chinese one and each
// line break ending its line; the ellipsis takes the last place. The text
// itself when it fits. It ends where a reader's character ends: a flag, an
// emoji with its skin tone or a family, a letter with its accents stay
// whole; CR LF ends one line. A tab is shown as a space: a label would move
// it on to a stop far wider than the place it is counted as.
QString cut(const QString& text, int maxLines, int charsPerLine);

// One line of `text` followed by `after` (a state, an amount) in `width`
// pixels of `metrics`: the start of `text` cut as by cut() to the room
// `after` leaves, then to what those pixels hold, so `after` shows whole
// whatever the characters' widths.
QString fit(const QString& text, const QFontMetrics& metrics, int width, const QString& after = QString());
} // namespace ShortText

// A word-wrapping label of plain text whose words too long for a line (an
// id, an address) are broken anywhere, so their start shows inside the
// label; a text with places to break still wraps at word boundaries first.
// QLabel keeps such a word whole on one line wider than itself.
class ShortTextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ShortTextLabel(const QString& text = QString(), QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text of each line as laid out at the label's width, first to last.
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text's lines laid out `width` pixels wide; returns their height.
    qreal layOut(QTextLayout& layout, qreal width) const;
    QRect textRect() const;
    // Its contents margins and margin() on either side.
    int marginsWidth() const;
    int marginsHeight() const;
};
