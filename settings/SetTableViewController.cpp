/*
 * Runs the settings list: seven titled rows, and each tap is routed by row index to a pushed
 * screen, an alert or a request. The controller is its own table data source. cellForRow refills
 * or makes a SettingsRowCell; the busy row gets a StateButton whose taps go through the
 * BusySwitch, and every other row gets a chevron. The version row fetches the server's record,
 * compares it with the stored one and offers the store page only when the server's is newer.
 * Sign-out and the parts library both ask first and act only on alert button index 1.
 */
#include "settings/SetTableViewController.h"

#include "foundation/model/UsersTool.h"
#include "foundation/model/versionCodeModel.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "frame/BusySwitch.h"
#include "frame/RootSwitch.h"
#include "frame/VersionCompare.h"
#include "frame/WorkSideHandOver.h"
#include "frame/account_access/MotificatioPwdViewController.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/StateButton.h"
#include "platform/ToastCenter.h"
#include "platform/UrlOpener.h"
#include "settings/IdreaViewController.h"
#include "settings/SettingsRowCell.h"
#include "settings/SignOut.h"
#include "settings/SoundViewController.h"
#include "settings/VersionTool.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{
const QString kAlertTitle = QStringLiteral("提示");
}

SetTableViewController::SetTableViewController(QWidget* parent)
    : MyViewController(parent)
    , m_tableView(new TableView(this))
    , m_busy(new BusySwitch(BusySwitch::Place::SettingsRow, this))
{
    setObjectName(QStringLiteral("SetTableViewController"));
    m_tableView->setObjectName(QStringLiteral("tableView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
}

void SetTableViewController::viewDidLoad()
{
    // The order must match the Row enum, because table row indexes are compared with Feedback,
    // Busy, Version and the rest. There are seven titles for RowCount 7.
    m_data = { QStringLiteral("意见反馈"), QStringLiteral("置忙"), QStringLiteral("密码修改"),
        QStringLiteral("下载专区"), QStringLiteral("抢单提示音"), QStringLiteral("版本更新"), QStringLiteral("登出") };
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setDataSource(this);
    // Taps reach didSelectRow as a plain row index.
    connect(m_tableView, &TableView::rowTapped, this, &SetTableViewController::didSelectRow);
    m_tableView->reloadData();
}

void SetTableViewController::viewWillAppear()
{
    // Rows 1 and 5 follow the current user and version record.
    if (isViewLoaded())
        m_tableView->reloadData();
}

QString SetTableViewController::idBusy() const
{
    return m_busy->idBusy();
}

int SetTableViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    return int(m_data.size());
}

QWidget* SetTableViewController::cellForRow(TableView* table, int row)
{
    // A cell the table already holds for this row is refilled; otherwise a new one is made.
    auto* cell = qobject_cast<SettingsRowCell*>(table->cellForRow(row));
    if (!cell)
        cell = new SettingsRowCell;
    QString title = m_data.value(row);
    if (row == Version) {
        const auto version = VersionTool::sharedVersionTool().getUser();
        // With a stored version "2.0" the row reads "版本更新(2.0)"; with no record the parentheses
        // stay empty.
        title = QStringLiteral("%1(%2)").arg(title, version ? version->versionCode.text() : QString());
    }
    cell->textLabel()->setText(title);
    if (row == Busy) {
        // A new switch is made each time the row is built. setAccessoryView deletes the one
        // before, and m_stateBtn is repointed to this one.
        auto* button = new StateButton;
        button->setObjectName(QStringLiteral("stateBtn"));
        button->setFixedSize(60, 30);
        button->setBackgroundImage(QStringLiteral("pot101.png"), QStringLiteral("pot100.png"));
        button->setFallbackMarks(QStringLiteral("空闲"), QStringLiteral("置忙"));
        const auto user = UsersTool::signedInUser();
        // The switch is selected only when the stored idBusy, trimmed, parses to 1. " 1" selects
        // it; "0", text that does not parse, or no signed-in user leaves it off.
        button->setSelected(user && user->idBusy.text().trimmed().toInt() == 1);
        connect(button, &QPushButton::clicked, this, &SetTableViewController::btnClick);
        cell->setAccessoryView(button);
        m_stateBtn = button;
    } else {
        cell->setAccessoryView(SettingsRowCell::disclosureIndicator());
    }
    return cell;
}

void SetTableViewController::btnClick()
{
    // The current button is passed on every tap, because a rebuilt row holds a different button
    // from the one the BusySwitch last saw.
    m_busy->setButton(m_stateBtn);
    m_busy->tap();
}

void SetTableViewController::didSelectRow(int row)
{
    switch (row) {
    case Feedback: {
        auto* screen = new IdreaViewController;
        screen->setTitleStr(QStringLiteral("意见反馈"));
        push(screen);
        break;
    }
    case Password: {
        auto* screen = new MotificatioPwdViewController;
        screen->setTitleStr(QStringLiteral("密码修改"));
        push(screen);
        break;
    }
    case PartsLibrary:
        offerPartsLibrary();
        break;
    case Sound: {
        auto* screen = new SoundViewController;
        screen->setTitleStr(QStringLiteral("抢单提示音"));
        push(screen);
        break;
    }
    case Version:
        requestUrlgetVersion();
        break;
    case SignOutRow:
        confirmSignOut();
        break;
    default: // the busy row acts only through its switch
        break;
    }
}

void SetTableViewController::offerPartsLibrary()
{
    // Without the work-side app only the prompt shows, and no alert is raised.
    if (!WorkSideHandOver::isInstalled()) {
        WorkSideHandOver::showNotInstalledPrompt(this);
        return;
    }
    AlertView::show(
        this, kAlertTitle, QStringLiteral("您是否要下载车险作业配件库吗？"), kPartsLibraryTag, [](int index) {
            if (index == 1)
                WorkSideHandOver::open(WorkSideHandOver::partsLibraryRecord());
        });
}

void SetTableViewController::requestUrlgetVersion()
{
    const QString url = RequestUrl::service(
        QStringLiteral("getVersionInfo.json"), { { QStringLiteral("type"), QStringLiteral("ios") } });
    Request::get(this, url, kVersionType, [this](const QVariant& result) { updateDataApplyJoin(result); });
}

void SetTableViewController::updateDataApplyJoin(const QVariant& result)
{
    // A reply of any other type is dropped without a toast.
    if (result.metaType() != QMetaType::fromType<versionCodeModel>())
        return;
    const versionCodeModel reply = result.value<versionCodeModel>();
    if (!(reply.code == "success")) {
        // An empty server message falls back to ReplyToast's network text.
        ToastCenter::instance().showToast(
            reply.message.isEmpty() ? ReplyToast::networkFallback() : reply.message.text());
        return;
    }
    const auto stored = VersionTool::sharedVersionTool().getUser();
    // The server's version is compared with the stored record, or with an empty string when none
    // is stored. Only a newer one opens the download alert.
    if (!VersionCompare::isNewer(reply.versionCode.text(), stored ? stored->versionCode.text() : QString())) {
        ToastCenter::instance().showToast(QStringLiteral("已经是最新版本"));
        return;
    }
    AlertView::show(this, QStringLiteral("有新的版本，是否下载？"), QString(), kVersionAlertTag, [](int index) {
        if (index == 1)
            UrlOpener::instance().openURL(AppSettings::instance().appStorePage);
    });
}

void SetTableViewController::confirmSignOut()
{
    AlertView::show(this, kAlertTitle, QStringLiteral("确认登出？"), kSignOutTag, [](int index) {
        if (index == 1)
            SignOut::instance().signOut();
    });
}

void SetTableViewController::changeStatus()
{
    // Shows the root in the signed-out state at once, with no alert and no server report.
    RootSwitch::showStoryboardWithLogonState(false);
}
