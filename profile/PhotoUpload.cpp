/*
 * Runs one photo flow for a screen. A tap on a registered button opens the source menu, and the
 * chosen source goes to the picker, directly or through the presenter. The picked image is shown
 * on the button and confirmed, then upload() posts it as a JSON record through the shared HTTP
 * manager. The reply arrives as a notification named by the upload URL; m_pending and m_download
 * tie it to this upload, and stopWaiting() ends the listening on every path. The m_sent fields
 * keep what was sent, so a later pick cannot change what a success applies.
 */
#include "profile/PhotoUpload.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/PictureAddress.h"
#include "foundation/net/QFHttpDownload.h"
#include "foundation/net/QFHttpManager.h"
#include "foundation/net/RequestUrl.h"
#include "foundation/util/Photo.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/AlertView.h"
#include "platform/ImageLoader.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/Scheduler.h"
#include "platform/Storage.h"
#include "platform/ToastCenter.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>

const QString PhotoUpload::kCameraItem = QStringLiteral("拍照");
const QString PhotoUpload::kLibraryItem = QStringLiteral("选择本地照片") + QString(24, QLatin1Char(' '));

namespace
{

// A JSON string literal, quotes included.
QByteArray jsonString(const QString& text)
{
    // Writing a one-element array and dropping its brackets leaves the escaped string: a"b becomes
    // ["a\"b"], then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}
} // namespace

PhotoUpload::PhotoUpload(QWidget* screen)
    : QObject(screen)
    , m_screen(screen)
{
    // Both items share one action; pushMenuItem tells them apart by title.
    auto act = [this](const PopupMenuItem& item) { pushMenuItem(item); };
    m_menuItems = { { kCameraItem, {}, act }, { kLibraryItem, {}, act } };
}

void PhotoUpload::addButton(QAbstractButton* button, const QString& picCode, const QString& prefix)
{
    m_targets.append({ button, picCode, prefix });
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        // With no mayPick set, every tap opens the menu; with one, only the taps it approves.
        if (!m_mayPick || m_mayPick())
            showMenu(button);
    });
}

const PhotoUpload::Target* PhotoUpload::targetFor(const QAbstractButton* button) const
{
    for (const Target& target : m_targets)
        if (target.button == button)
            return &target;
    return nullptr;
}

void PhotoUpload::showMenu(QAbstractButton* button)
{
    // The tapped button is remembered, so the picked image and the upload go to its target.
    m_current = button;
    QWidget* window = m_screen ? m_screen->window() : nullptr;
    // The menu opens in the screen's top-level window, or with a null window once the screen is
    // gone.
    PopupMenu::showMenuInView(window, QRect(50, 150, 220, 64), m_menuItems);
}

void PhotoUpload::pushMenuItem(const PopupMenuItem& item)
{
    // Any title other than kCameraItem, kLibraryItem included, picks the photo library.
    const auto source = item.title == kCameraItem ? PhotoPicker::Source::Camera : PhotoPicker::Source::PhotoLibrary;
    if (m_presenter)
        m_presenter(source);
    else
        presentPicker(m_screen, source);
}

void PhotoUpload::presentPicker(QWidget* parent, PhotoPicker::Source source)
{
    // The picker may answer after this object is gone; the QPointer check then drops the image.
    QPointer<PhotoUpload> self(this);
    PhotoPicker::pick(parent, source, [self](const QImage& edited) {
        if (self)
            self->didFinishPicking(edited);
    });
}

void PhotoUpload::didFinishPicking(const QImage& edited)
{
    Q_EMIT picked();
    m_image = edited;
    if (m_current)
        ImageLoader::setButtonImage(m_current, edited);
    // The image shows on the button before the confirmation; only button index 1 uploads, and any
    // other answer leaves it shown but unsent.
    AlertView::show(this, QStringLiteral("提示"), QStringLiteral("确定要上传这张照片吗"), kAlertTag, [this](int index) {
        if (index == 1)
            upload();
    });
}

QString PhotoUpload::fileName(const QString& prefix, const QString& userId, qint64 unixSeconds)
{
    // Example: prefix "p", user "42" and 1000 seconds give "p421000.jpg".
    return prefix + userId + QString::number(unixSeconds) + QStringLiteral(".jpg");
}

QByteArray PhotoUpload::uploadRecord(const QString& fileName, const QString& userId, const QString& fileContent,
    const QString& type, const QString& fileType)
{
    // Written by hand: the server expects the members in this order.
    QByteArray out = "{";
    out += "\"fileName\":" + jsonString(fileName) + ',';
    out += "\"userId\":" + jsonString(userId) + ',';
    out += "\"fileContent\":" + jsonString(fileContent) + ',';
    out += "\"type\":" + jsonString(type) + ',';
    out += "\"fileType\":" + jsonString(fileType) + '}';
    return out;
}

QString PhotoUpload::uploadUrl()
{
    return RequestUrl::service(QStringLiteral("upLoadImg.json"));
}

std::optional<QString> PhotoUpload::avatarPath(const QString& userId, const QString& fileName)
{
    if (userId.isEmpty() || userId.contains(QLatin1Char('/')) || userId.contains(QLatin1String("..")))
        return std::nullopt;
    return Storage::childPath(Storage::documentsDirectory(), fileName);
}

void PhotoUpload::upload()
{
    const Target* target = targetFor(m_current);
    // Nothing is sent when the current button has no target or no image has been picked.
    if (!target || m_image.isNull())
        return;
    const QString url = uploadUrl();
    auto& manager = QFHttpManager::sharedManager();
    if (m_pending || manager.hasTask(url)) {
        // One upload at a time: a second one is not sent.
        ToastCenter::instance().showToast(ReplyToast::networkFallback());
        return;
    }
    const auto user = UsersTool::signedInUser();
    const QString userId = user ? user->userId.text() : QString();
    // Whole seconds, truncated toward zero.
    const qint64 seconds = Scheduler::instance().now().toMSecsSinceEpoch() / 1000;
    m_sentFileName = fileName(target->prefix, userId, seconds);
    m_sentUserId = userId;
    m_sentCode = target->code;
    m_sentImage = m_image;
    m_sentButton = m_current;
    // The record's file type is the default "jpg".
    const QByteArray record = uploadRecord(m_sentFileName, userId, Photo::image2String(m_image), target->code);

    // The reply comes as a notification named by the URL; updateImg reads the result from the
    // manager.
    NotificationCenter::defaultCenter().setObserver(this, url, [this](const QVariant&) { updateImg(); });
    m_pending = true;
    manager.addPostTask(url, kRequestType, {}, record);
    m_download = nullptr;
    // The task just queued is looked for among the manager's unfinished downloads for this URL;
    // when several match, the last one found is kept.
    for (QFHttpDownload* download : manager.findChildren<QFHttpDownload*>()) {
        if (download->httpUrl == url && !download->finished)
            m_download = download;
    }
    if (!m_download) {
        // With no matching download, the listening stops at once and nothing more happens.
        stopWaiting();
        return;
    }
    // A reply is announced before its exchange ends; an exchange that ends
    // unannounced has failed. Stop listening then, so a later upload by
    // another screen is never taken for ours.
    connect(m_download, &QFHttpDownload::ended, this, [this] {
        if (m_pending)
            stopWaiting();
    });
}

void PhotoUpload::stopWaiting()
{
    m_pending = false;
    m_download = nullptr;
    NotificationCenter::defaultCenter().removeObserver(this, uploadUrl());
}

void PhotoUpload::updateImg()
{
    // A notification that arrives with no upload pending only removes the observer.
    if (!m_pending) {
        stopWaiting();
        return;
    }
    // Another screen queued the URL while ours is in flight: not our reply.
    if (!m_download || !m_download->finished)
        return;
    const QVariant result = QFHttpManager::sharedManager().objectForKey(uploadUrl());
    stopWaiting();
    const CodeModel reply = result.value<CodeModel>();
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        Q_EMIT uploadFinished(false);
        return;
    }
    // The address now holds a picture: an earlier miss or copy is stale.
    ImageLoader::instance().forget(PictureAddress::url(m_sentUserId, m_sentCode));
    // Only the avatar variant stores the picture and shows it again on the button that was current
    // when it was sent.
    if (m_avatar) {
        keepAvatar();
        if (m_sentButton)
            ImageLoader::setButtonImage(m_sentButton, m_sentImage);
    }
    ToastCenter::instance().showToast(reply.message.text());
    Q_EMIT uploadFinished(true);
}

void PhotoUpload::keepAvatar()
{
    const auto path = avatarPath(m_sentUserId, m_sentFileName);
    if (!path) {
        qCWarning(lcStorage) << "avatar not kept: the user id cannot name a file";
        return;
    }
    auto user = UsersTool::signedInUser();
    // The user id is compared with the one sent, so a switch of users during the upload writes
    // nothing.
    if (!user || !(user->userId == m_sentUserId))
        return; // signed out or another user meanwhile
    user->attName = m_sentFileName;
    // A refresh, so a user who chose not to be remembered stays unwritten.
    UsersTool::sharedUsersTool().refreshUser(*user);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG at quality 50; a failed write is only logged, and avatarStored still goes out.
    m_sentImage.save(&buffer, "JPEG", 50);
    if (!Storage::writeFileAtomically(*path, jpeg))
        qCWarning(lcStorage) << "avatar copy not written";
    Q_EMIT avatarStored(m_sentFileName);
}
