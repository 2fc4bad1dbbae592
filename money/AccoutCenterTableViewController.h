#pragma once

#include "foundation/model/AccountModel.h"
#include "foundation/model/TradeModel.h"
#include "frame/EmptyListNotice.h"
#include "frame/MyViewController.h"
#include "money/AccountMonthChain.h"
#include "platform/TableView.h"

#include <QList>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// Root section 2, "我的账户": the deposit and balance in a band, the "提现"
// button, and the trades of this month and the three before it, one
// foldable section per month. Every showing fetches the months again.
class AccoutCenterTableViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kBandHeight = 88;
    static constexpr int kHeaderHeight = 40;
    static constexpr int kHeaderTagBase = 1000;

    explicit AccoutCenterTableViewController(QWidget* parent = nullptr);

    void viewWillAppear() override;

    // What a month's reply left: its summary (none before the first reply)
    // and its trades.
    struct MonthSlot {
        std::optional<AccountModel> model;
        QList<TradeModel> trades;
    };
    const MonthSlot& slot(int month) const { return m_slots.at(month); }
    const AccountMonthChain& chain() const { return m_chain; }
    bool isSectionOpen(int section) const { return m_open.at(section); }
    QString mouth() const { return m_mouth; }

    QLabel* bondMoneyLabel() const { return m_bondMoneyLabel; }
    QLabel* userMoneyLabel() const { return m_userMoneyLabel; }
    QLabel* sLab() const { return m_sLab; }
    TableView* tableView() const { return m_table; }
    // The row of a section's header, or -1 when the section is not shown.
    int headerRow(int section) const;

    // Where the months come from: the server unless a source is set (a
    // preview without a server), which answers each month at once.
    using MonthSource = std::function<QVariant(int month)>;
    void setMonthSource(MonthSource source) { m_monthSource = std::move(source); }

    void requestUrl(int month);
    void uiconfig(const AccountModel& model);
    void getCash();
    void viewTap(int tag);

    // TableViewDataSource
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;
    int heightForRow(TableView* table, int row) override;

private:
    struct RowRef {
        int section;
        int trade; // -1 for the section's header
    };
    void updateData(quint64 generation, int month, const QVariant& result);
    void didSelectRow(int row);
    void reloadTable();

    MonthSource m_monthSource;
    AccountMonthChain m_chain;
    QString m_mouth;
    std::array<MonthSlot, AccountMonthChain::kMonths> m_slots;
    // This month's request of the current chain, and whether it got no reply.
    QString m_thisMonthUrl;
    bool m_thisMonthFailed = false;
    std::array<bool, AccountMonthChain::kMonths> m_open { true, true, true, true };
    QLabel* m_bondMoneyLabel;
    QLabel* m_userMoneyLabel;
    QLabel* m_sLab;
    QPushButton* m_getCash;
    TableView* m_table;
    // Said over the months while no summary could be read.
    EmptyListNotice m_failure;
    QList<RowRef> m_rows;
};
