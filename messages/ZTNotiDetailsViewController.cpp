/*
 * Shows one message in a white scroll area. The constructor builds the scroll area, its content
 * widget and three plain-text labels, then viewDidLoad cuts each text, measures it and places the
 * labels top to bottom. The title's measured height decides where the body starts, and the body's
 * decides where the date line starts. The content widget is sized from both heights, so the scroll
 * area scrolls over just that much.
 */
#include "messages/ZTNotiDetailsViewController.h"

#include "foundation/util/SizeLabelHelp.h"
#include "foundation/util/UIColor_Hex.h"
#include "platform/ShortText.h"
#include "platform/WindowHost.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{

// Pixel size rather than point size; the same helper makes both the labels' fonts and the fonts
// handed to the measuring call, so measured and drawn text agree.
QFont systemFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}
} // namespace

ZTNotiDetailsViewController::ZTNotiDetailsViewController(const MessageModel& model, QWidget* parent)
    : MyViewController(parent)
    , m_model(model)
    , m_myView(new QScrollArea(this))
    , m_content(new QWidget)
    , m_titleLabel(new QLabel(m_content))
    , m_dateLabel(new QLabel(m_content))
    , m_contonLabel(new QLabel(m_content))
{
    m_myView->setObjectName(QStringLiteral("myView"));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_contonLabel->setObjectName(QStringLiteral("contonLabel"));
    m_myView->setFrameShape(QFrame::NoFrame);
    m_myView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_myView->setWidget(m_content);
    // The viewport fills its own background with this white palette; without auto-fill it would
    // show the window's colour behind the labels.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    m_myView->viewport()->setPalette(white);
    m_myView->viewport()->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_myView);
    // The layout is done once, here; the model is copied in at construction and the header offers
    // no setter, so nothing lays the labels out again.
    viewDidLoad();
}

void ZTNotiDetailsViewController::viewDidLoad()
{
    // The title in 16-point text 260 points wide; the body in 15-point text 280
    // points wide, as many lines as its label's tallest measure holds.
    constexpr int kTitleLines = 10;
    // Integer division: 260 / 16 gives 16 characters a line for the title, and 280 / 15 gives 18
    // for the body.
    constexpr int kTitleCharsPerLine = 260 / 16;
    constexpr int kContentLines = 80;
    constexpr int kContentCharsPerLine = 280 / 15;
    // A date and time.
    constexpr int kDateChars = 40;
    const int w = WindowHost::kWidth;
    for (QLabel* label : { m_titleLabel, m_dateLabel, m_contonLabel }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    m_titleLabel->setFont(systemFont(16));
    const QString title = ShortText::cut(m_model.smsTitle.text(), kTitleLines, kTitleCharsPerLine);
    m_titleLabel->setText(title);
    // The height of 20000 leaves the measure unbounded in practice; the width matches the label's
    // own w - 60, so the measured wrapping agrees with the label's.
    const int titleHeight = SizeLabelHelp::sizeFromString(title, QSize(w - 60, 20000), systemFont(16)).height();
    m_titleLabel->setGeometry(30, 20, w - 60, titleHeight);

    m_contonLabel->setFont(systemFont(15));
    m_contonLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(UIColor_Hex::colorWithHex(0x8F8F8F).name(QColor::HexRgb)));
    const QString content = ShortText::cut(m_model.smsContent.text(), kContentLines, kContentCharsPerLine);
    m_contonLabel->setText(content);
    const int contentHeight = SizeLabelHelp::sizeFromString(content, QSize(w - 40, 20000), systemFont(15)).height();
    // geometry().bottom() is top + height - 1, so + 1 is the first pixel under the title, then a
    // 20-pixel gap.
    m_contonLabel->setGeometry(20, m_titleLabel->geometry().bottom() + 1 + 20, w - 40, contentHeight);

    // The date line sits under the body, as laid out for this screen.
    m_dateLabel->setFont(systemFont(13));
    m_dateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reuses the body's grey colour sheet.
    m_dateLabel->setStyleSheet(m_contonLabel->styleSheet());
    m_dateLabel->setText(ShortText::cut(m_model.sendTime.text(), 1, kDateChars));
    m_dateLabel->setGeometry(20, m_contonLabel->geometry().bottom() + 1 + 20, w - 40, 21);

    // The 130 covers the fixed parts: 20 above the title, two 20-pixel gaps and the date's 21 make
    // 81, leaving 49 below the date line.
    m_content->resize(w, titleHeight + contentHeight + 130);
}
