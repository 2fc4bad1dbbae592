#include "orders/OrderAvatar.h"

#include "foundation/net/PictureAddress.h"

namespace OrderAvatar
{

void show(QLabel* imageView, const Field& buyerUserId)
{
    static const QImage placeholder = PictureAddress::bundleImage(PictureAddress::kRowPlaceholder);
    PictureAddress::showCachedOnLabel(imageView, buyerUserId.text(), PictureAddress::kIcon, placeholder);
}

} // namespace OrderAvatar
