#pragma once

#include "foundation/model/GrabModel.h"
#include "foundation/model/OrderNoModel.h"
#include "foundation/model/ZTUser.h"

#include <QJsonObject>
#include <QString>
#include <optional>

class QObject;

// Hands work to the work-side app: an encrypted JSON record behind that
// app's scheme. Type "1" an order, "2" the parts library, "3" the appeal of
// a reviewed order.
namespace WorkSideHandOver
{

constexpr int kNotInstalledTag = 123;

QJsonObject orderRecord(const GrabModel& row, const std::optional<ZTUser>& user);
QJsonObject appealRecord(const OrderNoModel& review, const std::optional<ZTUser>& user);
QJsonObject partsLibraryRecord();
// `order_type` from `isAlow` and `orderType`.
QString orderType(const GrabModel& row);

// Compact JSON, triple-DES, every "/" of the Base64 text turned into "&",
// behind "lb.ob.app://". Empty when the text cannot be encrypted.
QString handOverUrl(const QJsonObject& record);

// Whether the work-side app can be opened ("lb.ob.app:").
bool isInstalled();
// "提示" / "您还没有安装ZentrelAPP作业端,请先安装。", tag 123; "确定" opens the store page.
void showNotInstalledPrompt(QObject* context);
// Builds and opens the URL; false when nothing could be opened.
bool open(const QJsonObject& record);

// A tapped order: the installation check, the case-number check, then the
// record of the signed-in user. `row` is the order captured at the tap.
void handOverOrder(QObject* context, const std::optional<GrabModel>& row);
// The appeal of a reviewed order, after the installation check.
void handOverAppeal(QObject* context, const std::optional<OrderNoModel>& review);

} // namespace WorkSideHandOver
