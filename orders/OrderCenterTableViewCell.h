#pragma once

#include "foundation/model/GrabModel.h"

#include <QWidget>

class QLabel;
class TableView;

// The row of the order centre and of the order search.
class OrderCenterTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 71;

    explicit OrderCenterTableViewCell(QWidget* parent = nullptr);

    // The row shown at `row`, or a new one, filled with `model`.
    static OrderCenterTableViewCell* rowFor(TableView* table, int row, const GrabModel& model);

    void fillData(const GrabModel& model);

    // The date of a "yyyy-MM-dd hh:mm:ss" time: its first 10 characters when
    // it has at least 11; otherwise empty.
    static QString sendTimeText(const Field& sendTime);
    // "%.2f" of the amount; empty when it reads as 0 (also when absent).
    static QString moneyText(const Field& reapMoney);

    QLabel* sendTimeLabel() const { return m_sendTimeLabel; }
    QLabel* workAddressLabel() const { return m_workAddressLabel; }
    QLabel* chepai() const { return m_chepai; }
    QLabel* moneyLabel() const { return m_moneyLabel; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* iconImage() const { return m_iconImage; }

private:
    void awakeFromNib();

    QLabel* m_sendTimeLabel;
    QLabel* m_workAddressLabel;
    QLabel* m_chepai;
    QLabel* m_moneyLabel;
    QLabel* m_statusLabel;
    QLabel* m_iconImage;
};
