/*
 * Runs the sound chooser list: nine bundle sounds with one mark. viewDidLoad builds the names and
 * their playable ids in row order, then reads the stored choice to find the marked row. cellForRow
 * gives each row a fresh mark button; btnClick moves the mark, and didSelectRow plays a row's
 * sound. save sends the marked file to the server, and updateData stores the choice in MusicTool
 * only when the reply succeeds.
 */
#include "settings/SoundViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/Request.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/BarButtonItem.h"
#include "foundation/widgets/WidgetStyle.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/StateButton.h"
#include "platform/SystemSound.h"
#include "platform/ToastCenter.h"
#include "settings/MusicTool.h"
#include "settings/SettingsRowCell.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QString fileOf(const QString& name)
{
    // Turns a row name into its bundle file: "叮当" becomes "叮当.wav", the form MusicModel stores.
    return name + QStringLiteral(".wav");
}
} // namespace

SoundViewController::SoundViewController(QWidget* parent)
    : MyViewController(parent)
    , m_tableView(new TableView(this))
{
    setObjectName(QStringLiteral("SoundViewController"));
    m_tableView->setObjectName(QStringLiteral("tableView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);

    m_save = barButtonItemWithBg(QStringLiteral("01bg.png"), QStringLiteral("保存"), QSize(56, 30), [this] { save(); });
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setFont(WidgetStyle::systemFont(15));
    navigationItem()->setRightItems({ m_save });
}

const QStringList& SoundViewController::soundNames()
{
    static const QStringList names { QStringLiteral("Zentrel"), QStringLiteral("叮当"), QStringLiteral("叮咚1"),
        QStringLiteral("叮咚2"), QStringLiteral("可爱"), QStringLiteral("轻快1"), QStringLiteral("轻快2"),
        QStringLiteral("轻快3"), QStringLiteral("游戏") };
    return names;
}

int SoundViewController::markedRowFor(const std::optional<MusicModel>& record)
{
    if (!record)
        return 0;
    bool ok = false;
    const int row = record->index.text().trimmed().toInt(&ok);
    // An index of " 3 " gives row 3. "12" is past the nine names and "x" does not parse, so both
    // give row 0.
    return ok && row >= 0 && row < soundNames().size() ? row : 0;
}

QString SoundViewController::setSoundUrl(const QString& userId, const QString& fileName)
{
    return RequestUrl::service(QStringLiteral("setSound.json"),
        { { QStringLiteral("userId"), userId }, { QStringLiteral("sound"), fileName } });
}

QString SoundViewController::loadId(const QString& fileName)
{
    return SystemSound::exists(fileName) ? fileName : QString();
}

void SoundViewController::viewDidLoad()
{
    m_dataArray = soundNames();
    // One id is added per name in the same order, so m_soundIds.value(row) is that row's sound.
    for (const QString& name : m_dataArray)
        m_soundIds.append(loadId(fileOf(name)));
    // Read straight from the file, so a choice saved in an earlier run marks its row.
    m_musicModel = MusicTool::sharedMusicTool().getMusic();
    m_markedRow = markedRowFor(m_musicModel);
    m_tableView->setRowHeight(44);
    m_tableView->setDataSource(this);
    connect(m_tableView, &TableView::rowTapped, this, &SoundViewController::didSelectRow);
    m_tableView->reloadData();
}

int SoundViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    return int(m_dataArray.size());
}

QWidget* SoundViewController::cellForRow(TableView* table, int row)
{
    auto* cell = qobject_cast<SettingsRowCell*>(table->cellForRow(row));
    if (!cell)
        cell = new SettingsRowCell;
    cell->textLabel()->setText(m_dataArray.value(row));
    // A new button is made on each build, and setAccessoryView deletes the old one. If that old
    // button was m_selectedBtn, the guarded pointer goes null.
    auto* button = new StateButton;
    button->setObjectName(QStringLiteral("btnClick"));
    // Tags run from 1000 for row 0 to 1008 for row 8.
    button->setProperty("tag", kMarkTagBase + row);
    button->setFixedSize(30, 30);
    button->setBackgroundImage(QStringLiteral("pot10.png"), QStringLiteral("pot09.png"));
    button->setFallbackMarks(QStringLiteral("○"), QStringLiteral("●"));
    connect(button, &QPushButton::clicked, this, [this, row] { btnClick(row); });
    cell->setAccessoryView(button);
    // Only the button of m_markedRow starts selected, so one row at a time shows the mark.
    if (row == m_markedRow) {
        button->setSelected(true);
        m_selectedBtn = button;
    }
    return cell;
}

StateButton* SoundViewController::markButton(int row)
{
    auto* cell = qobject_cast<SettingsRowCell*>(m_tableView->cellForRow(row));
    return cell ? qobject_cast<StateButton*>(cell->accessoryView()) : nullptr;
}

void SoundViewController::didSelectRow(int row)
{
    if (row < 0 || row >= m_dataArray.size())
        return;
    // A file missing from the bundle plays nothing; the row stays usable.
    if (!m_soundIds.value(row).isEmpty())
        SystemSound::instance().play(m_soundIds.at(row));
}

void SoundViewController::btnClick(int row)
{
    // Re-marking the marked row, or any row out of range, changes nothing.
    if (row == m_markedRow || row < 0 || row >= m_dataArray.size())
        return;
    if (m_selectedBtn)
        m_selectedBtn->setSelected(false);
    m_markedRow = row;
    // Cleared first so it never points at the old row's button when the new row is off screen. In
    // that case the new row's button is marked when cellForRow builds it.
    m_selectedBtn = nullptr;
    if (auto* cell = qobject_cast<SettingsRowCell*>(m_tableView->visibleCellForRow(row))) {
        m_selectedBtn = qobject_cast<StateButton*>(cell->accessoryView());
        if (m_selectedBtn)
            m_selectedBtn->setSelected(true);
    }
}

void SoundViewController::save()
{
    const auto user = UsersTool::signedInUser();
    // Sends the marked row's file, for example "叮咚1.wav" for row 2. With no signed-in user the
    // userId is empty.
    Request::get(this, setSoundUrl(user ? user->userId.text() : QString(), fileOf(m_dataArray.value(m_markedRow))),
        kRequestType, [this](const QVariant& result) { updateData(result); });
}

void SoundViewController::updateData(const QVariant& result)
{
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    // The row marked when the reply arrives.
    MusicTool::sharedMusicTool().addMusic({ fileOf(m_dataArray.value(m_markedRow)), QString::number(m_markedRow) });
    ToastCenter::instance().showToast(QStringLiteral("保存成功"));
}
