#include "platform/PhotoPicker.h"

#include "platform/Log.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"

#include <QAction>
#include <QCamera>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageCapture>
#include <QImageReader>
#include <QLayout>
#include <QListView>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

const QString PhotoPicker::kNoCameraMessage = QStringLiteral("此设备没有可用的相机");
const QString PhotoPicker::kUnreadableMessage = QStringLiteral("无法读取这张照片");

namespace
{
QPointer<QFileDialog>& currentDialog()
{
    static QPointer<QFileDialog> dialog;
    return dialog;
}

// Where the library starts: the user's pictures folder, else home.
QString startFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// The width that shows every place of the sidebar whole.
int sidebarWidth(const QListView* sidebar)
{
    int widest = 0;
    const QAbstractItemModel* places = sidebar->model();
    for (int row = 0; places && row < places->rowCount(); ++row)
        widest = std::max(widest, sidebar->sizeHintForIndex(places->index(row, 0)).width());
    return widest + 2 * (sidebar->frameWidth() + sidebar->spacing());
}

// Qt's file dialog takes on, as it is made, what every Qt program leaves in
// the user's shared QtProject.conf: the last folder, the recent places, the
// sidebar's places and width, the view mode and the details' columns. The
// chooser sets each of them itself.
void setOwnState(QFileDialog* dialog)
{
    const QString start = startFolder();
    dialog->setDirectory(start);
    dialog->setHistory({});
    QList<QUrl> places { QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::homePath()) };
    if (QDir(start) != QDir::home())
        places << QUrl::fromLocalFile(start);
    dialog->setSidebarUrls(places);
    // Names only: the details' columns do not fit the narrow window. The
    // buttons that switch views, and the one that makes folders (nothing a
    // photo needs), would widen the dialog past the window and leave the
    // folder box no room for its name.
    dialog->setViewMode(QFileDialog::List);
    for (const QString& name :
        { QStringLiteral("listModeButton"), QStringLiteral("detailModeButton"), QStringLiteral("newFolderButton") }) {
        if (auto* button = dialog->findChild<QWidget*>(name))
            button->hide();
    }
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Every column, in its own order, the names sorted A to Z.
        QHeaderView* header = details->header();
        header->resetDefaultSectionSize();
        header->setMinimumSectionSize(-1);
        header->setStretchLastSection(true);
        for (int column = 0; column < header->count(); ++column) {
            header->moveSection(header->visualIndex(column), column);
            header->showSection(column);
            header->resizeSection(column, header->defaultSectionSize());
        }
        for (QAction* show : header->actions())
            show->setChecked(true);
        header->setSortIndicator(0, Qt::AscendingOrder);
    }
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
        splitter->setHandleWidth(-1);
        splitter->setChildrenCollapsible(false);
    }
    dialog->ensurePolished();
    if (auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar")))
        sidebar->setMinimumWidth(sidebarWidth(sidebar));
}

// Once shown: the sidebar as wide as its places need, the files the rest.
void fitSidebar(QFileDialog* dialog)
{
    auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    if (!splitter || !sidebar || splitter->count() != 2 || splitter->widget(0) != sidebar)
        return;
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int side = std::min(sidebar->minimumWidth(), total);
    splitter->setSizes({ side, total - side });
}
} // namespace

PhotoPicker::PhotoPicker(QWidget* parent, Handler handler)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

PhotoPicker::~PhotoPicker()
{
    // The dialog belongs to the window, which outlives the screen that
    // opened it: with the screen and its picker gone, nothing would take
    // the choice.
    if (m_dialog) {
        m_dialog->disconnect(this);
        m_dialog->close();
    }
}

PhotoPicker* PhotoPicker::pick(QWidget* parent, Source source, Handler handler)
{
    // A choice made now would come back over another screen.
    if (WindowHost::hasLeftWindow(parent))
        return nullptr;
    if (source == Source::Camera && !isCameraAvailable()) {
        ToastCenter::instance().showToast(kNoCameraMessage);
        return nullptr;
    }
    auto* picker = new PhotoPicker(parent, std::move(handler));
    WindowHost::closeWithScreen(picker, parent, [picker] { picker->dismiss(); });
    if (source == Source::Camera)
        picker->openCamera();
    else
        picker->openLibrary(parent);
    return picker;
}

bool PhotoPicker::isCameraAvailable()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

QImage PhotoPicker::squareCrop(const QImage& image)
{
    if (image.isNull())
        return {};
    const int side = std::min(image.width(), image.height());
    QImage square = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    if (side > kMaxSide)
        square = square.scaled(kMaxSide, kMaxSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return square;
}

QFileDialog* PhotoPicker::openDialog()
{
    return currentDialog();
}

void PhotoPicker::openLibrary(QWidget* parent)
{
    // Over the app's window, as high as it and centred on it: a dialog of
    // Qt's own size is twice as wide as the window and ends up beside it.
    QWidget* host = parent ? parent->window() : WindowHost::keyWindow();
    auto* dialog = new QFileDialog(host, QStringLiteral("选择本地照片"));
    dialog->setObjectName(QStringLiteral("photoLibraryDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("照片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
    // The patterns would be cut in the narrow filter box; the name says enough.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    setOwnState(dialog);
    if (host) {
        // Where Qt's dialog needs more width than the window has, it
        // overhangs both sides alike and stays on the screen. Measured once
        // polished and laid out, in the fonts it is drawn with.
        if (QLayout* layout = dialog->layout())
            layout->activate();
        const QSize size = host->size().expandedTo(dialog->minimumSizeHint());
        QRect place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, host->geometry());
        if (const QScreen* screen = host->screen()) {
            const QRect room = screen->availableGeometry();
            place.moveLeft(
                std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
            place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
        }
        dialog->setGeometry(place);
    }
    currentDialog() = dialog;
    m_dialog = dialog;
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            ToastCenter::instance().showToast(kUnreadableMessage);
            deleteLater();
            return;
        }
        finish(image);
    });
    connect(dialog, &QFileDialog::rejected, this, &QObject::deleteLater);
    dialog->open();
    fitSidebar(dialog);
}

void PhotoPicker::openCamera()
{
    auto* session = new QMediaCaptureSession(this);
    auto* camera = new QCamera(this);
    auto* capture = new QImageCapture(this);
    session->setCamera(camera);
    session->setImageCapture(capture);
    connect(capture, &QImageCapture::readyForCaptureChanged, this, [capture](bool ready) {
        if (ready)
            capture->capture();
    });
    connect(capture, &QImageCapture::imageCaptured, this, [this, camera](int, const QImage& image) {
        camera->stop();
        finish(image);
    });
    auto failed = [this, camera] {
        qCWarning(lcApp) << "camera capture failed";
        camera->stop();
        ToastCenter::instance().showToast(kNoCameraMessage);
        deleteLater();
    };
    connect(capture, &QImageCapture::errorOccurred, this, failed);
    connect(camera, &QCamera::errorOccurred, this, failed);
    camera->start();
}

void PhotoPicker::dismiss()
{
    m_handler = nullptr;
    if (m_dialog) {
        m_dialog->disconnect(this);
        m_dialog->close();
    }
    // The camera's objects are the picker's children and stop with it.
    deleteLater();
}

void PhotoPicker::finish(const QImage& picked)
{
    const QImage edited = squareCrop(picked);
    Handler handler = std::move(m_handler);
    deleteLater();
    if (handler)
        handler(edited);
}
