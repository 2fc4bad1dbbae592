/*
 * Builds and fills the order row that the order centre and the order search share. The constructor
 * lays out plate, status, date, money, address and avatar at fixed positions, and rowFor reuses
 * the table's row or makes a new one before fillData writes an order into it. Texts are cut to
 * what each label's width holds. An amount of zero hides the money label, and an unknown state
 * clears the status.
 */
#include "orders/OrderCenterTableViewCell.h"

#include "foundation/util/MoneyText.h"
#include "frame/OrderRowStyle.h"
#include "orders/OrderAvatar.h"
#include "orders/OrderStatus.h"
#include "platform/ShortText.h"
#include "platform/TableView.h"

#include <QLabel>

using namespace OrderRowStyle;

// The widths 247 and 150 given here are repeated in fillData's character limits, so change them
// together.
OrderCenterTableViewCell::OrderCenterTableViewCell(QWidget* parent)
    : QWidget(parent)
    , m_sendTimeLabel(label(this, "sendTimeLabel", QRect(67, 26, 120, 21)))
    , m_workAddressLabel(label(this, "workAddressLabel", QRect(67, 46, 247, 21)))
    , m_chepai(label(this, "chepai", QRect(67, 6, 150, 21), QStringLiteral("#373737")))
    , m_moneyLabel(label(this, "moneyLabel", QRect(190, 26, 124, 21)))
    , m_statusLabel(label(this, "statusLabel", QRect(220, 6, 94, 21), kSubjectColour))
    , m_iconImage(imageView(this, "iconImage", QRect(6, 8, 53, 56)))
{
    setObjectName(QStringLiteral("OrderCenterTableViewCell"));
    // Right-aligned, the money and status end at x 314, like the address: 190 + 124 = 220 + 94 =
    // 67 + 247.
    m_moneyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    awakeFromNib();
}

void OrderCenterTableViewCell::awakeFromNib()
{
    paintBackground(this);
    setTextColour(m_sendTimeLabel, QColor::fromString(kGreyText));
    setTextColour(m_workAddressLabel, QColor::fromString(kGreyText));
    setTextColour(m_moneyLabel, QColor::fromRgbF(0.97f, 0.33f, 0.14f));
    QFont bold(QStringLiteral("Helvetica"));
    bold.setPixelSize(14);
    bold.setBold(true);
    m_moneyLabel->setFont(bold);
}

OrderCenterTableViewCell* OrderCenterTableViewCell::rowFor(TableView* table, int row, const GrabModel& model)
{
    // A null from the table means there is no row to reuse, so a new one is made; either way
    // fillData replaces all its contents.
    auto* cell = table->dequeueReusableCell<OrderCenterTableViewCell>(row);
    if (!cell)
        cell = new OrderCenterTableViewCell;
    cell->fillData(model);
    return cell;
}

QString OrderCenterTableViewCell::sendTimeText(const Field& sendTime)
{
    return sendTime.length() >= 11 ? sendTime.text().left(10) : QString();
}

QString OrderCenterTableViewCell::moneyText(const Field& reapMoney)
{
    const double value = MoneyText::toDouble(reapMoney);
    return value == 0 ? QString() : MoneyText::format2(value);
}

void OrderCenterTableViewCell::fillData(const GrabModel& model)
{
    // One line of 14-point text in each label's width: an address in
    // Chinese-wide characters, a plate mostly in letters and digits (half as wide).
    constexpr int kWorkAddressChars = 247 / 14;
    // 2 × 150 / 14 = 21 plate characters; 247 / 14 = 17 address characters.
    constexpr int kCarNoChars = 2 * 150 / 14;
    m_workAddressLabel->setText(ShortText::cut(model.workAddress.text(), 1, kWorkAddressChars));
    m_chepai->setText(ShortText::cut(model.carNo.text(), 1, kCarNoChars));
    m_sendTimeLabel->setText(sendTimeText(model.sendTime));
    // No money: the label leaves the row (and comes back when a refill has some).
    const QString money = moneyText(model.reapMoney);
    m_moneyLabel->setText(money);
    m_moneyLabel->setVisible(!money.isEmpty());
    // Rows are refilled in place: an unknown state must not keep another order's label.
    m_statusLabel->setText(OrderStatus::label(model.dealStat.text()).value_or(QString()));
    OrderAvatar::show(m_iconImage, model.buyerUserId);
}
