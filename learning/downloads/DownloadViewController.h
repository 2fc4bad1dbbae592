#pragma once

#include "frame/MyViewController.h"
#include "learning/downloads/DownloadDelegate.h"
#include "learning/downloads/FileModel.h"
#include "platform/TableView.h"

#include <QPointer>

class FilesDownManage;
class FlipView;
class QLabel;
class QPushButton;
class StateButton;

// The download manager's screen: the unfinished downloads with progress and
// a start/pause button per row, the finished ones in a second table, a
// clear button and the disk space. No screen of the app opens it.
class DownloadViewController : public MyViewController, public TableViewDataSource, public DownloadDelegate
{
    Q_OBJECT
public:
    static constexpr int kDownloadingTableTag = 101;
    static constexpr int kFinishedTableTag = 102;
    static constexpr int kContainerTag = 103;
    static constexpr int kFlipMs = 1000;

    // The shared manager when none is given.
    explicit DownloadViewController(FilesDownManage* manager = nullptr, QWidget* parent = nullptr);

    FilesDownManage* manager() const { return m_manager; }
    TableView* downloadingTable() const { return m_downloadingTable; }
    TableView* finishedTable() const { return m_finishedTable; }
    bool isShowingFinished() const { return m_showingFinished; }
    bool isEditing() const { return m_editing; }
    // The manager's own lists, never a copy: a pass may replace any request.
    const QList<DownloadRequest*>& downingList() const;
    const QList<FileModelPtr>& finishedList() const;
    // The flip between the two tables while it runs, else null.
    QWidget* flipView() const;

    void goDownloadingView();
    void goFinishedView();
    void showFinished();
    void showDowning();
    void enterEdit();
    void clearlist();
    void clearAction();
    void back();
    void deleteFinishedFile(const FileModelPtr& file);
    void ReloadDownLoadingTable();
    void updateCellOnMainThread(const FileModelPtr& file);

    // DownloadDelegate
    void startDownload(DownloadRequest* request) override;
    void updateCellProgress(DownloadRequest* request) override;
    void finishedDownload(DownloadRequest* request) override;
    void allowNextRequest() override { }

    // TableViewDataSource
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

    void viewWillAppear() override;

protected:
    void viewDidLoad() override;
    void hideEvent(QHideEvent* event) override;

private:
    void startFlipAnimation(bool toFinished);
    void makeCustomRightBarButItem(const QString& title, void (DownloadViewController::*action)());
    void reloadTables();
    void updateNoLoadsInfo();

    FilesDownManage* m_manager;
    QWidget* m_container = nullptr;
    TableView* m_downloadingTable = nullptr;
    TableView* m_finishedTable = nullptr;
    StateButton* m_downloadingViewBtn = nullptr;
    StateButton* m_finieshedViewBtn = nullptr;
    StateButton* m_editbtn = nullptr;
    QPushButton* m_clearBtn = nullptr;
    QPushButton* m_backBtn = nullptr;
    QLabel* m_bandwithLab = nullptr;
    QLabel* m_noLoadsInfo = nullptr;
    QLabel* m_diskInfoLab = nullptr;
    QPointer<FlipView> m_flip;
    bool m_showingFinished = false;
    bool m_editing = false;
};
