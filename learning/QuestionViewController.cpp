/*
 * Holds a fixed table of four category titles and maps each title to the code sent with question
 * requests. The constructor copies the titles into m_dataArray once, and the table draws its rows
 * from that copy. A tap does not push a view; it posts the tapped title to the default
 * notification center under "kPushViewControllerTitle".
 */
#include "learning/QuestionViewController.h"
#include "learning/LearnTextCell.h"
#include "platform/NotificationCenter.h"
#include <QVBoxLayout>

namespace
{
struct Category {
    const char* title;
    const char* code;
};
// The table's order is the on-screen order. codeOf matches exact title text, so a changed title
// here also changes which code is found.
const Category kCategories[] = {
    { "网站操作", "0" },
    { "我是买家", "1" },
    { "我是Zentrel", "2" },
    { "游客咨询", "3" },
};
} // namespace

QuestionViewController::QuestionViewController(QWidget* parent)
    : MyViewController(parent)
    , m_dataArray(categoryTitles())
    , m_table(new TableView(this))
{
    setObjectName(QStringLiteral("vc2"));
    m_table->setObjectName(QStringLiteral("tableView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setRowHeight(LearnTextCell::kRowHeight);
    m_table->setDataSource(this);
    connect(m_table, &TableView::rowTapped, this, &QuestionViewController::didSelectRow);
    m_table->reloadData();
}

QStringList QuestionViewController::categoryTitles()
{
    QStringList titles;
    for (const Category& c : kCategories)
        titles << QString::fromUtf8(c.title);
    return titles;
}

QString QuestionViewController::codeOf(const QString& title)
{
    for (const Category& c : kCategories) {
        if (title == QString::fromUtf8(c.title))
            return QString::fromLatin1(c.code);
    }
    // The result is null rather than empty, which tells QuestionListViewController to send
    // "(null)".
    return {};
}

void QuestionViewController::didSelectRow(int row)
{
    // Taps outside the list's rows are ignored, so at() is never reached with a bad index.
    if (row < 0 || row >= m_dataArray.size())
        return;
    NotificationCenter::defaultCenter().post(QStringLiteral("kPushViewControllerTitle"), m_dataArray.at(row));
}

int QuestionViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    return int(m_dataArray.size());
}

QWidget* QuestionViewController::cellForRow(TableView* table, int row)
{
    auto* cell = table->dequeueReusableCell<LearnTextCell>(row);
    if (!cell)
        cell = new LearnTextCell;
    cell->setText(m_dataArray.at(row));
    return cell;
}
