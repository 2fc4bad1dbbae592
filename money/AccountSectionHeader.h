#pragma once

#include <QWidget>

class QLabel;

// The header of one month in the account centre: the month, and its income
// and expense sums. One widget serves any section: the table recycles it.
class AccountSectionHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 40;

    explicit AccountSectionHeader(QWidget* parent = nullptr);

    // Section s (0 to 3) with its title and the two sums already written.
    void fill(int section, const QString& title, const QString& income, const QString& expend);

    QLabel* monthLabel() const { return m_monthLabel; }
    QLabel* incomeLabel() const { return m_incomeLabel; }
    QLabel* expendLabel() const { return m_expendLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_monthLabel;
    QLabel* m_incomeLabel;
    QLabel* m_expendLabel;
};
