/*
 * A white row showing one order number, cut to a single line, and its appeal button over a grey
 * bottom separator. fillData must be called for each row, because it sets both the text and the
 * button's tag that ties the button to that row.
 */
#include "money/OrderNoTableViewCell.h"

#include "frame/OrderRowStyle.h"
#include "platform/ShortText.h"

#include <QLabel>
#include <QPushButton>

OrderNoTableViewCell::OrderNoTableViewCell(QWidget* parent)
    : QWidget(parent)
    , m_orderNoLabel(OrderRowStyle::label(this, "orderNoLabel", QRect(15, 9, 210, 21), OrderRowStyle::kGreyText))
    , m_btn(new QPushButton(QStringLiteral("申诉"), this))
{
    setObjectName(QStringLiteral("OrderNoTableViewCell"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("separator"));
    // The separator is the row's last pixel line, 320 wide.
    line->setGeometry(0, kRowHeight - 1, 320, 1);
    line->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    line->setPalette(palette);
    m_btn->setObjectName(QStringLiteral("btn"));
    m_btn->setGeometry(245, 6, 60, 28);
    // With no focus policy, tapping the appeal button does not take keyboard focus.
    m_btn->setFocusPolicy(Qt::NoFocus);
    m_btn->setCursor(Qt::PointingHandCursor);
}

void OrderNoTableViewCell::fillData(int row, const OrderNoModel& model)
{
    // One line of 14-point digits and letters, 210 points wide.
    constexpr int kOrderNoChars = 2 * 210 / 14;
    // The cut allows 2 * 210 / 14 = 30 half-width characters.
    m_orderNoLabel->setText(ShortText::cut(model.orderNo.text(), 1, kOrderNoChars));
    // The tag is kTagBase + row, so the fourth row (row 3) gets 1003, and the row is the tag minus
    // 1000.
    m_btn->setProperty("tag", kTagBase + row);
}
