#include "platform/PhotoPicker.h"

#include "platform/Log.h"
#include "platform/ToastCenter.h"
#include "platform/WindowHost.h"

#include <QCamera>
#include <QFileDialog>
#include <QImageCapture>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QScreen>
#include <QStyle>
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
    if (source == Source::Camera && !isCameraAvailable()) {
        ToastCenter::instance().showToast(kNoCameraMessage);
        return nullptr;
    }
    auto* picker = new PhotoPicker(parent, std::move(handler));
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
    // Over the app's window, as large as it and centred on it: a dialog of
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
    // Names only: the details' columns do not fit the narrow window.
    dialog->setViewMode(QFileDialog::List);
    if (host) {
        // Qt's dialog needs a little more width than the window has.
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

void PhotoPicker::finish(const QImage& picked)
{
    const QImage edited = squareCrop(picked);
    Handler handler = std::move(m_handler);
    deleteLater();
    if (handler)
        handler(edited);
}
