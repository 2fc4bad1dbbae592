/*
 * Draws one trade row: four plain-text labels, type and money on top, time and state below, that
 * fillData fills from a TradeModel through TradeText. paintEvent paints the white background and a
 * one-pixel line along the bottom.
 */
#include "money/AccountTableViewCell.h"

#include "foundation/util/UIColor_Hex.h"
#include "money/TradeText.h"

#include <QLabel>
#include <QPainter>

namespace
{
// Always vertically centred; the caller gives only the horizontal alignment.
QLabel* makeLabel(QWidget* parent, const char* name, const QRect& frame, int pixels, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    return label;
}

// A colour written as a style-sheet rule.
QString colour(const QColor& c)
{
    return QStringLiteral("color: %1;").arg(c.name(QColor::HexRgb));
}

// Sets the text colour through the palette rather than a style sheet.
void setTextColour(QWidget* widget, const QColor& c)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, c);
    widget->setPalette(palette);
}
} // namespace

AccountTableViewCell::AccountTableViewCell(QWidget* parent)
    : QWidget(parent)
    , m_tradeType(makeLabel(this, "tradeType", QRect(15, 4, 150, 20), 15, Qt::AlignLeft))
    , m_tradeMoneyLabel(makeLabel(this, "tradeMoneyLabel", QRect(170, 4, 135, 20), 15, Qt::AlignRight))
    , m_sendTimeLabel(makeLabel(this, "sendTimeLabel", QRect(15, 25, 150, 16), 12, Qt::AlignLeft))
    , m_tradeStat(makeLabel(this, "tradeStat", QRect(170, 25, 135, 16), 12, Qt::AlignRight))
{
    // Palettes and a painted background: rows are recycled while scrolling.
    setTextColour(m_sendTimeLabel, UIColor_Hex::colorWithHex(0x8F8F8F));
    // Time and state keep one fixed grey, so their palettes are set once here.
    setTextColour(m_tradeStat, UIColor_Hex::colorWithHex(0x8F8F8F));
    resize(320, kHeight);
}

void AccountTableViewCell::fillData(const TradeModel& model)
{
    // Codes outside the tables show the row as laid out: an empty label.
    m_tradeType->setText(TradeText::typeName(model.tradeType).value_or(QString()));
    // The label's contents width is handed over, with its font metrics, for TradeText to fit the
    // amount.
    m_tradeMoneyLabel->setText(TradeText::rowMoney(model.balanceType, model.tradeMoney,
        m_tradeMoneyLabel->fontMetrics(), m_tradeMoneyLabel->contentsRect().width()));
    // Two colours only: the sheet is parsed again only when it changes.
    const QString money = colour(TradeText::moneyColour(model.balanceType));
    if (m_tradeMoneyLabel->styleSheet() != money)
        m_tradeMoneyLabel->setStyleSheet(money);
    // An unknown state code leaves the label empty, as with the type.
    m_tradeStat->setText(TradeText::stateName(model.tradeStat).value_or(QString()));
    m_sendTimeLabel->setText(TradeText::rowTime(model.tradeTime));
}

void AccountTableViewCell::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The bottom line sits on the last row, height() - 1.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xe3, 0xe3, 0xe3));
}
