/*
 * Shows the orders offered for grabbing in a paged table and accepts one of them. The constructor
 * builds the list with URLs from pageUrl, listens for "kGrabRequest" and loads page 1 at once. A
 * tap runs pushController, which copies the order and asks for confirmation. Button 1 sends
 * grabOrder.json through requestUrl5555, and updateData5555 shows the answer, offers a call and
 * has both this list and the task list reload.
 */
#include "orders/ZTGrabTableViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "frame/account_access/ReplyToast.h"
#include "orders/GrabTableViewCell.h"
#include "orders/PhoneCall.h"
#include "orders/ZTTaskTableViewController.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"

#include <QVBoxLayout>

namespace
{
// Posted by updateData5555 and observed by this controller itself, so every grab reply reloads
// this list.
const QString kGrabRequest = QStringLiteral("kGrabRequest");
constexpr int kGrabType = 41;
} // namespace

// m_noData is built on m_table's viewport, which only works because m_table is declared before
// m_noData.
ZTGrabTableViewController::ZTGrabTableViewController(QWidget* parent)
    : MyViewController(parent)
    , m_table(new TableView(this))
    , m_noData(m_table->viewport(), QStringLiteral("没有订单或订单已经被抢走啦,赶紧下拉刷新一下吧,也许有惊喜呢！"))
{
    setObjectName(QStringLiteral("ZTGrabTableViewController"));
    setWindowTitle(QStringLiteral("抢单"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setRowHeight(kRowHeight);
    m_table->setDataSource(this);

    // viewDidLoad
    m_user = UsersTool::signedInUser();
    // The user id is fixed here for every page the list asks for; with no signed-in user, the
    // pages ask with an empty userId.
    const QString userId = m_user ? m_user->userId.text() : QString();
    m_list = new PagedList<GrabModel>(
        kListType, [userId](int page) { return pageUrl(userId, page); }, this);
    m_list->setEmptyNotice(&m_noData);
    connect(m_list, &PagedListBase::rowsChanged, m_table, &TableView::reloadData);
    connect(m_table, &TableView::rowTapped, this, &ZTGrabTableViewController::pushController);
    NotificationCenter::defaultCenter().addObserver(this, kGrabRequest, [this](const QVariant&) { requestUrl2222(); });
    requestUrl2222();
    m_list->attach(m_table, true, true);
}

QString ZTGrabTableViewController::pageUrl(const QString& userId, int page)
{
    // Differs from the task list's query by sending orderStat=0 in place of orderType=1. The page
    // is the number PagedList passes in.
    return RequestUrl::service(QStringLiteral("queryOrder.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("orderStat"), QStringLiteral("0") },
            { QStringLiteral("pageSize"), QString::number(kPageSize) },
            { QStringLiteral("page"), QString::number(page) } });
}

QString ZTGrabTableViewController::grabUrl(const QString& userId, const GrabModel& order)
{
    // orderFlag "04" is the code OrderStatus labels 作业中; the task list's cancellation sends "03"
    // to the same grabOrder.json.
    return RequestUrl::service(QStringLiteral("grabOrder.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("orderId"), order.orderId.text() },
            { QStringLiteral("fmHandoutId"), order.fmHandoutId.text() },
            { QStringLiteral("mileage"), order.mileage.text() }, { QStringLiteral("orderFlag"), QStringLiteral("04") },
            { QStringLiteral("baseMoney"), order.baseMoney.text() },
            { QStringLiteral("buyerUserId"), order.buyerUserId.text() },
            { QStringLiteral("travelMoney"), order.travelMoney.text() } });
}

void ZTGrabTableViewController::requestUrl2222()
{
    m_list->reload();
}

void ZTGrabTableViewController::showNoData(bool shown)
{
    m_noData.setShown(shown);
}

int ZTGrabTableViewController::numberOfRows(TableView*)
{
    return m_list->rowCount();
}

QWidget* ZTGrabTableViewController::cellForRow(TableView* table, int row)
{
    // A reused cell is refilled; a new cell is built only when the table has none to give.
    auto* cell = table->dequeueReusableCell<GrabTableViewCell>(row);
    if (!cell)
        cell = new GrabTableViewCell;
    if (const auto order = m_list->rowAt(row))
        cell->fillData(*order);
    return cell;
}

void ZTGrabTableViewController::pushController(int row)
{
    // The order is taken now: the list may reload while the question is open.
    m_grabModel = m_list->rowAt(row);
    if (!m_grabModel)
        return;
    // The alert's handler gets this copy, so the answer applies to the order that was asked about
    // even if m_grabModel changes in the meantime.
    const GrabModel order = *m_grabModel;
    AlertView::show(this, QStringLiteral("是否确认接受任务，接单后恶意爽约可能会冻结账号！"), QString(), kConfirmTag,
        [this, order](int index) {
            // Only button 1 accepts; button 0, which Escape also presses, does nothing.
            if (index != 1)
                return;
            m_phoneNo = order.linkTel.text();
            requestUrl5555(order);
        });
}

void ZTGrabTableViewController::requestUrl5555(const GrabModel& order)
{
    const QString userId = m_user ? m_user->userId.text() : QString();
    const QString phone = order.linkTel.text();
    // The phone is captured along with the request, so the reply offers the number of the order
    // that was sent.
    Request::get(this, grabUrl(userId, order), kGrabType,
        [this, phone](const QVariant& result) { updateData5555(result, phone); });
}

void ZTGrabTableViewController::updateData5555(const QVariant& result, const QString& phone)
{
    const CodeModel reply = result.value<CodeModel>();
    if (reply.isSuccess()) {
        // With a callable number, button 1 of the result alert dials it; otherwise the alert has a
        // single 确定 button and no handler.
        if (PhoneCall::canCall(phone)) {
            AlertView::show(this, reply.message.text(), QString(), kResultTag, [phone](int index) {
                if (index == 1)
                    callPhone(phone);
            });
        } else {
            // Nothing to call: the answer alone.
            AlertView::show(this, reply.message.text(), QString(), kResultTag, {}, QStringLiteral("确定"), QString());
        }
    } else {
        ReplyToast::showMessage(reply);
    }
    // Posted on success and failure alike. The first reloads this list through the constructor's
    // observer, and the second reloads the task list.
    NotificationCenter::defaultCenter().post(kGrabRequest);
    NotificationCenter::defaultCenter().post(ZTTaskTableViewController::kTaskRequest);
}

void ZTGrabTableViewController::callPhone(const QString& number)
{
    PhoneCall::call(number);
}
