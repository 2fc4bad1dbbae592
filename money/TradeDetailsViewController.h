#pragma once

#include "foundation/model/TradeModel.h"
#include "frame/MyViewController.h"

class QLabel;

// One trade: the amount large, its serial number, time, type, direction
// and note.
class TradeDetailsViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit TradeDetailsViewController(const TradeModel& model = {}, QWidget* parent = nullptr);

    // Set by the opener before the screen is shown.
    void setModel(const TradeModel& model);
    const TradeModel& model() const { return m_model; }

    QLabel* typeLabel() const { return m_typeLabel; }
    QLabel* liushuiLabel() const { return m_liushuiLabel; }
    QLabel* sendType() const { return m_sendType; }
    QLabel* tradeTypeLabel() const { return m_tradeTypeLabel; }
    QLabel* beizhuLabel() const { return m_beizhuLabel; }
    // The amount's whole part with its point, and its fraction digits.
    QLabel* moneyLabel() const { return m_moneyLabel; }
    QLabel* fractionLabel() const { return m_fractionLabel; }

private:
    void viewDidLoad();

    TradeModel m_model;
    QLabel* m_typeLabel;
    QLabel* m_liushuiLabel;
    QLabel* m_sendType;
    QLabel* m_tradeTypeLabel;
    QLabel* m_beizhuLabel;
    QLabel* m_moneyLabel;
    QLabel* m_fractionLabel;
};
