#pragma once

#include "learning/downloads/DownloadRequest.h"
#include "learning/downloads/FileModel.h"

#include <QPointer>
#include <QWidget>

class DownloadViewController;
class FilesDownManage;
class QLabel;
class QProgressBar;
class QPushButton;

// One unfinished download of the download list: name, sizes, progress, the
// state text and a start/pause button; a delete button while editing.
class DownloadCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 70;
    static const QString kStartImage; // "下载管理-开始按钮.png"
    static const QString kPauseImage; // "下载管理-暂停按钮.png"

    DownloadCell(FilesDownManage* manager, QWidget* parent = nullptr);

    // The row holds the download itself; its transfer, which the manager
    // replaces at every pass, is looked up when a button needs it.
    void fill(const FileModelPtr& file);
    void setEditing(bool editing);

    // The start/pause button, then the screen's ReloadDownLoadingTable.
    void operateTask();
    void deleteRquest();

    FileModelPtr fileInfo() const { return m_fileInfo; }
    DownloadRequest* request() const;
    QPointer<DownloadViewController> delegate;

    QLabel* fileName;
    QLabel* fileCurrentSize;
    QLabel* fileSize;
    QLabel* timelable;
    QLabel* sizeinfoLab;
    QLabel* fileTypeLab;
    QLabel* averagebandLab;
    QProgressBar* progress1;
    QPushButton* operateButton;
    QLabel* fileImage;
    QLabel* typeImage;
    QPushButton* deleteButton;

private:
    void setButtonImage(const QString& name);

    FilesDownManage* m_manager;
    FileModelPtr m_fileInfo;
};

// One finished download: name, size, type and time; a delete button while
// editing.
class FinishedCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 60;

    FinishedCell(FilesDownManage* manager, QWidget* parent = nullptr);

    void fill(const FileModelPtr& file);
    void setEditing(bool editing);
    void deleteFile();
    void openFile() { }

    FileModelPtr fileInfo() const { return m_fileInfo; }
    QPointer<DownloadViewController> delegate;

    QLabel* fileName;
    QLabel* fileSize;
    QLabel* fileTypeLab;
    QLabel* timelable;
    QLabel* fileImage;
    QPushButton* deleteButton;

private:
    FilesDownManage* m_manager;
    FileModelPtr m_fileInfo;
};
