/*
 * Builds and fills one row of the message list. The row has a wrapping bold title whose height
 * sets the row height, a one-line grey body under it, a right-aligned time and a tick button on
 * the left. The static helpers compute text, heights and the read state from a model without a
 * widget, so the table can size a row before any cell exists. fillData lays the cell out with
 * those same helpers, so a filled cell's height equals rowHeight. The grey body and time colours
 * come from palettes, the title colour from a style sheet, and the background from m_rowSelected
 * through restyle.
 */
#include "messages/NotiTableViewCell.h"

#include "foundation/util/NumberText.h"
#include "foundation/util/SizeLabelHelp.h"
#include "foundation/util/UIColor_Hex.h"
#include "platform/BundleImage.h"
#include "platform/Scheduler.h"
#include "platform/ShortText.h"
#include "platform/StateButton.h"

#include <QFile>
#include <QLabel>

namespace
{
// A title wraps in its column of 17-point bold text, the row growing with it;
// the body shows one line of 13-point text.
constexpr int kRowTitleLines = 8;
// 157 / 17 gives 9 characters per title line, roughly one character per font pixel size. It is
// passed to ShortText::cut together with the 8-line limit.
constexpr int kRowTitleCharsPerLine = NotiTableViewCell::kTitleWidth / 17;
// 249 is the body label's width in fillData. 249 / 13 gives a cut at 19 characters.
constexpr int kRowContentChars = 249 / 13;

QString colourName(const QColor& colour)
{
    // HexRgb gives the "#rrggbb" form that the title style sheet expects.
    return colour.name(QColor::HexRgb);
}
} // namespace

NotiTableViewCell::NotiTableViewCell(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(this))
    , m_contentLabel(new QLabel(this))
    , m_timeLabel(new QLabel(this))
    , m_chooseBtn(new StateButton(this))
{
    // Without auto-fill, the Window colour that restyle puts in the palette would not be painted.
    setAutoFillBackground(true);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_chooseBtn->setObjectName(QStringLiteral("chooseBtn"));
    // Plain text makes markup inside a message show literally instead of being rendered.
    for (QLabel* label : { m_titleLabel, m_contentLabel, m_timeLabel })
        label->setTextFormat(Qt::PlainText);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titleLabel->setFont(titleFont());
    QFont small = font();
    small.setPixelSize(13);
    m_contentLabel->setFont(small);
    m_timeLabel->setFont(small);
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The time label sits in the right part of the 320-wide row, from x 190 to 310.
    m_timeLabel->setGeometry(190, 10, 120, 21);
    // Set when the row is loaded: grey body and time, the tick image.
    // Palettes, not style sheets: rows are recycled and refilled while scrolling.
    for (QLabel* label : { m_contentLabel, m_timeLabel }) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, UIColor_Hex::colorWithHex(0x8F8F8F));
        label->setPalette(palette);
    }
    m_chooseBtn->setGeometry(2, 10, 20, 20);
    m_chooseBtn->setCursor(Qt::PointingHandCursor);
    // With the bundle image present, the button draws itself. Otherwise the lambda below repaints
    // a circle, or a ticked circle, each time the selection changes.
    if (!BundleImage::path(QStringLiteral("pot09.png")).isEmpty()) {
        m_chooseBtn->setBackgroundImage(QString(), QStringLiteral("pot09.png"));
    } else {
        // Drawn tick until the bundle carries its image.
        const auto drawTick = [this](bool ticked) {
            m_chooseBtn->setText(ticked ? QStringLiteral("✓") : QString());
            m_chooseBtn->setStyleSheet(ticked
                    ? QStringLiteral("QPushButton { border: none; border-radius: 10px; background: #4f8fc2; "
                                     "color: white; font-weight: bold; }")
                    : QStringLiteral("QPushButton { border: 1px solid #8f8f8f; border-radius: 10px; "
                                     "background: white; }"));
        };
        connect(m_chooseBtn, &StateButton::selectedChanged, this, drawTick);
        // This draws the empty circle at once, before any selection change arrives.
        drawTick(false);
    }
    // A new cell starts with the unselected background.
    restyle();
}

// The title is both measured in titleHeight and drawn with this one font, so the measured height
// matches what is shown.
QFont NotiTableViewCell::titleFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(17);
    font.setBold(true);
    return font;
}

QString NotiTableViewCell::titleText(const Field& smsTitle)
{
    return ShortText::cut(smsTitle.text(), kRowTitleLines, kRowTitleCharsPerLine);
}

int NotiTableViewCell::titleHeight(const Field& smsTitle)
{
    // The text is measured in the 157-pixel title column, with the height capped at
    // SizeLabelHelp::kHeightLimit.
    return SizeLabelHelp::sizeFromString(
        titleText(smsTitle), QSize(kTitleWidth, SizeLabelHelp::kHeightLimit), titleFont())
        .height();
}

int NotiTableViewCell::rowHeight(const MessageModel& model)
{
    // The 45 is the 10-pixel top margin, the 9-pixel gap, the 21-pixel body and 5 pixels below it,
    // matching fillData. For example, a 42-pixel title gives an 87-pixel row.
    return titleHeight(model.smsTitle) + 45;
}

std::optional<QString> NotiTableViewCell::timeText(const Field& sendTime, const QDate& today)
{
    const QString time = sendTime.text();
    // 19 is the length of "yyyy-MM-dd HH:mm:ss".
    if (time.size() < 19)
        return std::nullopt;
    // The first 10 characters are the date. Characters 11 to 15 are HH:mm, which follow "今天" for
    // today. Any other day shows only the date.
    if (time.left(10) == today.toString(QStringLiteral("yyyy-MM-dd")))
        return QStringLiteral("今天 %1").arg(time.mid(11, 5));
    return time.left(10);
}

bool NotiTableViewCell::isRead(const MessageModel& model)
{
    return NumberText::intValue(model.stat) == 1;
}

void NotiTableViewCell::fillData(const MessageModel& model)
{
    m_contentLabel->setText(ShortText::cut(model.smsContent.text(), 1, kRowContentChars));
    m_titleLabel->setText(titleText(model.smsTitle));
    const int height = titleHeight(model.smsTitle);
    // The title starts at x 25, just right of the 20-pixel tick at x 2. Its height also places the
    // body at height + 19.
    m_titleLabel->setGeometry(25, 10, kTitleWidth, height);
    m_contentLabel->setGeometry(25, height + 19, 249, 21);
    if (const auto time = timeText(model.sendTime, Scheduler::instance().now().date()))
        m_timeLabel->setText(*time);
    const QColor title = isRead(model) ? UIColor_Hex::colorWithHex(0x8F8F8F) : QColor(Qt::black);
    const QString titleStyle = QStringLiteral("color: %1;").arg(colourName(title));
    // Comparing first skips re-applying an identical style sheet each time a recycled row is
    // refilled.
    if (m_titleLabel->styleSheet() != titleStyle)
        m_titleLabel->setStyleSheet(titleStyle);
    resize(kWidth, height + 45);
}

void NotiTableViewCell::setRowSelected(bool selected)
{
    // An unchanged selection returns before restyle and repaints nothing.
    if (m_rowSelected == selected)
        return;
    m_rowSelected = selected;
    restyle();
}

void NotiTableViewCell::restyle()
{
    // Grey 0.97 as laid out; a selected row takes the selection tint.
    QPalette palette = this->palette();
    // 0xf7 is 247, about 0.97 of 255. 0xd9 is the tint for a selected row.
    palette.setColor(QPalette::Window, m_rowSelected ? QColor(0xd9, 0xd9, 0xd9) : QColor(0xf7, 0xf7, 0xf7));
    setPalette(palette);
}
