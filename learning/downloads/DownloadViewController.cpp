/*
 * Builds the download manager screen and keeps it in step with the manager's two lists.
 * viewDidLoad creates the widgets and only then makes the controller the manager's download
 * delegate, because the delegate callbacks touch those widgets. The controller also serves as the
 * data source for both tables, reading the manager's lists directly. The tab buttons switch tables
 * at once. The right bar button switches them too, but under a FlipView that turns a picture of
 * the old table into a picture of the new one. Manager callbacks either reload both tables or
 * refill the one visible cell that shows the reported file.
 */
#include "learning/downloads/DownloadViewController.h"

#include "foundation/util/ButtonBackground.h"
#include "foundation/util/StretchableImage.h"
#include "foundation/widgets/StepAnimation.h"
#include "foundation/widgets/WidgetStyle.h"
#include "learning/downloads/CommonHelper.h"
#include "learning/downloads/DownloadCell.h"
#include "learning/downloads/FilesDownManage.h"
#include "platform/AlertView.h"
#include "platform/StateButton.h"

#include <QEasingCurve>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// The container turning over about its vertical axis: the table on show
// until it is edge-on, then the other one. It covers the container while it
// turns and goes at the end.
class FlipView : public QWidget
{
public:
    // fromRight is true when turning toward the finished table (see startFlipAnimation), and it
    // only decides which way the picture turns.
    FlipView(const QPixmap& from, const QPixmap& to, bool fromRight, QWidget* parent)
        : QWidget(parent)
        , m_from(from)
        , m_to(to)
        , m_fromRight(fromRight)
    {
        setObjectName(QStringLiteral("flipView"));
        // Ease in, ease out: the phone's own timing curve.
        m_curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    }

    // The animation's linear progress passes through the ease curve into m_progress before each
    // repaint. At the end, the view hides itself before deleteLater, so the controller's
    // flipView() returns null at once rather than only when the deletion is processed.
    void start(int durationMs)
    {
        m_animation.start(
            this, durationMs,
            [this](qreal progress) {
                m_progress = m_curve.valueForProgress(progress);
                update();
            },
            [this] {
                hide();
                deleteLater();
            });
    }
    qreal progress() const { return m_progress; }

protected:
    // The fill shows the page colour in the area that the narrowing picture no longer covers.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xf2, 0xf2, 0xf2));
        // Worked example, turning to the right: progress 0.25 gives angle 45, still in the first
        // half, so the old picture is drawn turned 45 degrees. Progress 0.75 gives angle 135, so
        // the new picture is drawn turned -45 degrees, coming back toward flat. At progress 1 the
        // turn is 0 and the new picture lies flat. At exactly 90 the old picture is drawn edge-on.
        const qreal angle = m_progress * 180;
        const bool secondHalf = angle > 90;
        // From the right, the right edge comes forward; from the left, the left one.
        const qreal turn = (secondHalf ? angle - 180 : angle) * (m_fromRight ? 1 : -1);
        // The rotation is about the widget's centre, so the picture turns in place instead of
        // swinging about its top-left corner.
        QTransform transform;
        transform.translate(width() / 2.0, height() / 2.0);
        transform.rotate(turn, Qt::YAxis);
        transform.translate(-width() / 2.0, -height() / 2.0);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(transform);
        painter.drawPixmap(rect(), secondHalf ? m_to : m_from);
    }

private:
    QPixmap m_from;
    QPixmap m_to;
    bool m_fromRight;
    qreal m_progress = 0;
    // A spline curve that gets its single segment in the constructor.
    QEasingCurve m_curve { QEasingCurve::BezierSpline };
    StepAnimation m_animation;
};

namespace
{
constexpr int kClearAlertTag = 1;
const QString kTitle = QStringLiteral("下载管理");

// Builds a tab whose look follows its selection: a blue underline when selected, a grey one when
// not.
StateButton* tabButton(QWidget* parent, const char* name, const QString& title)
{
    auto* button = new StateButton(title, parent);
    button->setObjectName(QLatin1String(name));
    const auto restyle = [button](bool selected) {
        button->setStyleSheet(selected
                ? QStringLiteral("QPushButton { border: none; border-bottom: 2px solid #4f8fc2; background: white; "
                                 "color: #4f8fc2; font-size: 15px; }")
                : QStringLiteral("QPushButton { border: none; border-bottom: 2px solid #e5e5e5; background: white; "
                                 "color: #555555; font-size: 15px; }"));
    };
    // The button is the connection's context, so the restyling stops when the button is destroyed.
    QObject::connect(button, &StateButton::selectedChanged, button, restyle);
    // Sets the first look here, since no selection change has come yet to trigger restyle.
    restyle(false);
    return button;
}

const QString kToolStyle = QStringLiteral("QPushButton { border: 1px solid #4f8fc2; border-radius: 4px; "
                                          "background: white; color: #4f8fc2; font-size: 13px; }");

// All toolbar buttons share one outlined style; the edit button takes the same kToolStyle directly
// because it is a StateButton.
QPushButton* toolButton(QWidget* parent, const char* name, const QString& title)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QLatin1String(name));
    button->setStyleSheet(kToolStyle);
    return button;
}
} // namespace

// Without a given manager, the screen works on the shared one, so it shows the same downloads as
// the rest of the app.
DownloadViewController::DownloadViewController(FilesDownManage* manager, QWidget* parent)
    : MyViewController(parent)
    , m_manager(manager ? manager : &FilesDownManage::sharedFilesDownManage())
{
    setTitleStr(kTitle);
}

// Sizes are fixed for a 320-wide view: two 160-wide tabs, and the toolbar's labels start at x 120.
// The empty-list label is a child of the container but not of its layout, so it sits over the
// tables at a fixed place.
void DownloadViewController::viewDidLoad()
{
    navigationItem()->setTitle(kTitle);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("DownloadViewController { background: #f2f2f2; }"));

    m_backBtn = new QPushButton(QStringLiteral("返回"));
    m_backBtn->setObjectName(QStringLiteral("back"));
    m_backBtn->setFixedSize(50, 30);
    m_backBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; color: white; font-size: 15px; }"));
    connect(m_backBtn, &QPushButton::clicked, this, &DownloadViewController::back);
    navigationItem()->setLeftItems({ m_backBtn });
    makeCustomRightBarButItem(QStringLiteral("已下载"), &DownloadViewController::showFinished);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* tabs = new QWidget(this);
    tabs->setFixedHeight(40);
    m_downloadingViewBtn = tabButton(tabs, "downloadingViewBtn", QStringLiteral("下载中"));
    m_downloadingViewBtn->setGeometry(0, 0, 160, 40);
    m_finieshedViewBtn = tabButton(tabs, "finieshedViewBtn", QStringLiteral("已下载"));
    m_finieshedViewBtn->setGeometry(160, 0, 160, 40);
    connect(m_downloadingViewBtn, &QPushButton::clicked, this, &DownloadViewController::goDownloadingView);
    connect(m_finieshedViewBtn, &QPushButton::clicked, this, &DownloadViewController::goFinishedView);
    layout->addWidget(tabs);

    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("container"));
    WidgetStyle::setTag(m_container, kContainerTag);
    auto* stack = new QVBoxLayout(m_container);
    stack->setContentsMargins(0, 0, 0, 0);
    m_downloadingTable = new TableView(m_container);
    m_downloadingTable->setObjectName(QStringLiteral("downloadingTable"));
    WidgetStyle::setTag(m_downloadingTable, kDownloadingTableTag);
    m_downloadingTable->setRowHeight(DownloadCell::kHeight);
    m_downloadingTable->setDataSource(this);
    m_finishedTable = new TableView(m_container);
    m_finishedTable->setObjectName(QStringLiteral("finishedTable"));
    WidgetStyle::setTag(m_finishedTable, kFinishedTableTag);
    m_finishedTable->setRowHeight(FinishedCell::kHeight);
    m_finishedTable->setDataSource(this);
    stack->addWidget(m_downloadingTable);
    stack->addWidget(m_finishedTable);
    m_noLoadsInfo = new QLabel(QStringLiteral("暂无下载任务"), m_container);
    m_noLoadsInfo->setObjectName(QStringLiteral("noLoadsInfo"));
    m_noLoadsInfo->setTextFormat(Qt::PlainText);
    m_noLoadsInfo->setAlignment(Qt::AlignCenter);
    m_noLoadsInfo->setGeometry(0, 60, 320, 30);
    m_noLoadsInfo->setStyleSheet(QStringLiteral("color: #8f8f8f; font-size: 15px;"));
    layout->addWidget(m_container, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#toolBar { background: white; border-top: 1px solid #e5e5e5; }"));
    bar->setFixedHeight(44);
    m_editbtn = new StateButton(QStringLiteral("编辑"), bar);
    m_editbtn->setObjectName(QStringLiteral("editbtn"));
    m_editbtn->setStyleSheet(kToolStyle);
    m_editbtn->setGeometry(8, 7, 50, 30);
    connect(m_editbtn, &QPushButton::clicked, this, &DownloadViewController::enterEdit);
    m_clearBtn = toolButton(bar, "clearlist", QStringLiteral("清空"));
    m_clearBtn->setGeometry(64, 7, 50, 30);
    connect(m_clearBtn, &QPushButton::clicked, this, &DownloadViewController::clearlist);
    m_diskInfoLab = new QLabel(bar);
    m_diskInfoLab->setObjectName(QStringLiteral("diskInfoLab"));
    m_diskInfoLab->setTextFormat(Qt::PlainText);
    m_diskInfoLab->setGeometry(120, 4, 192, 18);
    m_diskInfoLab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_diskInfoLab->setStyleSheet(QStringLiteral("color: #8f8f8f; font-size: 11px;"));
    m_bandwithLab = new QLabel(QStringLiteral("0.00K/S"), bar);
    m_bandwithLab->setObjectName(QStringLiteral("bandwithLab"));
    m_bandwithLab->setTextFormat(Qt::PlainText);
    m_bandwithLab->setGeometry(120, 22, 192, 18);
    m_bandwithLab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_bandwithLab->setStyleSheet(QStringLiteral("color: #8f8f8f; font-size: 11px;"));
    layout->addWidget(bar);

    // Comes after every widget exists, because callbacks such as finishedDownload write to the
    // labels and reload the tables.
    m_manager->setDownloadDelegate(this);
    // Initial state matches goDownloadingView: the clear button appears only on the finished view
    // or while editing.
    m_downloadingTable->show();
    m_finishedTable->hide();
    m_clearBtn->hide();
    m_downloadingViewBtn->setSelected(true);
    // With no disk information the label stays empty.
    m_diskInfoLab->setText(CommonHelper::getDiskSpaceInfo().value_or(QString()));
}

// Puts a single button at the right of the navigation bar, drawn over the stretched bar-button
// picture, and calls `action` when clicked.
void DownloadViewController::makeCustomRightBarButItem(const QString& title, void (DownloadViewController::*action)())
{
    auto* button = new QPushButton(title);
    button->setObjectName(QStringLiteral("rightBarButton"));
    button->setFixedSize(45, 27);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; background: transparent; color: white; font-size: 14px; padding: 0; }"));
    // The picture scaled whole to the button.
    ButtonBackground::set(button, StretchableImage { imageWithName(QStringLiteral("顶部按钮背景.png")), 0, 0 });
    connect(button, &QPushButton::clicked, this, action);
    // The old button goes at once, not when its deletion comes round.
    for (QWidget* old : navigationItem()->rightItems())
        old->hide();
    navigationItem()->setRightItems({ button });
}

// Asks the manager to resume its downloads, then reloads so the rows show the lists as they are
// now.
void DownloadViewController::viewWillAppear()
{
    m_manager->startLoad();
    reloadTables();
}

// Spontaneous hide events come from the window system, such as minimising. Only a hide made by the
// app, like leaving this screen, saves the finished list.
void DownloadViewController::hideEvent(QHideEvent* event)
{
    MyViewController::hideEvent(event);
    if (!event->spontaneous())
        m_manager->saveFinishedFile();
}

const QList<DownloadRequest*>& DownloadViewController::downingList() const
{
    return m_manager->downinglist();
}

const QList<FileModelPtr>& DownloadViewController::finishedList() const
{
    return m_manager->finishedlist();
}

// Visibility is checked as well as the pointer, because a finished flip is hidden before its
// deletion is processed.
QWidget* DownloadViewController::flipView() const
{
    return m_flip && m_flip->isVisible() ? m_flip.data() : nullptr;
}

// Safe to call before the view exists: manager callbacks may arrive before viewDidLoad has made
// the tables.
void DownloadViewController::reloadTables()
{
    if (!isViewLoaded())
        return;
    m_downloadingTable->reloadData();
    m_finishedTable->reloadData();
    updateNoLoadsInfo();
}

void DownloadViewController::updateNoLoadsInfo()
{
    // The empty notice belongs only to the unfinished view. It is raised because the tables share
    // its parent and may be stacked above it.
    m_noLoadsInfo->setVisible(!m_showingFinished && downingList().isEmpty());
    m_noLoadsInfo->raise();
}

int DownloadViewController::numberOfRows(TableView* table)
{
    // The count is narrowed to int, as the table interface wants.
    return int(table == m_finishedTable ? finishedList().size() : downingList().size());
}

QWidget* DownloadViewController::cellForRow(TableView* table, int row)
{
    // A row the table still counts may have left the list since its last
    // reload: it shows empty until the reload that follows.
    if (table == m_finishedTable) {
        auto* cell = table->dequeueReusableCell<FinishedCell>(row);
        if (!cell)
            cell = new FinishedCell(m_manager);
        // A dequeued cell may have served another row, so its delegate, content and editing state
        // are all set again on every fill.
        cell->delegate = this;
        cell->fill(finishedList().value(row));
        cell->setEditing(m_editing);
        return cell;
    }
    auto* cell = table->dequeueReusableCell<DownloadCell>(row);
    if (!cell)
        cell = new DownloadCell(m_manager);
    cell->delegate = this;
    // QList::value gives null for a row past the end, and the cell is then filled with no file.
    const DownloadRequest* request = downingList().value(row);
    cell->fill(request ? request->file : nullptr);
    cell->setEditing(m_editing);
    return cell;
}

void DownloadViewController::goDownloadingView()
{
    m_showingFinished = false;
    m_downloadingTable->show();
    m_finishedTable->hide();
    m_downloadingViewBtn->setSelected(true);
    m_finieshedViewBtn->setSelected(false);
    m_clearBtn->hide();
    updateNoLoadsInfo();
}

void DownloadViewController::goFinishedView()
{
    m_showingFinished = true;
    m_downloadingTable->hide();
    m_finishedTable->show();
    m_downloadingViewBtn->setSelected(false);
    m_finieshedViewBtn->setSelected(true);
    m_clearBtn->show();
    m_noLoadsInfo->hide();
}

// Order matters. The old picture is grabbed before the switch. Any running flip is deleted so that
// two never stack. The layout is activated so the second grab shows the newly shown table at its
// final size, rather than waiting for the event loop. The flip is a child of the controller, not
// the container, so neither grab contains it, and the container's geometry places it exactly over
// the tables.
void DownloadViewController::startFlipAnimation(bool toFinished)
{
    // The tables swap at once; the picture of the container turns over them.
    const QPixmap from = m_container->grab();
    if (m_flip)
        delete m_flip;
    if (toFinished)
        goFinishedView();
    else
        goDownloadingView();
    m_container->layout()->activate();
    const QPixmap to = m_container->grab();
    m_flip = new FlipView(from, to, toFinished, this);
    m_flip->setGeometry(m_container->geometry());
    m_flip->show();
    m_flip->raise();
    m_flip->start(kFlipMs);
}

// The right button is swapped for one that leads back, so each press flips the other way.
void DownloadViewController::showFinished()
{
    startFlipAnimation(true);
    makeCustomRightBarButItem(QStringLiteral("下载中"), &DownloadViewController::showDowning);
}

void DownloadViewController::showDowning()
{
    startFlipAnimation(false);
    makeCustomRightBarButItem(QStringLiteral("已下载"), &DownloadViewController::showFinished);
}

// Toggles edit mode. While editing, the back button is hidden and the clear button is shown.
void DownloadViewController::enterEdit()
{
    m_editing = !m_editing;
    m_editbtn->setSelected(m_editing);
    m_editbtn->setText(m_editing ? QStringLiteral("完成") : QStringLiteral("编辑"));
    // Rows out of view take it when they are filled.
    for (TableView* table : { m_downloadingTable, m_finishedTable }) {
        for (int row : table->visibleRows()) {
            if (auto* cell = qobject_cast<DownloadCell*>(table->visibleCellForRow(row)))
                cell->setEditing(m_editing);
            else if (auto* done = qobject_cast<FinishedCell*>(table->visibleCellForRow(row)))
                done->setEditing(m_editing);
        }
    }
    m_backBtn->setVisible(!m_editing);
    m_clearBtn->setVisible(m_editing);
}

// With an empty finished list, no alert appears and nothing happens.
void DownloadViewController::clearlist()
{
    // The alert speaks of the finished list, whichever table is on show.
    if (finishedList().isEmpty())
        return;
    AlertView::show(
        this, QStringLiteral("提示"), QStringLiteral("删除已完成列表的所有内容，将不会删除对应的文件，确认删除吗?"),
        kClearAlertTag,
        [this](int index) {
            // Only the answer with index 1, the second button listed, clears the list.
            if (index == 1)
                clearAction();
        },
        QStringLiteral("取消"), QStringLiteral("确认"));
}

void DownloadViewController::clearAction()
{
    // Only what the alert promised: the finished list goes, every file
    // stays. Unfinished downloads (and their partial files) are left alone
    // even when their table is on show.
    if (!finishedList().isEmpty())
        m_manager->clearAllFinished();
    reloadTables();
}

void DownloadViewController::back()
{
    pop();
}

// The given file is not used: both tables are reloaded from the manager's lists.
void DownloadViewController::deleteFinishedFile(const FileModelPtr& file)
{
    Q_UNUSED(file);
    reloadTables();
}

void DownloadViewController::ReloadDownLoadingTable()
{
    reloadTables();
}

void DownloadViewController::startDownload(DownloadRequest* request)
{
    Q_UNUSED(request);
    qDebug("download list: a download started");
}

void DownloadViewController::updateCellProgress(DownloadRequest* request)
{
    // A report without a request or a file has no row to refresh.
    if (request && request->file)
        updateCellOnMainThread(request->file);
}

// Refreshes the one visible row showing `file`, matched by pointer. A row out of view is filled
// from the list when it scrolls in.
void DownloadViewController::updateCellOnMainThread(const FileModelPtr& file)
{
    if (!isViewLoaded())
        return;
    // A download queued or gone since the last reload: the rows follow.
    if (m_downloadingTable->numberOfRows() != downingList().size()) {
        reloadTables();
        return;
    }
    // Only rows in view have cells; the others are filled when they come into view.
    for (int row : m_downloadingTable->visibleRows()) {
        auto* cell = qobject_cast<DownloadCell*>(m_downloadingTable->visibleCellForRow(row));
        if (cell && cell->fileInfo() == file) {
            cell->fill(file);
            return;
        }
    }
}

// The finished download leaves the lists, so the tables are reloaded, and the bandwidth label goes
// back to zero because this transfer no longer adds to it.
void DownloadViewController::finishedDownload(DownloadRequest* request)
{
    Q_UNUSED(request);
    reloadTables();
    m_bandwithLab->setText(QStringLiteral("0.00K/S"));
}
