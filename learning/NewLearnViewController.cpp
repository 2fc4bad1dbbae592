/*
 * Runs the study-files tab: a table fed by a PagedList of LeaningModel rows from the
 * queryStudyFile.json service, kPageSize at a time and filtered by m_keyWord. A queryQuestion
 * notification sets the keyword and reloads, and any change to the rows clears the selection and
 * reloads the table. Tapping a row marks it and acts on its fileStyle. Style 0 announces the
 * stored path and downloads the file through FilesDownManage, 1 opens http or https links, and 2
 * posts the model to be shown as text.
 */
#include "learning/NewLearnViewController.h"

#include "foundation/net/RequestUrl.h"
#include "learning/LearnTextCell.h"
#include "learning/downloads/CommonHelper.h"
#include "learning/downloads/FilesDownManage.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortText.h"
#include "platform/UrlOpener.h"

#include <QVBoxLayout>

namespace
{
const QString kBasePath = QStringLiteral("DownLoad");
const QString kTarget = QStringLiteral("doc");

// Each call goes through the manager obtained for the DownLoad base path, and the result is
// whether downFileUrl accepted the request.
bool fetchWithManager(const QString& fileName, const QString& url, const QString& name, const QString& target)
{
    auto& manager = FilesDownManage::sharedFilesDownManageWithBasepath(kBasePath, { fileName });
    return manager.downFileUrl(url, name, target);
}
} // namespace

NewLearnViewController::NewLearnViewController(QWidget* parent)
    : MyViewController(parent)
    , m_table(new TableView(this))
    , m_fetch(fetchWithManager)
{
    setObjectName(QStringLiteral("vc1"));
    m_table->setObjectName(QStringLiteral("tableView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setRowHeight(LearnTextCell::kRowHeight);
    m_table->setDataSource(this);

    // The keyword is read when each page is asked for; a new keyword starts a
    // new generation, so an older keyword's late reply is dropped.
    m_list = new PagedList<LeaningModel>(
        kListType, [this](int page) { return pageUrl(m_keyWord, page); }, this);
    // Any change to the rows drops the selected index, since that index may now name another file.
    connect(m_list, &PagedListBase::rowsChanged, this, [this] {
        m_selectedRow = -1;
        m_table->reloadData();
    });
    connect(m_table, &TableView::rowTapped, this, &NewLearnViewController::didSelectRow);
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("queryQuestion"), [this](const QVariant& text) { search(text.toString()); });
    m_list->reload();
    m_list->attach(m_table, false, true);
}

QString NewLearnViewController::pageUrl(const QString& keyWord, int page)
{
    return RequestUrl::service(QStringLiteral("queryStudyFile.json"),
        { { QStringLiteral("fileName"), keyWord }, { QStringLiteral("serviceId"), QStringLiteral("1") },
            { QStringLiteral("page"), QString::number(page) },
            { QStringLiteral("pageSize"), QString::number(kPageSize) } });
}

QString NewLearnViewController::servletUrl(const LeaningModel& file)
{
    return RequestUrl::servlet(QStringLiteral("DownFileServet"),
        { { QStringLiteral("fileName"), file.fileName.text() }, { QStringLiteral("fileUrl"), file.fileUrl.text() } });
}

QString NewLearnViewController::storedName(const LeaningModel& file)
{
    // Only the second dot-separated piece becomes the extension: name "Guide" with URL
    // "files/a.pdf" is stored as "Guide.pdf", and a URL without a dot gives "Guide.(null)".
    const QStringList pieces = file.fileUrl.text().split(QLatin1Char('.'));
    const QString second = pieces.size() > 1 ? pieces.at(1) : QStringLiteral("(null)");
    return file.fileName.text() + QLatin1Char('.') + second;
}

QString NewLearnViewController::storedPath(const LeaningModel& file)
{
    // Built from the same base path and target that are handed to the manager, then compared with
    // the path announced when a download finishes.
    return CommonHelper::getDocumentPath() + QLatin1Char('/') + kBasePath + QLatin1Char('/') + kTarget
        + QLatin1Char('/') + storedName(file);
}

void NewLearnViewController::search(const QString& keyWord)
{
    // Any keyword, including an empty one, replaces the previous one and reloads the list.
    m_keyWord = keyWord;
    m_list->reload();
}

void NewLearnViewController::footerRereshing()
{
    m_list->footerRereshing();
}

int NewLearnViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    return m_list->rowCount();
}

QWidget* NewLearnViewController::cellForRow(TableView* table, int row)
{
    auto* cell = table->dequeueReusableCell<LearnTextCell>(row);
    if (!cell)
        cell = new LearnTextCell;
    // File names are shortened by ShortText to fit kChars.
    cell->setText(ShortText::cut(m_list->rows().at(row).fileName.text(), 1, LearnTextCell::kChars));
    // Selection is set again on reuse, so a recycled cell never keeps another row's grey.
    cell->setSelected(row == m_selectedRow);
    return cell;
}

void NewLearnViewController::didSelectRow(int row)
{
    // A tap on an index outside the loaded rows gives no model and is ignored.
    const std::optional<LeaningModel> file = m_list->rowAt(row);
    if (!file)
        return;
    // Only the previously selected cell and the tapped cell are repainted; a row that gives back
    // no cell, such as -1 or one off screen, is skipped.
    for (const int shown : { m_selectedRow, row }) {
        if (auto* cell = qobject_cast<LearnTextCell*>(m_table->visibleCellForRow(shown)))
            cell->setSelected(shown == row);
    }
    m_selectedRow = row;
    const QString style = file->fileStyle.text();
    if (style == QLatin1String("0")) {
        // The path is announced first, so a file already on disk (announced
        // at once by the manager) is known as the one asked for; a name the
        // manager refuses withdraws it.
        auto& center = NotificationCenter::defaultCenter();
        center.post(QStringLiteral("kPushViewControllerURL"), storedPath(*file));
        // A missing fetch function counts as a refusal.
        if (!m_fetch || !m_fetch(file->fileName.text(), servletUrl(*file), storedName(*file), kTarget))
            center.post(QStringLiteral("kPushViewControllerURL"), QString());
    } else if (style == QLatin1String("1")) {
        // Only web links go to the browser: a server text never starts
        // another kind of handler.
        const QString url = file->fileConn.text().trimmed();
        const QString scheme = UrlOpener::schemeOf(url);
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            UrlOpener::instance().openURL(url);
    } else if (style == QLatin1String("2")) {
        // Styles other than 0, 1 and 2 only mark the row.
        NotificationCenter::defaultCenter().post(QStringLiteral("kPushViewControllerText"), QVariant::fromValue(*file));
    }
}
