/*
 * Shows the signed-in user's own tasks in a paged table. Nothing loads at construction: page 1 is
 * requested only when "kTaskRequest" is posted, and each first page posts "taskChangeNum" with the
 * count of sent-back tasks. A long press stores the order in m_cancelling and opens the reason
 * pop-up. sureClick then checks the reason and asks for confirmation, pushController sends the
 * cancellation, and updateData5555 shows the answer before reloading. A tap hands the order on
 * through WorkSideHandOver.
 */
#include "orders/ZTTaskTableViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/StringExtras.h"
#include "foundation/widgets/TLShenSuView.h"
#include "frame/OrderRowStyle.h"
#include "frame/WorkSideHandOver.h"
#include "frame/account_access/ReplyToast.h"
#include "orders/OrderAvatar.h"
#include "orders/OrderStatus.h"
#include "orders/PhoneCall.h"
#include "orders/TaskCell.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortText.h"
#include "platform/ToastCenter.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The same request type value that the grab list passes when grabbing.
constexpr int kCancelType = 41;
} // namespace

// m_noData uses m_table's viewport, so m_table must stay declared before m_noData.
ZTTaskTableViewController::ZTTaskTableViewController(QWidget* parent)
    : MyViewController(parent)
    , m_table(new TableView(this))
    , m_noData(m_table->viewport(), QStringLiteral("您还没有作业任务,去抢单页面刷新试试,也许会有任务哦！"))
    , m_tlalertView(new TLShenSuView(this))
{
    setObjectName(QStringLiteral("ZTTaskTableViewController"));
    setWindowTitle(QStringLiteral("我的任务"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setRowHeight(kRowHeight);
    m_table->setDataSource(this);

    // viewDidLoad: loads nothing; the home page asks when the tab is first shown.
    NotificationCenter::defaultCenter().addObserver(this, kTaskRequest, [this](const QVariant&) { requestUrl(); });
    m_user = UsersTool::signedInUser();
    // Fixed for every page the list asks for; empty when no user is signed in.
    const QString userId = m_user ? m_user->userId.text() : QString();
    m_list = new PagedList<GrabModel>(
        kListType, [userId](int page) { return pageUrl(userId, page); }, this);
    m_list->setEmptyNotice(&m_noData);
    // Counts only the rows loaded when the first page arrives; for example, rows in states "04",
    // "06" and "08" post "2".
    connect(m_list, &PagedListBase::firstPageLoaded, this, [this] {
        NotificationCenter::defaultCenter().post(
            QStringLiteral("taskChangeNum"), QString::number(sentBackCount(m_list->rows())));
    });
    connect(m_list, &PagedListBase::rowsChanged, m_table, &TableView::reloadData);
    m_list->attach(m_table, true, true);

    m_tlalertView->setObjectName(QStringLiteral("tlalertView"));
    m_tlalertView->titleLabel()->setText(QStringLiteral("撤单原因"));
    // Connected once: the pop-up is reused for every cancellation.
    connect(m_tlalertView->sureBtn(), &QPushButton::clicked, this, &ZTTaskTableViewController::sureClick);
    connect(m_table, &TableView::rowLongPressed, this, &ZTTaskTableViewController::LongPressClick);
    connect(m_table, &TableView::rowTapped, this, &ZTTaskTableViewController::didSelectRow);
}

QString ZTTaskTableViewController::pageUrl(const QString& userId, int page)
{
    return RequestUrl::service(QStringLiteral("queryOrder.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("orderType"), QStringLiteral("1") },
            { QStringLiteral("pageSize"), QString::number(kPageSize) },
            { QStringLiteral("page"), QString::number(page) } });
}

// Uses the same endpoint as grabbing, with orderFlag "03" (the code OrderStatus labels 撤单) and the
// reason as typed.
QString ZTTaskTableViewController::cancelUrl(const QString& userId, const GrabModel& order, const QString& reason)
{
    return RequestUrl::service(QStringLiteral("grabOrder.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("orderId"), order.orderId.text() },
            { QStringLiteral("orderFlag"), QStringLiteral("03") },
            { QStringLiteral("buyerUserId"), order.buyerUserId.text() },
            { QStringLiteral("reapMoney"), order.reapMoney.text() }, { QStringLiteral("reason"), reason } });
}

int ZTTaskTableViewController::sentBackCount(const QList<GrabModel>& rows)
{
    // "06" and "08" are the codes OrderStatus labels 初审退回 and 已退回.
    return int(std::count_if(
        rows.begin(), rows.end(), [](const GrabModel& row) { return row.dealStat == "06" || row.dealStat == "08"; }));
}

void ZTTaskTableViewController::requestUrl()
{
    m_list->reload();
}

int ZTTaskTableViewController::numberOfRows(TableView*)
{
    return m_list->rowCount();
}

QWidget* ZTTaskTableViewController::cellForRow(TableView* table, int row)
{
    // Cells are reused; fillData sets each text label on every fill.
    auto* cell = table->dequeueReusableCell<TaskCell>(row);
    if (!cell)
        cell = new TaskCell;
    if (const auto order = m_list->rowAt(row))
        fillData(*order, cell);
    return cell;
}

void ZTTaskTableViewController::fillData(const GrabModel& model, TaskCell* cell)
{
    // One line of 14-point text in each of the row's labels: a name or an address
    // in Chinese-wide characters, a number, plate or time in digits (half as wide).
    constexpr int kLinkManChars = 42 / 14;
    // Each limit is a label width divided by 14 points, doubled for digits. 42/14 gives 3 name
    // characters, 2*90/14 gives 12 for the phone, 242/14 gives 17 for the address, 2*78/14 gives
    // 11 for the plate and 2*150/14 gives 21 for the time.
    constexpr int kLinkTelChars = 2 * 90 / 14;
    constexpr int kWorkAddressChars = 242 / 14;
    constexpr int kCarNoChars = 2 * 78 / 14;
    constexpr int kSendTimeChars = 2 * 150 / 14;
    cell->linkManLabel()->setText(ShortText::cut(model.linkMan.text(), 1, kLinkManChars));
    cell->linkTelLabel()->setText(ShortText::cut(model.linkTel.text(), 1, kLinkTelChars));
    cell->workAddressLabel()->setText(ShortText::cut(model.workAddress.text(), 1, kWorkAddressChars));
    // An empty plate shows 暂无 rather than a blank label.
    cell->chepai()->setText(
        model.carNo.isEmpty() ? QStringLiteral("暂无") : ShortText::cut(model.carNo.text(), 1, kCarNoChars));
    cell->subjectNameLabel()->setText(OrderRowStyle::shortSubject(model.subjectName));
    cell->sendTimeLabel()->setText(ShortText::cut(model.sendTime.text(), 1, kSendTimeChars));
    // Rows are refilled in place: an unknown state must not keep another order's label.
    cell->dealStaLabel()->setText(OrderStatus::label(model.dealStat.text()).value_or(QString()));
    OrderAvatar::show(cell->iconImageView(), model.buyerUserId);
}

void ZTTaskTableViewController::LongPressClick(int row)
{
    // Taken at press time, so sureClick acts on this order even if the list reloads meanwhile. A
    // row the list lacks opens nothing.
    m_cancelling = m_list->rowAt(row);
    if (!m_cancelling)
        return;
    // Cleared so that text typed for an earlier order does not carry over.
    m_tlalertView->textField()->clear();
    m_tlalertView->show();
}

void ZTTaskTableViewController::sureClick()
{
    const QString reason = m_tlalertView->textField()->toPlainText();
    // Lengths are measured by visibleLength, not size(). A count of 19 gets the too-short toast
    // and 501 the too-long one, and in both cases the pop-up stays open with its text.
    const int length = visibleLength(reason);
    if (length < kMinReason) {
        ToastCenter::instance().showToast(QStringLiteral("撤单原因不能为空,且不能小于20字"));
        return;
    }
    if (length > kMaxReason) {
        ToastCenter::instance().showToast(QStringLiteral("撤单原因不能大于500字"));
        return;
    }
    if (!m_cancelling)
        return;
    const GrabModel order = *m_cancelling;
    // Cleared before confirming, so a second tap on the sure button stops at the check above
    // instead of asking twice.
    m_cancelling.reset();
    AlertView::show(this, QStringLiteral("提示"), QStringLiteral("是否确认取消任务，取消后，您将不能获得任何报酬！"),
        kConfirmTag, [this, order, reason](int index) {
            if (index == 1)
                pushController(order, reason);
        });
    // The pop-up closes at once; the order and reason travel on in the alert's handler.
    m_tlalertView->dismiss();
}

void ZTTaskTableViewController::pushController(const GrabModel& order, const QString& reason)
{
    // m_phoneNo is set when the request goes out, before any reply arrives.
    m_phoneNo = order.linkTel.text();
    const QString phone = m_phoneNo;
    const QString userId = m_user ? m_user->userId.text() : QString();
    Request::get(this, cancelUrl(userId, order, reason), kCancelType,
        [this, phone](const QVariant& result) { updateData5555(result, phone); });
}

void ZTTaskTableViewController::updateData5555(const QVariant& result, const QString& phone)
{
    const CodeModel reply = result.value<CodeModel>();
    if (reply.isSuccess()) {
        // The first alert's handler runs for any button. Only then, and only for a callable
        // number, does a second alert ask, and its button 1 dials.
        AlertView::show(
            this, QStringLiteral("提示"), reply.message.text(), kResultTag,
            [this, phone](int) {
                if (!PhoneCall::canCall(phone))
                    return;
                AlertView::show(
                    this, QStringLiteral("提示"), QStringLiteral("是否立即致电委托人"), kCallTag, [phone](int index) {
                        if (index == 1)
                            callPhone(phone);
                    });
            },
            QStringLiteral("确定"), QString());
    } else {
        ReplyToast::showMessage(reply);
    }
    // Posted whatever the answer, so the list reloads through the constructor's observer.
    NotificationCenter::defaultCenter().post(kTaskRequest);
}

void ZTTaskTableViewController::didSelectRow(int row)
{
    // rowAt gives an empty optional for a row the list lacks, and it is passed on as it is.
    WorkSideHandOver::handOverOrder(this, m_list->rowAt(row));
}

void ZTTaskTableViewController::callPhone(const QString& number)
{
    PhoneCall::call(number);
}
