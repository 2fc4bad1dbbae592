/*
 * Two table cells for the download screens. DownloadCell shows an unfinished task with a progress
 * bar and a start/pause button; FinishedCell shows a stored file. Each cell keeps the FileModelPtr
 * given to fill and the FilesDownManage passed to its constructor. A button first acts through the
 * manager and then calls the delegate, if one is set, so the owning view can refresh. DownloadCell
 * looks up its file's live request through the manager on every action instead of storing it.
 * setEditing shows the delete button in place of the other control. The progress bar is painted
 * from two bundle pictures, and falls back to the stock bar when either picture is missing.
 */
#include "learning/downloads/DownloadCell.h"

#include "foundation/util/StretchableImage.h"
#include "learning/downloads/CommonHelper.h"
#include "learning/downloads/DownloadViewController.h"
#include "learning/downloads/FilesDownManage.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

const QString DownloadCell::kStartImage = QStringLiteral("下载管理-开始按钮.png");
const QString DownloadCell::kPauseImage = QStringLiteral("下载管理-暂停按钮.png");

namespace
{
const QString kTrackImage = QStringLiteral("下载管理进度条背景.png");
const QString kBarImage = QStringLiteral("下载管理进度背景点九.png");

// The bar drawn from its two bundle pictures: the track whole, the filled
// part stretched between its rounded ends, which keep their size.
class PictureProgressBar : public QProgressBar
{
public:
    explicit PictureProgressBar(QWidget* parent)
        : QProgressBar(parent)
        , m_track(imageWithName(kTrackImage))
        , m_bar(imageWithName(kBarImage))
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Without both pictures the stock bar is painted, so a missing bundle picture still shows
        // progress.
        if (m_track.isNull() || m_bar.isNull()) {
            QProgressBar::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        paintStretched(painter, m_track, width());
        const int span = maximum() - minimum();
        // With the range 0 to 1000 and a value of 250, done is 0.25. An empty range draws no fill.
        const qreal done = span > 0 ? std::clamp(qreal(value() - minimum()) / span, 0.0, 1.0) : 0;
        if (done > 0)
            paintStretched(painter, m_bar, std::max<qreal>(width() * done, height()));
    }

private:
    // Ends as wide as half the bar's height, the middle stretched between.
    void paintStretched(QPainter& painter, const QPixmap& picture, qreal length) const
    {
        // Source rectangles are in device pixels, so picture coordinates, which are
        // device-independent, are multiplied by dpr.
        const qreal dpr = picture.devicePixelRatio();
        const QSizeF size = picture.deviceIndependentSize();
        const qreal scale = height() / size.height();
        const qreal end = std::min(size.height() / 2, size.width() / 2);
        // Each shown end is at most half the length, so the two ends never overlap. For example, a
        // 20 by 10 picture on a 6-high bar gives end 5, scale 0.6 and shownEnd 3, leaving a middle
        // of 180 on a 186-long bar.
        const qreal shownEnd = std::min(end * scale, length / 2);
        const auto piece = [&](qreal from, qreal width, qreal to, qreal toWidth) {
            painter.drawPixmap(
                QRectF(to, 0, toWidth, height()), picture, QRectF(from * dpr, 0, width * dpr, size.height() * dpr));
        };
        // The picture is drawn in three pieces: the left end, the middle stretched to the
        // remaining length, and the right end.
        piece(0, end, 0, shownEnd);
        piece(end, size.width() - 2 * end, shownEnd, length - 2 * shownEnd);
        piece(size.width() - end, end, length - shownEnd, shownEnd);
    }

    QPixmap m_track;
    QPixmap m_bar;
};

QLabel* plainLabel(QWidget* parent, const char* name, const QRect& frame, int pixelSize, const char* colour)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text shows file names exactly as written, even when they look like markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return label;
}

QPushButton* deleteButtonFor(QWidget* parent, const char* name, const QRect& frame)
{
    auto* button = new QPushButton(QStringLiteral("删除"), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(frame);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #e05a4f; color: white; border: none; "
                                         "border-radius: 4px; font-size: 13px; }"));
    // The delete button stays hidden until setEditing(true) is called.
    button->hide();
    return button;
}

// The document's type as a small tag until the bundle has type pictures.
void showType(QLabel* typeImage, const QString& type)
{
    // For example, "pdf" shows as "PDF"; longer types are cut to their first four characters.
    typeImage->setText(type.left(4).toUpper());
}

QString sizeText(const Field& size)
{
    return CommonHelper::getFileSizeString(size.text());
}

float sizeValue(const Field& size)
{
    bool ok = false;
    const float v = size.text().trimmed().toFloat(&ok);
    // An unreadable size counts as 0. For the total size, fill then shows the unknown-size text.
    return ok ? v : 0.0f;
}
} // namespace

DownloadCell::DownloadCell(FilesDownManage* manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("DownloadCell"));
    setStyleSheet(QStringLiteral("#DownloadCell { background: white; border-bottom: 1px solid #e5e5e5; }"));
    setFixedHeight(kHeight);
    typeImage = plainLabel(this, "typeImage", QRect(10, 13, 40, 40), 11, "white");
    typeImage->setAlignment(Qt::AlignCenter);
    typeImage->setStyleSheet(QStringLiteral("color: white; background: #4f8fc2; border-radius: 4px;"));
    fileImage = plainLabel(this, "fileImage", QRect(10, 13, 40, 40), 11, "#333333");
    fileImage->hide();
    fileName = plainLabel(this, "fileName", QRect(58, 6, 186, 20), 14, "#333333");
    fileTypeLab = plainLabel(this, "fileTypeLab", QRect(58, 26, 80, 16), 11, "#8f8f8f");
    fileSize = plainLabel(this, "fileSize", QRect(140, 26, 104, 16), 11, "#8f8f8f");
    progress1 = new PictureProgressBar(this);
    progress1->setObjectName(QStringLiteral("progress1"));
    progress1->setGeometry(58, 46, 186, 6);
    // A range of 0 to 1000 lets the bar move in tenths of a percent.
    progress1->setRange(0, 1000);
    progress1->setTextVisible(false);
    fileCurrentSize = plainLabel(this, "fileCurrentSize", QRect(58, 53, 100, 15), 11, "#8f8f8f");
    sizeinfoLab = plainLabel(this, "sizeinfoLab", QRect(160, 53, 84, 15), 11, "#8f8f8f");
    sizeinfoLab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    averagebandLab = plainLabel(this, "averagebandLab", QRect(58, 53, 0, 0), 11, "#8f8f8f");
    averagebandLab->hide();
    timelable = plainLabel(this, "timelable", QRect(0, 0, 0, 0), 11, "#8f8f8f");
    timelable->hide();
    operateButton = new QPushButton(this);
    operateButton->setObjectName(QStringLiteral("operateButton"));
    operateButton->setGeometry(258, 17, 50, 36);
    operateButton->setFlat(true);
    operateButton->setFocusPolicy(Qt::NoFocus);
    operateButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(operateButton, &QPushButton::clicked, this, &DownloadCell::operateTask);
    // The delete button uses the same frame as the start/pause button; setEditing shows only one
    // of them at a time.
    deleteButton = deleteButtonFor(this, "deleteRquest", QRect(258, 17, 50, 36));
    connect(deleteButton, &QPushButton::clicked, this, &DownloadCell::deleteRquest);
}

void DownloadCell::setButtonImage(const QString& name)
{
    // The picture's name is kept as a button property, so the current image can be read back
    // later.
    operateButton->setProperty("imageName", name);
    const QPixmap picture = imageWithName(name);
    operateButton->setIcon(QIcon(picture));
    operateButton->setIconSize(picture.deviceIndependentSize().toSize());
}

DownloadRequest* DownloadCell::request() const
{
    // The lookup runs on each call. The result is null when the cell has no file or the manager
    // returns no request for it.
    return m_fileInfo ? m_manager->requestFor(m_fileInfo) : nullptr;
}

void DownloadCell::fill(const FileModelPtr& file)
{
    m_fileInfo = file;
    // A null file clears every label and resets the bar, so a reused cell shows nothing from its
    // previous file.
    if (!m_fileInfo) {
        for (QLabel* label : { fileName, fileCurrentSize, fileSize, fileTypeLab, timelable, sizeinfoLab })
            label->clear();
        typeImage->clear();
        fileImage->hide();
        progress1->setValue(0);
        return;
    }
    const FileModel& f = *m_fileInfo;
    fileName->setText(f.fileName);
    // An upload counts bytes sent and a download counts bytes received, and both feed the same
    // labels and progress bar.
    const Field& current = f.post ? f.fileUploadSize : f.fileReceivedSize;
    fileCurrentSize->setText(sizeText(current));
    const QString total = sizeText(f.fileSize);
    fileSize->setText(sizeValue(f.fileSize) == 0.0f ? QStringLiteral("未知") : QStringLiteral("大小:%1").arg(total));
    fileTypeLab->setText(QStringLiteral("格式:%1").arg(f.fileType));
    timelable->setText(f.time);
    showType(typeImage, f.fileType);
    if (!f.fileimage.isNull()) {
        fileImage->setPixmap(QPixmap::fromImage(f.fileimage).scaled(40, 40, Qt::KeepAspectRatio));
        fileImage->show();
    } else {
        fileImage->hide();
    }
    // For example, a total of "2048" with "512" received gives 0.25, so the bar is set to 250 and
    // the label reads "25%".
    const float progress = CommonHelper::getProgress(sizeValue(f.fileSize), sizeValue(current));
    progress1->setValue(int(std::clamp(progress, 0.0f, 1.0f) * 1000));
    switch (f.state()) {
    case FileModel::State::Downloading:
        setButtonImage(kPauseImage);
        sizeinfoLab->setText(QString::asprintf("%0.0f", double(progress * 100)) + QLatin1Char('%'));
        break;
    case FileModel::State::Paused:
        setButtonImage(kStartImage);
        sizeinfoLab->setText(QStringLiteral("暂停"));
        break;
    case FileModel::State::Waiting:
        setButtonImage(kStartImage);
        sizeinfoLab->setText(QStringLiteral("等待"));
        break;
    case FileModel::State::Failed:
        setButtonImage(kStartImage);
        sizeinfoLab->setText(QStringLiteral("错误"));
        break;
    }
}

void DownloadCell::setEditing(bool editing)
{
    deleteButton->setVisible(editing);
    operateButton->setVisible(!editing);
}

void DownloadCell::operateTask()
{
    DownloadRequest* const current = request();
    if (!m_fileInfo || !current)
        return;
    // A downloading task is stopped. For any other state the button switches to pause, but only a
    // download, not an upload, is resumed through the manager.
    if (m_fileInfo->state() == FileModel::State::Downloading) {
        setButtonImage(kStartImage);
        m_manager->stopRequest(current);
    } else {
        setButtonImage(kPauseImage);
        if (!m_fileInfo->post)
            m_manager->resumeRequest(current);
    }
    // The delegate is optional. It is called after the manager, so the reloaded table sees the new
    // state.
    if (delegate)
        delegate->ReloadDownLoadingTable();
}

void DownloadCell::deleteRquest()
{
    // With no live request nothing is deleted through the manager, but the delegate is still asked
    // to refresh.
    if (DownloadRequest* current = request())
        m_manager->deleteRequest(current);
    if (delegate)
        delegate->ReloadDownLoadingTable();
}

FinishedCell::FinishedCell(FilesDownManage* manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("FinishedCell"));
    setStyleSheet(QStringLiteral("#FinishedCell { background: white; border-bottom: 1px solid #e5e5e5; }"));
    setFixedHeight(kHeight);
    fileImage = plainLabel(this, "fileImage", QRect(10, 10, 40, 40), 11, "white");
    fileImage->setAlignment(Qt::AlignCenter);
    fileImage->setStyleSheet(QStringLiteral("color: white; background: #6aa84f; border-radius: 4px;"));
    fileName = plainLabel(this, "fileName", QRect(58, 8, 190, 20), 14, "#333333");
    fileTypeLab = plainLabel(this, "fileTypeLab", QRect(58, 32, 70, 16), 11, "#8f8f8f");
    fileSize = plainLabel(this, "fileSize", QRect(130, 32, 70, 16), 11, "#8f8f8f");
    timelable = plainLabel(this, "timelable", QRect(200, 32, 110, 16), 11, "#8f8f8f");
    timelable->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    deleteButton = deleteButtonFor(this, "deleteFile", QRect(258, 12, 50, 36));
    connect(deleteButton, &QPushButton::clicked, this, &FinishedCell::deleteFile);
}

void FinishedCell::fill(const FileModelPtr& file)
{
    m_fileInfo = file;
    if (!file)
        return;
    fileName->setText(file->fileName);
    fileSize->setText(sizeText(file->fileSize));
    fileTypeLab->setText(QStringLiteral("格式:%1").arg(file->fileType));
    timelable->setText(file->time);
    // A thumbnail, when there is one, takes the place of the type tag.
    if (!file->fileimage.isNull())
        fileImage->setPixmap(QPixmap::fromImage(file->fileimage).scaled(40, 40, Qt::KeepAspectRatio));
    else
        showType(fileImage, file->fileType);
}

void FinishedCell::setEditing(bool editing)
{
    deleteButton->setVisible(editing);
    timelable->setVisible(!editing);
}

void FinishedCell::deleteFile()
{
    // A local copy keeps the file alive and identical across both calls, even if the cell is
    // refilled in between.
    const FileModelPtr file = m_fileInfo;
    m_manager->deleteFinishFile(file);
    // The manager deletes the file before the delegate is told, so the delegate updates its list
    // after the file is removed.
    if (delegate)
        delegate->deleteFinishedFile(file);
}
