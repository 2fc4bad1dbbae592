#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

class QFileDialog;
class QWidget;

// Picks one photo from the camera or the photo library (a file dialog over
// the parent's window) and hands over its square crop. Everything opens
// without a nested event loop; the picker belongs to its parent widget (its
// screen) and goes as the screen's other pop-ups do: once the screen leaves
// the window, it closes its dialog and hands over nothing. The library
// starts in the user's pictures folder, laid out the same whatever Qt's
// shared file-dialog settings hold.
class PhotoPicker : public QObject
{
    Q_OBJECT
public:
    enum class Source { Camera, PhotoLibrary };
    using Handler = std::function<void(const QImage& edited)>;

    // Null when the source cannot be used (no camera: the user is told), and
    // when the parent screen has left the window already.
    static PhotoPicker* pick(QWidget* parent, Source source, Handler handler);
    ~PhotoPicker() override;

    static bool isCameraAvailable();
    // The centred square of the picture, at most kMaxSide points a side.
    static QImage squareCrop(const QImage& image);
    static constexpr int kMaxSide = 640;

    // The library dialog open now, or null (tests choose a file through it).
    static QFileDialog* openDialog();

    static const QString kNoCameraMessage;
    static const QString kUnreadableMessage;

private:
    PhotoPicker(QWidget* parent, Handler handler);
    void openLibrary(QWidget* parent);
    void openCamera();
    void finish(const QImage& picked);
    // Closes whatever is open without handing anything over.
    void dismiss();

    Handler m_handler;
    QPointer<QFileDialog> m_dialog;
};
