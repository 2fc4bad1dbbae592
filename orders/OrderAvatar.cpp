#include "orders/OrderAvatar.h"

#include "foundation/net/PictureAddress.h"
#include "platform/BundleImage.h"
#include "platform/ImageLoader.h"

#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace
{
const char* const kAvatarUrl = "orderAvatarUrl";

// One placeholder pixmap per view size, shared by every row: rows are
// refilled as they scroll into view, and a conversion or a scaled copy per
// row would cost a frame and 47 KB each.
QPixmap placeholder(const QSize& size)
{
    static QHash<quint64, QPixmap> pixmaps;
    const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
    auto it = pixmaps.constFind(key);
    if (it == pixmaps.constEnd()) {
        const QImage image = BundleImage::image(PictureAddress::kRowPlaceholder);
        QPixmap pixmap;
        if (!image.isNull())
            pixmap = QPixmap::fromImage(
                size.isEmpty() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        it = pixmaps.insert(key, pixmap);
    }
    return *it;
}
} // namespace

namespace OrderAvatar
{

void show(QLabel* imageView, const Field& buyerUserId)
{
    const QString url = PictureAddress::url(buyerUserId.text(), PictureAddress::kIcon);
    // The same buyer again (a refill in place): the picture, or the request for it, stands.
    if (imageView->property(kAvatarUrl).toString() == url && !imageView->pixmap().isNull())
        return;
    imageView->setProperty(kAvatarUrl, url);
    ImageLoader::setLabelImage(imageView, QImage());
    imageView->setScaledContents(false);
    imageView->setPixmap(placeholder(imageView->size()));
    // One request per address, however many rows show it meanwhile: a view
    // refilled while scrolling does not queue a waiter per row.
    static QHash<QString, QList<QPointer<QLabel>>> waiting;
    const auto it = waiting.find(url);
    if (it != waiting.end()) {
        if (!it->contains(imageView))
            it->append(imageView);
        return;
    }
    waiting.insert(url, { imageView });
    ImageLoader::instance().load(url, nullptr, [url](const QImage& image) {
        const QList<QPointer<QLabel>> views = waiting.take(url);
        for (const QPointer<QLabel>& view : views) {
            // Only the latest buyer shown on a view may replace its picture.
            if (view && !image.isNull() && view->property(kAvatarUrl).toString() == url)
                ImageLoader::setLabelImage(view, image);
        }
    });
}

} // namespace OrderAvatar
