#include "OrderAvatar.h"

#include <PictureAddress.h>

namespace OrderAvatar
{

void show(QLabel* imageView, const Field& buyerUserId)
{
    static const QImage placeholder = PictureAddress::bundleImage(PictureAddress::kRowPlaceholder);
    PictureAddress::showCachedOnLabel(imageView, buyerUserId.text(), PictureAddress::kIcon, placeholder);
}

} // namespace OrderAvatar
