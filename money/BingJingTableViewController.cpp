/*
 * Shows a fixed list of bank names as table rows. Tapping a row posts "KchangeText" with that
 * name, or with empty text for the final "其他" entry, and then pops this page.
 */
#include "money/BingJingTableViewController.h"

#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{
// Shared by the list and didSelectRow, so the tap comparison matches the listed entry exactly.
const QString kOther = QStringLiteral("其他");
}

const QStringList& BingJingTableViewController::banks()
{
    // A function-local static, built on the first call and shared by every picker after that.
    static const QStringList list { QStringLiteral("平安银行"), QStringLiteral("中信银行"), QStringLiteral("光大银行"),
        QStringLiteral("招商银行"), QStringLiteral("广发银行"), QStringLiteral("兴业银行"), QStringLiteral("民生银行"),
        QStringLiteral("工商银行"), QStringLiteral("建设银行"), QStringLiteral("农业银行"), QStringLiteral("中国银行"),
        QStringLiteral("华夏银行"), QStringLiteral("交通银行"), QStringLiteral("浦发银行"),
        QStringLiteral("邮政储蓄银行"), kOther };
    return list;
}

BingJingTableViewController::BingJingTableViewController(QWidget* parent)
    : MyViewController(parent)
    , m_dataArray(banks())
    , m_tableView(new TableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    m_tableView->setRowHeight(44);
    m_tableView->setDataSource(this);
    connect(m_tableView, &TableView::rowTapped, this, &BingJingTableViewController::didSelectRow);
    m_tableView->reloadData();
}

int BingJingTableViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    return int(m_dataArray.size());
}

QWidget* BingJingTableViewController::cellForRow(TableView* table, int row)
{
    // Style and margins are set only on a new label; a reused one just gets its text.
    auto* cell = table->dequeueReusableCell<QLabel>(row);
    if (!cell) {
        cell = new QLabel;
        cell->setObjectName(QStringLiteral("cellId"));
        cell->setTextFormat(Qt::PlainText);
        cell->setContentsMargins(15, 0, 15, 0);
        cell->setAttribute(Qt::WA_StyledBackground);
        cell->setStyleSheet(QStringLiteral("QLabel { background: white; border-bottom: 1px solid #e3e3e3; "
                                           "font-size: 17px; }"));
    }
    cell->setText(m_dataArray.at(row));
    return cell;
}

void BingJingTableViewController::didSelectRow(int row)
{
    // Ignores taps outside the list.
    if (row < 0 || row >= m_dataArray.size())
        return;
    const QString name = m_dataArray.at(row);
    // The name is posted before the page pops, so listeners get it while the picker still exists.
    NotificationCenter::defaultCenter().post(QStringLiteral("KchangeText"), name == kOther ? QString() : name);
    if (NavigationController* navigation = navigationController())
        navigation->popViewController();
}
