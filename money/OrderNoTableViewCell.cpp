#include "money/OrderNoTableViewCell.h"

#include "frame/OrderRowStyle.h"

#include <QLabel>
#include <QPushButton>

OrderNoTableViewCell::OrderNoTableViewCell(QWidget* parent)
    : QWidget(parent)
    , m_orderNoLabel(OrderRowStyle::label(this, "orderNoLabel", QRect(15, 9, 210, 21), OrderRowStyle::kGreyText))
    , m_btn(new QPushButton(QStringLiteral("申诉"), this))
{
    setObjectName(QStringLiteral("OrderNoTableViewCell"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#OrderNoTableViewCell { background: white; border-bottom: 1px solid #E0E0E0; }"));
    m_btn->setObjectName(QStringLiteral("btn"));
    m_btn->setGeometry(245, 6, 60, 28);
    m_btn->setFocusPolicy(Qt::NoFocus);
    m_btn->setCursor(Qt::PointingHandCursor);
    m_btn->setStyleSheet(QStringLiteral("QPushButton { color: rgb(79, 143, 194); font-size: 14px; background: white;"
                                        " border: 1px solid rgb(79, 143, 194); border-radius: 4px; }"
                                        " QPushButton:pressed { background: rgb(230, 240, 248); }"));
}

void OrderNoTableViewCell::fillData(int row, const OrderNoModel& model)
{
    m_orderNoLabel->setText(model.orderNo.text());
    m_btn->setProperty("tag", kTagBase + row);
}
