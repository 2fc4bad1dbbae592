#pragma once

#include "foundation/model/OrderNoModel.h"

#include <QWidget>

class QLabel;
class QPushButton;
class TableView;

// A reviewed order: its number and the appeal button, tagged 1000 + row.
class OrderNoTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kTagBase = 1000;

    explicit OrderNoTableViewCell(QWidget* parent = nullptr);

    // The row's number and its button's tag.
    void fillData(int row, const OrderNoModel& model);

    QLabel* orderNoLabel() const { return m_orderNoLabel; }
    QPushButton* btn() const { return m_btn; }

private:
    QLabel* m_orderNoLabel;
    QPushButton* m_btn;
};
