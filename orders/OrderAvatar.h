#pragma once

#include "foundation/model/Field.h"

class QLabel;

// The buyer's avatar on an order row: the picture of `buyerUserId` with the
// code "icon", through the image cache, "zuoyezhong.png" until it arrives.
// A row refilled meanwhile keeps only its newest picture.
namespace OrderAvatar
{

void show(QLabel* imageView, const Field& buyerUserId);

} // namespace OrderAvatar
