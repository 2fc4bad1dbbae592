/*
 * Declares a fixed-height widget that shows one trade as four labels: type, signed amount, send
 * time and state. fillData fills them from a TradeModel, paintEvent draws the row itself, and the
 * getters hand out the child labels.
 */
#pragma once

#include "foundation/model/TradeModel.h"

#include <QWidget>

class QLabel;

// One trade in the account centre: type, signed amount, day and time, state.
class AccountTableViewCell : public QWidget
{
    Q_OBJECT
public:
    // Every trade row in the account list takes this height from heightForRow, so changing it
    // changes the row spacing there too.
    static constexpr int kHeight = 44;

    explicit AccountTableViewCell(QWidget* parent = nullptr);

    void fillData(const TradeModel& model);

    QLabel* tradeType() const { return m_tradeType; }
    QLabel* tradeMoneyLabel() const { return m_tradeMoneyLabel; }
    QLabel* sendTimeLabel() const { return m_sendTimeLabel; }
    QLabel* tradeStat() const { return m_tradeStat; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_tradeType;
    QLabel* m_tradeMoneyLabel;
    QLabel* m_sendTimeLabel;
    QLabel* m_tradeStat;
};
