/*
 * Base of the province, city and district lists. It lays one TableView over the whole controller
 * and acts as its data source. On load it issues the subclass's queryUrl, then replaces the rows
 * with the reply and reloads. Each cell shows the subclass's rowText cut to one line, and a tap is
 * range-checked before the subclass's didSelect runs.
 */
#include "profile/RegionTableViewController.h"

#include "foundation/net/Request.h"
#include "platform/ShortText.h"
#include "profile/RegionChoice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RegionTableViewController::RegionTableViewController(QWidget* parent)
    : MyViewController(parent)
    , m_tableView(new TableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setRowHeight(44);
    // With the controller as data source, reloadData calls back numberOfRows and cellForRow here.
    m_tableView->setDataSource(this);
    connect(m_tableView, &TableView::rowTapped, this, &RegionTableViewController::selectRow);
}

void RegionTableViewController::viewDidLoad()
{
    Request::get(this, queryUrl(), RegionChoice::kRequestType, [this](const QVariant& result) { updateData(result); });
}

void RegionTableViewController::updateData(const QVariant& result)
{
    // A reply that is not a row list converts to an empty list, which leaves the table empty.
    m_proData = result.value<QList<AreaCodeModel>>();
    m_tableView->reloadData();
}

int RegionTableViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    return int(m_proData.size());
}

QWidget* RegionTableViewController::cellForRow(TableView* table, int row)
{
    QWidget* cell = table->dequeueReusableCell<QWidget>(row);
    QLabel* text = cell ? cell->findChild<QLabel*>(QStringLiteral("textLabel")) : nullptr;
    // A reused cell is kept only if it still has its textLabel; otherwise a new one is built, with
    // the disclosure mark only when hasDisclosure is true.
    if (!cell || !text) {
        cell = new QWidget;
        cell->setObjectName(QStringLiteral("cellId"));
        cell->setAttribute(Qt::WA_StyledBackground);
        cell->setStyleSheet(QStringLiteral("#cellId { background: white; border-bottom: 1px solid #e3e3e3; }"));
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(15, 0, 15, 0);
        text = new QLabel(cell);
        text->setObjectName(QStringLiteral("textLabel"));
        text->setTextFormat(Qt::PlainText);
        text->setStyleSheet(QStringLiteral("font-size: 17px;"));
        layout->addWidget(text, 1);
        if (hasDisclosure()) {
            auto* disclosure = new QLabel(QStringLiteral("›"), cell);
            disclosure->setObjectName(QStringLiteral("disclosure"));
            disclosure->setStyleSheet(QStringLiteral("color: #c7c7cc; font-size: 22px;"));
            layout->addWidget(disclosure);
        }
    }
    // One line of 17-point text across the row, inside its margins and
    // beside the disclosure mark.
    constexpr int kRowChars = (320 - 2 * 15 - 20) / 17;
    text->setText(ShortText::cut(rowText(m_proData.at(row)), 1, kRowChars));
    return cell;
}

void RegionTableViewController::selectRow(int row)
{
    // A tap index outside the current rows is ignored, so didSelect always receives a real row.
    if (row < 0 || row >= m_proData.size())
        return;
    didSelect(m_proData.at(row));
}
