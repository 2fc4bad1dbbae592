#pragma once

#include "platform/PhotoPicker.h"
#include "platform/PopupMenu.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QFHttpDownload;
class QWidget;

// What the picture-uploading screens share: the photo source menu, the
// picker, the confirmation and the upload of the picked picture as a photo
// upload record. A screen adds its photo buttons with their picture codes;
// the avatar variant also keeps the uploaded picture on the device.
class PhotoUpload : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAlertTag = 6000;
    static constexpr int kRequestType = 11;
    static const QString kCameraItem; // "拍照"
    static const QString kLibraryItem; // "选择本地照片" and 24 spaces

    explicit PhotoUpload(QWidget* screen);

    // A tap on `button` opens the menu for it; its picture goes up under
    // `picCode`, its file name starts with `prefix`.
    void addButton(QAbstractButton* button, const QString& picCode, const QString& prefix = QString());
    void setAvatar(bool avatar) { m_avatar = avatar; }
    // Asked before the menu opens on a tap; false keeps it closed (the
    // screen says why).
    void setMayPick(std::function<bool()> mayPick) { m_mayPick = std::move(mayPick); }
    // A screen that cannot present the picker itself (a tab) hands the
    // source to whoever can; that one calls presentPicker().
    using Presenter = std::function<void(PhotoPicker::Source source)>;
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    void presentPicker(QWidget* parent, PhotoPicker::Source source);

    const QList<PopupMenuItem>& menuItems() const { return m_menuItems; }
    QImage image() const { return m_image; }
    QAbstractButton* currentButton() const { return m_current; }
    bool isUploading() const { return m_pending; }

    // The steps, in the order the user meets them.
    void showMenu(QAbstractButton* button);
    void pushMenuItem(const PopupMenuItem& item);
    void didFinishPicking(const QImage& edited);
    void upload();

    // The prefix, the user id, the Unix time in seconds and ".jpg".
    static QString fileName(const QString& prefix, const QString& userId, qint64 unixSeconds);
    // The record's five members in their fixed order, as JSON text.
    static QByteArray uploadRecord(const QString& fileName, const QString& userId, const QString& fileContent,
        const QString& type, const QString& fileType = QStringLiteral("jpg"));
    static QString uploadUrl();
    // The avatar's file in the documents folder; none when the name could
    // leave the folder.
    static std::optional<QString> avatarPath(const QString& userId, const QString& fileName);

Q_SIGNALS:
    // A picture was picked (before the confirmation).
    void picked();
    // The avatar variant after a successful upload: the stored file name
    // (the screen's `imageName`).
    void avatarStored(const QString& fileName);
    void uploadFinished(bool success);

private:
    struct Target {
        QPointer<QAbstractButton> button;
        QString code;
        QString prefix;
    };
    const Target* targetFor(const QAbstractButton* button) const;
    void updateImg();
    void stopWaiting();
    void uploadFailed(const QString& url);
    void keepAvatar();

    QPointer<QWidget> m_screen;
    QList<Target> m_targets;
    QList<PopupMenuItem> m_menuItems;
    QPointer<QAbstractButton> m_current;
    QImage m_image;
    bool m_avatar = false;
    Presenter m_presenter;
    std::function<bool()> m_mayPick;

    // The upload in flight: only its own reply is acted on.
    bool m_pending = false;
    QPointer<QFHttpDownload> m_download;
    QString m_sentFileName;
    QString m_sentUserId;
    QString m_sentCode;
    QImage m_sentImage;
    QPointer<QAbstractButton> m_sentButton;
};
