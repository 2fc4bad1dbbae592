/*
 * Shows one trade on a white screen: five caption-and-value lines, and the amount split into a
 * large whole part and smaller fraction digits, both in the expense blue. The constructor builds
 * every label and then fills them through viewDidLoad. setModel replaces the model and fills them
 * again. The whole-part label is sized to its text and pinned against the right side. The fraction
 * label is then placed just after it, so the whole part must be laid out first.
 */
#include "money/TradeDetailsViewController.h"

#include "foundation/util/UIColor_Hex.h"
#include "money/MoneyFigure.h"
#include "money/TradeText.h"
#include "platform/ShortText.h"
#include "platform/WindowHost.h"

#include <QLabel>

namespace
{

// A default font with only the pixel size and the weight set.
QFont systemFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A caption and its value on one line of the details.
QLabel* addLine(QWidget* parent, int y, const QString& caption, const char* name)
{
    auto* title = new QLabel(caption, parent);
    title->setTextFormat(Qt::PlainText);
    title->setFont(systemFont(15));
    // Captions are 80 wide at x 20. Each value starts at x 100 and stops 20 short of the window's
    // right edge.
    title->setGeometry(20, y, 80, 30);
    auto* value = new QLabel(parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextFormat(Qt::PlainText);
    value->setFont(systemFont(15));
    // Word wrap lets the note break over the taller label the constructor gives it. The other
    // values are cut to one line before they are set.
    value->setWordWrap(true);
    value->setGeometry(100, y, WindowHost::kWidth - 120, 30);
    value->setStyleSheet(QStringLiteral("color: %1;").arg(UIColor_Hex::colorWithHex(0x8F8F8F).name(QColor::HexRgb)));
    return value;
}
} // namespace

TradeDetailsViewController::TradeDetailsViewController(const TradeModel& model, QWidget* parent)
    : MyViewController(parent)
    , m_model(model)
    , m_typeLabel(addLine(this, 100, QStringLiteral("收支类型:"), "typeLabel"))
    , m_liushuiLabel(addLine(this, 140, QStringLiteral("流水号:"), "liushuiLabel"))
    , m_sendType(addLine(this, 180, QStringLiteral("交易时间:"), "sendType"))
    , m_tradeTypeLabel(addLine(this, 220, QStringLiteral("交易类型:"), "tradeTypeLabel"))
    , m_beizhuLabel(addLine(this, 260, QStringLiteral("备注:"), "beizhuLabel"))
    , m_moneyLabel(new QLabel(this))
    , m_fractionLabel(new QLabel(this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // The note's label is raised to 60 high for two lines, and its text starts at the top left
    // rather than centred.
    m_beizhuLabel->setMinimumHeight(60);
    m_beizhuLabel->resize(m_beizhuLabel->width(), 60);
    m_beizhuLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_moneyLabel->setObjectName(QStringLiteral("moneyLabel"));
    m_fractionLabel->setObjectName(QStringLiteral("fractionLabel"));
    const QString blue = QStringLiteral("color: %1;").arg(TradeText::expenseBlue().name(QColor::HexRgb));
    m_moneyLabel->setFont(systemFont(35));
    m_moneyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_moneyLabel->setStyleSheet(blue);
    // The fraction digits are bold 20-pixel text beside the 35-pixel whole part.
    m_fractionLabel->setFont(systemFont(20, true));
    m_fractionLabel->setTextFormat(Qt::PlainText);
    m_fractionLabel->setStyleSheet(blue);
    // Fills the labels from the model passed in, which may be the empty default.
    viewDidLoad();
}

void TradeDetailsViewController::setModel(const TradeModel& model)
{
    m_model = model;
    // Without this refill the labels keep the previous model's text.
    viewDidLoad();
}

void TradeDetailsViewController::viewDidLoad()
{
    // The values are 15-point text 200 points wide: a number or a time on one
    // line, in digits (half as wide as a Chinese character); the note on the two
    // lines its 60 points hold.
    constexpr int kNumberChars = 2 * 200 / 15;
    // kNumberChars works out to 400 / 15 = 26 half-width characters. The note gets 2 lines of 200
    // / 15 = 13 full-width characters each.
    constexpr int kNoteLines = 2;
    constexpr int kNoteCharsPerLine = 200 / 15;
    m_liushuiLabel->setText(ShortText::cut(m_model.tradeSeq.text(), 1, kNumberChars));
    m_sendType->setText(ShortText::cut(m_model.tradeTime.text(), 1, kNumberChars));
    // An unknown type code clears the label here, so it does not keep an earlier trade's name.
    m_tradeTypeLabel->setText(TradeText::typeName(m_model.tradeType).value_or(QString()));
    m_typeLabel->setText(TradeText::direction(m_model.balanceType));
    m_beizhuLabel->setText(ShortText::cut(m_model.note.text(), kNoteLines, kNoteCharsPerLine));

    // Neither sign nor currency word, whatever the direction.
    const MoneyFigure amount = MoneyFigure::fromAmount(m_model.tradeMoney);
    // The label is as wide as the text plus 2, capped at 200.
    MoneyFigure::fitLabel(m_moneyLabel, amount.large, 200);
    // The whole part's right edge sits 50 from the window's right, at top 30.
    m_moneyLabel->move(WindowHost::kWidth - m_moneyLabel->width() - 50, 30);
    m_fractionLabel->setText(amount.small);
    // geometry().right() is the last pixel column, so +1 is the column just after the whole part
    // and +5 a gap. If the whole part spans x 150 to 269, the fraction starts at 275, at top 35,
    // five below the whole part.
    m_fractionLabel->setGeometry(m_moneyLabel->geometry().right() + 1 + 5, 35, 180, 44);
}
