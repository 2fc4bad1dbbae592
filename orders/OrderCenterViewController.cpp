/*
 * Runs the "我的订单" screen: a date bar and a status bar above a paged table of the user's orders.
 * Choices in the status wheel and the date wheel only change the labels and m_orderStat. The query
 * button checks the range and reloads page 1, whose URL snapshots those values, and later pages
 * reuse that snapshot. The first showing loads page 1 once, and a tapped row goes to
 * WorkSideHandOver. Both picker panels are created on first use and hidden when the screen goes
 * away or a query runs.
 */
#include "orders/OrderCenterViewController.h"

#include "foundation/model/UsersTool.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/XLPickerView.h"
#include "frame/WorkSideHandOver.h"
#include "orders/OrderCenterTableViewCell.h"
#include "orders/OrderStatus.h"
#include "platform/BundleImage.h"
#include "platform/ToastCenter.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>

namespace
{
// The only format the date labels are written and read in, so what showDate writes is what
// isRangeAccepted and openDatePicker parse.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// Row 0 of the status wheel and the status label's starting text.
const QString kAll = QStringLiteral("全部");

// A strip whose background is set through a selector on its own object name, so its child widgets
// keep their own styles.
QWidget* bar(QWidget* parent, const char* name, const QString& colour)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(QLatin1String(name), colour));
    return view;
}

// A filled rectangle used as a separator; it has no children for its unscoped stylesheet to reach.
QWidget* line(QWidget* parent, const QRect& frame, const QString& colour)
{
    auto* view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(QStringLiteral("background: %1;").arg(colour));
    return view;
}

// A white box with a grey border that reacts to a tap; its label lets the tap through.
QPushButton* box(QWidget* parent, const char* action, const QRect& frame)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(action));
    button->setGeometry(frame);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid rgb(217, 217, 217);"
                                         " border-radius: 0; }"));
    return button;
}

// Plain text only, so a chosen value is never read as markup; its pixel size and colour are set
// per call.
QLabel* boxLabel(QPushButton* box, const char* name, const QRect& frame, int pixelSize, const QString& colour)
{
    auto* label = new QLabel(box);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return label;
}
} // namespace

// m_noData is built on the table's viewport, which relies on m_table being declared, and so
// initialised, before it.
OrderCenterViewController::OrderCenterViewController(QWidget* parent)
    : MyViewController(parent)
    , m_table(new TableView(this))
    , m_noData(m_table->viewport(), QStringLiteral("您还没有作业任务,去抢单页面刷新试试,也许会有任务哦！"))
{
    setObjectName(QStringLiteral("OrderCenterViewController"));
    m_table->setObjectName(QStringLiteral("tableView"));
}

QStringList OrderCenterViewController::statusArray()
{
    // Row 0 is kAll, and row i is the label of OrderStatus::all()[i - 1]; statusCode undoes this
    // shift.
    QStringList entries { kAll };
    for (const auto& status : OrderStatus::all())
        entries << status.second;
    return entries;
}

QString OrderCenterViewController::statusCode(int row)
{
    // Row 0 and any row past the list give an empty code, which pageUrl sends as an empty
    // orderStat.
    if (row < 1 || row > OrderStatus::all().size())
        return QString();
    return OrderStatus::all().at(row - 1).first;
}

QString OrderCenterViewController::pageUrl(
    const QString& userId, int page, const QString& orderStat, const QString& startTime, const QString& endTime)
{
    // orderType is fixed at "2" and pageSize at kPageSize; only the user, the page and the filter
    // vary.
    return RequestUrl::service(QStringLiteral("queryOrder.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("orderType"), QStringLiteral("2") },
            { QStringLiteral("pageSize"), QString::number(kPageSize) },
            { QStringLiteral("page"), QString::number(page) }, { QStringLiteral("orderStat"), orderStat },
            { QStringLiteral("startTime"), startTime }, { QStringLiteral("endTime"), endTime } });
}

bool OrderCenterViewController::isRangeAccepted(const QString& startTime, const QString& endTime)
{
    // If either date is not chosen yet, there is nothing to compare, so the range is accepted.
    if (startTime.isEmpty() || endTime.isEmpty())
        return true;
    // Calendar days only: no clock or time zone can move a date across midnight.
    const QDate start = QDate::fromString(startTime, kDateFormat);
    const QDate end = QDate::fromString(endTime, kDateFormat);
    // A label that does not parse as yyyy-MM-dd is refused rather than sent.
    if (!start.isValid() || !end.isValid())
        return false;
    // The same day gives 0 and is accepted; a start one day after the end gives -1 and is refused.
    return start.daysTo(end) >= 0;
}

void OrderCenterViewController::viewDidLoad()
{
    // uiconfig runs first because the page-URL lambdas read m_startTime and m_endTime, which it
    // creates.
    uiconfig();
    m_statusArray = statusArray();
    m_user = UsersTool::signedInUser();

    // Later pages keep the filter of the page 1 they follow.
    struct Filter {
        QString orderStat, startTime, endTime;
    };
    // Shared by both lambdas: page 1 fills it and later pages only read it. Editing the labels or
    // the state between pages therefore leaves the following pages unchanged.
    auto applied = std::make_shared<Filter>();
    m_list = new PagedList<GrabModel>(
        kListType,
        [this, applied](int page) {
            *applied = { m_orderStat, m_startTime->text(), m_endTime->text() };
            return pageUrl(userId(), page, applied->orderStat, applied->startTime, applied->endTime);
        },
        this);
    m_list->setLaterPageUrl([this, applied](int page) {
        return pageUrl(userId(), page, applied->orderStat, applied->startTime, applied->endTime);
    });
    m_list->setEmptyNotice(&m_noData);
    // Each change to the list's rows reloads the whole table, which then asks numberOfRows and
    // cellForRow again.
    connect(m_list, &PagedListBase::rowsChanged, m_table, &TableView::reloadData);
    m_list->attach(m_table, true, true);
    connect(m_table, &TableView::rowTapped, this, &OrderCenterViewController::didSelectRow);
}

void OrderCenterViewController::viewWillAppear()
{
    // The section's first showing loads page 1; later showings keep the list.
    if (m_firstPageAsked)
        return;
    // Set before the request, so another appearance while page 1 is loading asks for nothing.
    m_firstPageAsked = true;
    requestUrl();
}

void OrderCenterViewController::uiconfig()
{
    // Before the first layout width() can be 0, so 320 is used then; resizeEvent corrects the
    // widths later.
    const int w = width() > 0 ? width() : 320;
    m_dateBar = bar(this, "dateBar", QStringLiteral("rgb(237, 242, 245)"));
    m_dateBar->setGeometry(0, 0, w, kBarHeight);
    auto* caption = new QLabel(QStringLiteral("起止时间"), m_dateBar);
    caption->setGeometry(10, 0, 100, 40);
    QFont font = caption->font();
    font.setPixelSize(14);
    caption->setFont(font);

    QPushButton* startBox = box(m_dateBar, "startViewClick", QRect(80, 7, 100, 25));
    m_startTime = boxLabel(startBox, "startTime", QRect(5, 0, 80, 25), 15, QStringLiteral("#373737"));
    connect(startBox, &QPushButton::clicked, this, &OrderCenterViewController::startViewClick);
    line(m_dateBar, QRect(190, 20, 10, 1), QStringLiteral("rgb(196, 199, 201)"));
    QPushButton* endBox = box(m_dateBar, "startViewClick2", QRect(210, 7, 100, 25));
    m_endTime = boxLabel(endBox, "endTime", QRect(5, 0, 80, 25), 15, QStringLiteral("#373737"));
    connect(endBox, &QPushButton::clicked, this, &OrderCenterViewController::startViewClick2);
    // Two 1 px lines at y 42 and 43 close the 44 px date bar, a grey one above a white one.
    line(this, QRect(0, 42, w, 1), QStringLiteral("rgb(227, 230, 232)"))->setObjectName(QStringLiteral("line1"));
    line(this, QRect(0, 43, w, 1), QStringLiteral("white"))->setObjectName(QStringLiteral("line2"));

    m_statusBar = bar(this, "statusBar", QStringLiteral("rgb(242, 245, 247)"));
    // The status bar sits right below the date bar, at y 44.
    m_statusBar->setGeometry(0, kBarHeight, w, kBarHeight);
    line(m_statusBar, QRect(0, 43, w, 1), QStringLiteral("rgb(224, 224, 224)"))
        ->setObjectName(QStringLiteral("statusLine"));
    QPushButton* statusBox = box(m_statusBar, "choseClick", QRect(10, 7, 240, 30));
    m_choseLabel = boxLabel(statusBox, "choseLabel", QRect(5, 0, 230, 30), 14, QStringLiteral("#8F8F8F"));
    m_choseLabel->setText(kAll);
    connect(statusBox, &QPushButton::clicked, this, &OrderCenterViewController::choseClick);

    auto* query = new QPushButton(QStringLiteral("查询"), m_statusBar);
    query->setObjectName(QStringLiteral("BtnClick"));
    query->setGeometry(260, 7, 50, 30);
    query->setFocusPolicy(Qt::NoFocus);
    query->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 15px; border-radius: 4px;"
                                        " border-image: url(%1); background: #2f7fc8; }")
                             .arg(BundleImage::path(QStringLiteral("01bg.png"))));
    connect(query, &QPushButton::clicked, this, &OrderCenterViewController::BtnClick);

    m_table->setRowHeight(kRowHeight);
    m_table->setDataSource(this);
    // The table fills what is left below the two bars, from y 88; its height is clamped at 0 for a
    // view shorter than both bars.
    m_table->setGeometry(0, 2 * kBarHeight, w, std::max(0, height() - 2 * kBarHeight));
}

void OrderCenterViewController::resizeEvent(QResizeEvent* event)
{
    MyViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has built the bars, and then there is nothing to
    // move.
    if (!m_dateBar)
        return;
    m_dateBar->resize(width(), kBarHeight);
    m_statusBar->resize(width(), kBarHeight);
    m_table->setGeometry(0, 2 * kBarHeight, width(), std::max(0, height() - 2 * kBarHeight));
}

QString OrderCenterViewController::userId() const
{
    // Empty when no user is signed in; the request still goes out, with an empty userId.
    return m_user ? m_user->userId.text() : QString();
}

void OrderCenterViewController::requestUrl()
{
    loadViewIfNeeded();
    // m_list is created in viewDidLoad, and reload needs it.
    m_list->reload();
}

void OrderCenterViewController::choseClick()
{
    // Only one panel shows at a time: the date panel goes before the status panel opens, and
    // openDatePicker does the reverse.
    if (m_datePickerView)
        m_datePickerView->hideDatePickerView();
    if (!m_pickerView) {
        m_pickerView = new XLPickerView(this);
        m_pickerView->setObjectName(QStringLiteral("pickerView"));
        WheelPickerView* wheel = m_pickerView->pickerView();
        // The wheel reads m_statusArray when asked, so its rows are the same ones that
        // didSelectStatus and statusCode index.
        wheel->setDataSource(
            this, [this] { return int(m_statusArray.size()); }, [this](int row) { return m_statusArray.value(row); });
        wheel->setDelegate(this, [this](int row) { didSelectStatus(row); });
    }
    m_pickerView->showPickderView();
}

void OrderCenterViewController::didSelectStatus(int row)
{
    // A wheel still turning after the panel went away chooses nothing.
    if (!m_pickerView || !m_pickerView->isShown() || row < 0 || row >= m_statusArray.size())
        return;
    m_choseLabel->setText(m_statusArray.at(row));
    // Row 0 ("全部") gives an empty code, so the query then carries no state.
    m_orderStat = statusCode(row);
}

void OrderCenterViewController::startViewClick()
{
    openDatePicker(false);
}

void OrderCenterViewController::startViewClick2()
{
    openDatePicker(true);
}

void OrderCenterViewController::openDatePicker(bool isEnd)
{
    if (m_pickerView)
        m_pickerView->hidePickerView();
    // Remembered so that showDate, called later from the wheel, writes the date into the box that
    // opened it.
    m_isEnd = isEnd;
    if (!m_datePickerView) {
        m_datePickerView = new XLDatePickerView(this);
        m_datePickerView->setObjectName(QStringLiteral("datePickerView"));
        m_datePickerView->datePickerView()->addTarget(this, [this](const QDate& date) { showDate(date); });
    }
    // The wheel opens on the date already chosen here, so "确定" keeps it.
    const QDate chosen = QDate::fromString((isEnd ? m_endTime : m_startTime)->text(), kDateFormat);
    // An empty or unparsable label leaves the wheel where it was.
    if (chosen.isValid())
        m_datePickerView->datePickerView()->setDate(chosen);
    m_datePickerView->showDatePickderView();
}

void OrderCenterViewController::showDate(const QDate& date)
{
    // A date from a hidden panel, or an invalid date, changes nothing.
    if (!m_datePickerView || !m_datePickerView->isShown() || !date.isValid())
        return;
    (m_isEnd ? m_endTime : m_startTime)->setText(date.toString(kDateFormat));
}

void OrderCenterViewController::hidePickers()
{
    if (m_pickerView && m_pickerView->isShown())
        m_pickerView->hidePickerView();
    if (m_datePickerView && m_datePickerView->isShown())
        m_datePickerView->hideDatePickerView();
}

void OrderCenterViewController::BtnClick()
{
    hidePickers();
    if (m_orderStat == kAll)
        m_orderStat.clear();
    // A refused range keeps the filter as chosen, and nothing is requested until the range is
    // corrected.
    if (!isRangeAccepted(m_startTime->text(), m_endTime->text())) {
        ToastCenter::instance().showToast(QStringLiteral("起始时间必须小于终止时间"));
        return;
    }
    requestUrl();
}

void OrderCenterViewController::headRereshing()
{
    m_list->headerRereshing();
}

void OrderCenterViewController::footerRereshing()
{
    m_list->footerRereshing();
}

void OrderCenterViewController::viewWillDisappear()
{
    hidePickers();
}

void OrderCenterViewController::hideEvent(QHideEvent* event)
{
    MyViewController::hideEvent(event);
    // Spontaneous hides come from the window system, such as a minimised window; only hides caused
    // by the app close the pickers.
    if (!event->spontaneous())
        viewWillDisappear();
}

int OrderCenterViewController::numberOfRows(TableView*)
{
    return m_list ? m_list->rowCount() : 0;
}

QWidget* OrderCenterViewController::cellForRow(TableView* table, int row)
{
    const auto order = m_list->rowAt(row);
    // A row the list no longer has is drawn from an empty GrabModel.
    return OrderCenterTableViewCell::rowFor(table, row, order.value_or(GrabModel()));
}

void OrderCenterViewController::didSelectRow(int row)
{
    // The optional from rowAt is passed on as is, so an empty one reaches handOverOrder too.
    WorkSideHandOver::handOverOrder(this, m_list->rowAt(row));
}
