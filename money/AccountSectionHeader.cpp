/*
 * Builds one month's header: five labels at fixed x positions in a 320 by 40 strip, three of which
 * fill rewrites each time the widget is reused for a section. paintEvent draws a grey background,
 * a two-line divider after the month and a rule along the bottom.
 */
#include "money/AccountSectionHeader.h"

#include "foundation/widgets/WidgetStyle.h"
#include "money/TradeText.h"

#include <QLabel>
#include <QPainter>

namespace
{
// Headers carry tags 1000 to 1003 for sections 0 to 3.
constexpr int kHeaderTagBase = 1000;
const char* const kHeaderProperty = "sectionHeader";

// Plain text at 14 pixels, coloured through the palette.
QLabel* label(QWidget* parent, const QRect& frame, const QString& text, const QColor& colour)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    QFont font = l->font();
    font.setPixelSize(14);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}
} // namespace

AccountSectionHeader::AccountSectionHeader(QWidget* parent)
    : QWidget(parent)
{
    // Marks the widget with the sectionHeader property, set to true.
    setProperty(kHeaderProperty, true);
    resize(kWidth, kHeight);
    const QColor black(Qt::black);
    m_monthLabel = label(this, QRect(10, 0, 80, 40), QString(), black);
    m_monthLabel->setObjectName(QStringLiteral("monthLabel"));
    label(this, QRect(100, 0, 50, 40), QStringLiteral("收入:"), black);
    m_incomeLabel = label(this, QRect(140, 0, 100, 40), QString(), TradeText::incomeOrange());
    m_incomeLabel->setObjectName(QStringLiteral("incomeLabel"));
    label(this, QRect(210, 0, 50, 40), QStringLiteral("支出:"), black);
    m_expendLabel = label(this, QRect(250, 0, 100, 40), QString(), TradeText::expenseBlue());
    m_expendLabel->setObjectName(QStringLiteral("expendLabel"));
}

void AccountSectionHeader::fill(int section, const QString& title, const QString& income, const QString& expend)
{
    // Name and tag follow the section, so a reused header answers to its current section.
    setObjectName(QStringLiteral("sectionHeader%1").arg(section));
    WidgetStyle::setTag(this, kHeaderTagBase + section);
    m_monthLabel->setText(title);
    m_incomeLabel->setText(income);
    m_expendLabel->setText(expend);
}

void AccountSectionHeader::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0.93f, 0.94f, 0.94f));
    // A white line beside a grey one, at x 59 and 60, forms the divider between month and income.
    painter.fillRect(QRect(59, 5, 1, 30), Qt::white);
    painter.fillRect(QRect(60, 5, 1, 30), QColor::fromRgbF(0.89f, 0.89f, 0.89f));
    // The one-pixel rule on the header's last row.
    painter.fillRect(QRect(0, 39, width(), 1), QColor::fromRgbF(0.76f, 0.76f, 0.76f));
}
