/*
 * Shows the signed-in user's messages, fetched from queryMymessage.json, and serves as the data
 * source of its table of NotiTableViewCell rows. Tapping a row marks it read, both locally and
 * through modifyMymessageState.json, then posts it as "kPushMessage". Ticking rows or a long press
 * brings up a toolbar on the window with select-all, unread, read and delete buttons. Those
 * actions first change m_messages and the table, then send the new state for the ticked ids. After
 * each such change the unread count goes out as "changeNum". The toolbar is built once and moved
 * on and off the window, so this screen deletes it itself.
 */
#include "messages/ZTMYNotiTableViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/widgets/WidgetStyle.h"
#include "frame/LoadRetry.h"
#include "frame/account_access/ReplyToast.h"
#include "messages/NotiTableViewCell.h"
#include "platform/BundleImage.h"
#include "platform/NotificationCenter.h"
#include "platform/StateButton.h"
#include "platform/ToastCenter.h"

#include <QFile>
#include <QHideEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int kMessagesType = 140;
constexpr int kStateType = 11;
// This tag matches the first entry of kToolItems.
constexpr int kSelectAllTag = 100;
// A tick button's tag is 1000 plus its row, which keeps it apart from the toolbar tags 100 to 103.
// Row 3, for example, gets 1003.
constexpr int kCellTagBase = 1000;

struct ToolItem {
    int tag;
    const char* title;
    const char* normal;
    const char* highlighted;
    const char* glyph; // drawn while the bundle lacks the image
};
// The tags are the cases btnClick handles. The position in this array sets each button's x
// position in addToolBar.
const ToolItem kToolItems[] = {
    { 100, "全选", "o_un_select_all.png", "o_select_all.png", "☑" },
    { 101, "未读", "o_unread.png", "o_unread_hover.png", "✉" },
    { 102, "已读", "o_reda.png", "o_read_hover.png", "✓" },
    { 103, "删除", "o_delete.png", "o_delete_hover.png", "✕" },
};
} // namespace

ZTMYNotiTableViewController::ZTMYNotiTableViewController(QWidget* parent)
    : MyViewController(parent)
    , m_user(UsersTool::signedInUser())
    , m_table(new TableView(this))
    , m_retry(new LoadRetry([this] { requestUrl(); }, [this] { return m_messages.isEmpty(); }, this))
    , m_toolbarUpdates(new QObject(this))
    , m_readUpdates(new QObject(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setRowHeight(0);
    m_table->setDataSource(this);
    m_retry->watch(m_table);
    connect(m_table, &TableView::rowTapped, this, &ZTMYNotiTableViewController::didSelectRow);
    connect(m_table, &TableView::rowLongPressed, this, [this](int) { longPressClick(); });
    connect(
        m_table->addHeader(), &RefreshControl::refreshingStarted, this, &ZTMYNotiTableViewController::headerRereshing);

    auto& center = NotificationCenter::defaultCenter();
    // Other screens can trigger a reload, or close the toolbar, through these two notifications.
    center.addObserver(this, QStringLiteral("kNotiRequest"), [this](const QVariant&) { requestUrl(); });
    center.addObserver(this, QStringLiteral("kNotiRemoveBackView"), [this](const QVariant&) { removeBackView(); });
}

ZTMYNotiTableViewController::~ZTMYNotiTableViewController()
{
    // The toolbar stands on the window, not on this screen.
    delete m_backBarView.data();
}

int ZTMYNotiTableViewController::unreadCount(const QList<MessageModel>& messages)
{
    // Only a state of exactly "0" counts as unread. States "0", "1", "0", for example, give 2.
    return int(std::count_if(messages.begin(), messages.end(), [](const MessageModel& m) { return m.stat == "0"; }));
}

QString ZTMYNotiTableViewController::tickedIdList(const QList<MessageModel>& messages)
{
    QStringList ids;
    for (const MessageModel& m : messages) {
        if (m.selected)
            ids << m.MessageId.text();
    }
    // Ticked ids 12 and 15 give "[12,15]". With nothing ticked the result is "[]".
    return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

void ZTMYNotiTableViewController::requestUrl(const QString& unused)
{
    Q_UNUSED(unused);
    // Without a signed-in user, the request is sent with an empty userId.
    const QString userId = m_user ? m_user->userId.text() : QString();
    const QString url
        = RequestUrl::service(QStringLiteral("queryMymessage.json"), { { QStringLiteral("userId"), userId } });
    // This marks the retry helper as waiting. updateData reports the arrival.
    m_retry->started(url);
    Request::get(this, url, kMessagesType, [this](const QVariant& result) { updateData(result); });
}

void ZTMYNotiTableViewController::updateData(const QVariant& result)
{
    // A refusal or an error page brings no list (no result): the list and
    // the badge stay as they were. A list, even an empty one, replaces them.
    m_retry->arrived();
    if (!result.canConvert<QList<MessageModel>>())
        return;
    m_messages = result.value<QList<MessageModel>>();
    postUnreadCount();
    reloadTable();
}

void ZTMYNotiTableViewController::headerRereshing()
{
    requestUrl();
    // Refreshing ends as soon as the request is sent, not when its reply arrives.
    m_table->headerEndRefreshing();
}

void ZTMYNotiTableViewController::postUnreadCount()
{
    NotificationCenter::defaultCenter().post(QStringLiteral("changeNum"), QString::number(unreadCount(m_messages)));
}

int ZTMYNotiTableViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    return int(m_messages.size());
}

QWidget* ZTMYNotiTableViewController::cellForRow(TableView* table, int row)
{
    // Only a newly made cell connects its tick. A recycled cell keeps its connection, and the tag
    // set below points it at the row it now shows.
    auto* cell = table->dequeueReusableCell<NotiTableViewCell>(row);
    if (!cell) {
        cell = new NotiTableViewCell;
        StateButton* tick = cell->chooseBtn();
        connect(tick, &QPushButton::clicked, this, [this, tick] { chooseBtnClick(tick); });
    }
    const MessageModel& message = m_messages.at(row);
    cell->fillData(message);
    WidgetStyle::setTag(cell->chooseBtn(), kCellTagBase + row);
    cell->chooseBtn()->setSelected(message.selected);
    // The table-wide selection flag applies to every row, including rows that are only now
    // scrolled in.
    cell->setRowSelected(m_rowsSelected);
    return cell;
}

int ZTMYNotiTableViewController::heightForRow(TableView* table, int row)
{
    Q_UNUSED(table);
    return NotiTableViewCell::rowHeight(m_messages.at(row));
}

void ZTMYNotiTableViewController::didSelectRow(int row)
{
    if (row < 0 || row >= m_messages.size())
        return;
    // The state is changed before the reload so the row turns grey. The copy taken after this
    // carries the read state into "kPushMessage".
    m_messages[row].stat = QStringLiteral("1");
    const MessageModel message = m_messages.at(row);
    reloadTable();
    // The single id is bracketed into the same form that tickedIdList builds.
    requestUrl5555(stateUrl(QStringLiteral("1"), QLatin1Char('[') + message.MessageId.text() + QLatin1Char(']')));
    NotificationCenter::defaultCenter().post(QStringLiteral("kPushMessage"), QVariant::fromValue(message));
    removeBackView();
    postUnreadCount();
}

void ZTMYNotiTableViewController::chooseBtnClick(QAbstractButton* button)
{
    auto* tick = qobject_cast<StateButton*>(button);
    const int row = WidgetStyle::tag(button) - kCellTagBase;
    if (!tick || row < 0 || row >= m_messages.size())
        return;
    // The tick is stored in the model, so cellForRow restores it when the row's cell is recycled.
    tick->setSelected(!tick->isSelected());
    m_messages[row].selected = tick->isSelected();
    const bool anyTicked
        = std::any_of(m_messages.begin(), m_messages.end(), [](const MessageModel& m) { return m.selected; });
    // The toolbar stays up while at least one row is ticked and goes away when none are.
    if (anyTicked)
        addToolBar();
    else
        removeBackView();
}

void ZTMYNotiTableViewController::longPressClick()
{
    addToolBar();
}

StateButton* ZTMYNotiTableViewController::toolButton(int tag) const
{
    if (!m_backBarView)
        return nullptr;
    // Only the icon buttons are StateButtons, so the title buttons are never matched.
    for (StateButton* button : m_backBarView->findChildren<StateButton*>()) {
        if (WidgetStyle::tag(button) == tag)
            return button;
    }
    return nullptr;
}

void ZTMYNotiTableViewController::addToolBar()
{
    QWidget* host = window();
    // The bar and its buttons are built on the first call only. Later calls just re-attach it.
    if (!m_backBarView) {
        auto* bar = new QWidget;
        bar->setObjectName(QStringLiteral("backBarView"));
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(QStringLiteral("#backBarView { background: rgb(92, 92, 92); }"));
        for (int i = 0; i < 4; ++i) {
            const ToolItem& item = kToolItems[i];
            auto* button = new StateButton(bar);
            button->setObjectName(QStringLiteral("btnClick"));
            WidgetStyle::setTag(button, item.tag);
            // The buttons sit at x 40, 105, 170 and 235, each 40 wide. The icon is at y 10 and its
            // title at y 40.
            button->setGeometry(40 + 65 * i, 10, 40, 40);
            const QString normal = QString::fromLatin1(item.normal);
            const QString normalPath = BundleImage::path(normal);
            // With the bundle image present, the button shows its normal image and switches to the
            // highlighted one while pressed. Otherwise it shows the item's glyph in white.
            if (!normalPath.isEmpty()) {
                button->setStyleSheet(QStringLiteral("QPushButton { border-image: url(%1); } "
                                                     "QPushButton:pressed { border-image: url(%2); }")
                                          .arg(normalPath, BundleImage::path(QString::fromLatin1(item.highlighted))));
            } else {
                button->setText(QString::fromUtf8(item.glyph));
                button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; "
                                                     "border: none; font-size: 22px; } "
                                                     "QPushButton:pressed { color: #4f8fc2; }"));
            }
            connect(button, &QPushButton::clicked, this, [this, button] { btnClick(button); });
            auto* title = new QPushButton(QString::fromUtf8(item.title), bar);
            title->setFlat(true);
            title->setGeometry(40 + 65 * i, 40, 40, 40);
            title->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 15px; border: none; }"));
            title->setFocusPolicy(Qt::NoFocus);
            // Clicks on a title fall through to the widget beneath it.
            title->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (item.tag == kSelectAllTag) {
                title->setObjectName(QStringLiteral("btn"));
                // The select-all title is kept so that selected and unselected can switch its text
                // between "全选" and "取消".
                m_btn = title;
            }
        }
        m_backBarView = bar;
    }
    // Without a window, the bar is built but not shown.
    if (!host)
        return;
    m_backBarView->setParent(host);
    // The bar is placed each time it is shown, along the bottom of the window's current size and
    // across its full width.
    m_backBarView->setGeometry(0, host->height() - kToolBarHeight, host->width(), kToolBarHeight);
    m_backBarView->raise();
    m_backBarView->show();
}

void ZTMYNotiTableViewController::removeBackView()
{
    if (!m_backBarView)
        return;
    m_backBarView->hide();
    // Unparented, the bar is off the window but still held by the QPointer for the next
    // addToolBar.
    m_backBarView->setParent(nullptr);
}

void ZTMYNotiTableViewController::reloadTable()
{
    // A reload clears the table's row selection.
    m_rowsSelected = false;
    // selected and unselected call setAllRowsSelected after this, since the reload would otherwise
    // clear their flag.
    m_table->reloadData();
}

void ZTMYNotiTableViewController::setAllRowsSelected(bool selected)
{
    // Rows scrolled into view later take it from the flag.
    m_rowsSelected = selected;
    // Only visible cells are updated here. Rows scrolled in later read m_rowsSelected in
    // cellForRow.
    for (int row : m_table->visibleRows()) {
        if (auto* cell = qobject_cast<NotiTableViewCell*>(m_table->visibleCellForRow(row)))
            cell->setRowSelected(selected);
    }
}

void ZTMYNotiTableViewController::selected(QAbstractButton* button)
{
    Q_UNUSED(button);
    for (MessageModel& m : m_messages)
        m.selected = true;
    reloadTable();
    if (m_btn)
        m_btn->setText(QStringLiteral("取消"));
    setAllRowsSelected(true);
}

void ZTMYNotiTableViewController::unselected(QAbstractButton* button)
{
    Q_UNUSED(button);
    for (MessageModel& m : m_messages)
        m.selected = false;
    reloadTable();
    if (m_btn)
        m_btn->setText(QStringLiteral("全选"));
    setAllRowsSelected(false);
    // Clearing every tick also closes the toolbar, as chooseBtnClick does at zero ticks.
    removeBackView();
}

void ZTMYNotiTableViewController::btnClick(QAbstractButton* button)
{
    switch (WidgetStyle::tag(button)) {
    case 100: {
        auto* toggle = qobject_cast<StateButton*>(button);
        if (!toggle)
            return;
        // The select-all button keeps its own toggled state, which picks between ticking and
        // unticking every message.
        toggle->setSelected(!toggle->isSelected());
        if (toggle->isSelected())
            selected(button);
        else
            unselected(button);
        break;
    }
    case 101:
    case 102: {
        // Tag 101 sets the ticked messages to "0" (unread) and tag 102 sets them to "1" (read).
        // The rows stay in the list.
        const QString stat = WidgetStyle::tag(button) == 101 ? QStringLiteral("0") : QStringLiteral("1");
        for (MessageModel& m : m_messages) {
            if (m.selected)
                m.stat = stat;
        }
        reloadTable();
        deleteCellsWithStat(stat);
        break;
    }
    case 103:
        deleteCellsWithStat(QStringLiteral("2"));
        break;
    default:
        break;
    }
}

void ZTMYNotiTableViewController::deleteCellsWithStat(const QString& stat)
{
    // The id list is taken before any removal, so deleted messages are still sent to the server.
    const QString list = tickedIdList(m_messages);
    if (stat == QLatin1String("2"))
        m_messages.removeIf([](const MessageModel& m) { return m.selected; });
    requestUrl2222(stateUrl(stat, list));
    reloadTable();
    postUnreadCount();
}

QString ZTMYNotiTableViewController::stateUrl(const QString& megState, const QString& list) const
{
    const QString userId = m_user ? m_user->userId.text() : QString();
    return RequestUrl::service(QStringLiteral("modifyMymessageState.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("megState"), megState },
            { QStringLiteral("list"), list } });
}

void ZTMYNotiTableViewController::requestUrl2222(const QString& url)
{
    Request::get(m_toolbarUpdates, url, kStateType, [](const QVariant& result) {
        const CodeModel reply = result.value<CodeModel>();
        // On success the server's message is shown as a toast. Any other reply goes to ReplyToast.
        if (reply.isSuccess())
            ToastCenter::instance().showToast(reply.message.text());
        else
            ReplyToast::showMessage(reply);
    });
}

void ZTMYNotiTableViewController::requestUrl5555(const QString& url)
{
    // The reply only ends the observation.
    Request::get(m_readUpdates, url, kStateType, [](const QVariant&) {});
}

void ZTMYNotiTableViewController::hideEvent(QHideEvent* event)
{
    MyViewController::hideEvent(event);
    // A hide caused by the application, rather than by the window system, also takes the toolbar
    // off the window.
    if (!event->spontaneous())
        removeBackView();
}
