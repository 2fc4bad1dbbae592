#pragma once

#include "foundation/model/MessageModel.h"
#include "foundation/model/ZTUser.h"
#include "frame/MyViewController.h"
#include "platform/TableView.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <optional>

class LoadRetry;
class QAbstractButton;
class StateButton;

// The third tab of the home page: the platform's messages, reloaded whole,
// with ticks and a toolbar to mark them read or unread or delete them. It
// keeps the tab's unread badge ("changeNum") up to date. A list that could
// not be read says so and is read again when its tab is selected again.
class ZTMYNotiTableViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kToolBarHeight = 80;

    explicit ZTMYNotiTableViewController(QWidget* parent = nullptr);
    ~ZTMYNotiTableViewController() override;

    const QList<MessageModel>& messages() const { return m_messages; }
    TableView* tableView() const { return m_table; }
    // The selection toolbar once made (on the window only while shown).
    QWidget* backBarView() const { return m_backBarView; }
    QPushButton* btn() const { return m_btn; }
    // The toolbar button with tag 100 to 103, once the toolbar is made.
    StateButton* toolButton(int tag) const;

    // Messages whose state is "0".
    static int unreadCount(const QList<MessageModel>& messages);
    // The ids of the ticked messages as the state update sends them: "[7,9]".
    static QString tickedIdList(const QList<MessageModel>& messages);

    void requestUrl(const QString& unused = {});
    // The message list's reply (a list of messages).
    void updateData(const QVariant& result);
    void headerRereshing();
    void chooseBtnClick(QAbstractButton* button);
    void longPressClick();
    void addToolBar();
    void removeBackView();
    void btnClick(QAbstractButton* button);
    void selected(QAbstractButton* button);
    void unselected(QAbstractButton* button);
    void deleteCellsWithStat(const QString& stat);

    // TableViewDataSource
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;
    int heightForRow(TableView* table, int row) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void didSelectRow(int row);
    void requestUrl2222(const QString& url);
    void requestUrl5555(const QString& url);
    QString stateUrl(const QString& megState, const QString& list) const;
    void postUnreadCount();
    void setAllRowsSelected(bool selected);
    void reloadTable();

    QList<MessageModel> m_messages;
    std::optional<ZTUser> m_user;
    TableView* m_table;
    LoadRetry* m_retry;
    QPointer<QWidget> m_backBarView;
    QPointer<QPushButton> m_btn;
    // Select-all: every row shown selected until the next reload.
    bool m_rowsSelected = false;
    // Separate observers, so a tap's read update never takes over the
    // observation of a toolbar update with the same URL.
    QObject* m_toolbarUpdates;
    QObject* m_readUpdates;
};
