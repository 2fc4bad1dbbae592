/*
 * Builds the JSON records handed to the work-side app and opens them as an encrypted URL under the
 * scheme from AppSettings. The public hand-over functions run the installation check, made with
 * canOpenURL on the scheme cut after its colon, then a record builder, then open. open serialises,
 * encrypts with DES3Util and opens the URL; an empty encryption result stops it with a log
 * warning. Absent sources are left out of records by putPresent or putNonEmpty rather than written
 * as null.
 */
#include "frame/WorkSideHandOver.h"

#include "foundation/model/UsersTool.h"
#include "foundation/util/DES3Util.h"
#include "platform/AlertView.h"
#include "platform/AppSettings.h"
#include "platform/Log.h"
#include "platform/ToastCenter.h"
#include "platform/UrlOpener.h"

#include <QJsonDocument>

namespace
{

// Written whenever the source exists, even as the empty text.
void putPresent(QJsonObject& record, const char* key, const Field& value)
{
    if (value.hasValue())
        record.insert(QLatin1String(key), value.text());
}

// Written only when the source has at least one character.
void putNonEmpty(QJsonObject& record, const char* key, const Field& value)
{
    // Example: a Field holding "" is written by putPresent as "" but skipped here.
    if (!value.isEmpty())
        record.insert(QLatin1String(key), value.text());
}

Field userIdOf(const std::optional<ZTUser>& user)
{
    return user ? user->userId : Field();
}

// "lb.ob.app://" -> "lb.ob.app:", the form the installation check asks about.
QString installCheckUrl()
{
    const QString scheme = AppSettings::instance().workSideScheme;
    const qsizetype colon = scheme.indexOf(QLatin1Char(':'));
    // A scheme without any colon gets one appended, so "abc" becomes "abc:".
    return colon < 0 ? scheme + QLatin1Char(':') : scheme.left(colon + 1);
}

} // namespace

namespace WorkSideHandOver
{

QString orderType(const GrabModel& row)
{
    // Tried in this order: orderType "0" splits on isAlow ("1" gives "1", "0" gives "2"), "1" or
    // "2" give "3", "3" gives "4"; orderType "0" with any other isAlow, or any other orderType,
    // falls through to the last return.
    if (row.isAlow == "1" && row.orderType == "0")
        return QStringLiteral("1");
    if (row.orderType == "0" && row.isAlow == "0")
        return QStringLiteral("2");
    if (row.orderType == "1" || row.orderType == "2")
        return QStringLiteral("3");
    if (row.orderType == "3")
        return QStringLiteral("4");
    return QString(QLatin1String(""));
}

QJsonObject orderRecord(const GrabModel& row, const std::optional<ZTUser>& user)
{
    QJsonObject record;
    record.insert(QStringLiteral("type"), QStringLiteral("1"));
    putPresent(record, "user_id", userIdOf(user));
    putPresent(record, "buyerUserId", row.buyerUserId);
    // order_type is always written, whatever orderType returns.
    record.insert(QStringLiteral("order_type"), orderType(row));
    putNonEmpty(record, "order_code", row.orderNo);
    putPresent(record, "case_state", row.dealStat);
    putPresent(record, "contact_phone", row.linkTel);
    putNonEmpty(record, "accident_date", row.sendTime);
    putNonEmpty(record, "report_no", row.caseNo);
    putNonEmpty(record, "contact_name", row.linkMan);
    putNonEmpty(record, "car_mark", row.carNo);
    putNonEmpty(record, "client", row.orGName);
    putNonEmpty(record, "user_name", row.sellerUserame);
    return record;
}

QJsonObject appealRecord(const OrderNoModel& review, const std::optional<ZTUser>& user)
{
    QJsonObject record;
    record.insert(QStringLiteral("type"), QStringLiteral("3"));
    putPresent(record, "order_code", review.orderNoID);
    putPresent(record, "user_id", userIdOf(user));
    // user_name is the first and last name joined with no separator, written only when the joined
    // text is non-empty; without a user neither id nor name is added.
    if (user)
        putNonEmpty(record, "user_name", Field(user->firstname.text() + user->lastname.text()));
    return record;
}

QJsonObject partsLibraryRecord()
{
    // The parts-library record carries only its type, with no user or order fields.
    return QJsonObject { { QStringLiteral("type"), QStringLiteral("2") } };
}

QString handOverUrl(const QJsonObject& record)
{
    const QString json = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    QString text = DES3Util::encrypt(json);
    if (text.isEmpty())
        return {};
    // Only the encrypted text is changed, after encryption; the scheme prefix is added afterwards
    // and keeps its own slashes.
    text.replace(QLatin1Char('/'), QLatin1Char('&'));
    return AppSettings::instance().workSideScheme + text;
}

bool isInstalled()
{
    return UrlOpener::instance().canOpenURL(installCheckUrl());
}

void showNotInstalledPrompt(QObject* context)
{
    AlertView::show(context, QStringLiteral("提示"), QStringLiteral("您还没有安装ZentrelAPP作业端,请先安装。"),
        kNotInstalledTag, [](int index) {
            // Only index 1 opens the store page; any other button does nothing further.
            if (index == 1)
                UrlOpener::instance().openURL(AppSettings::instance().workSideStorePage);
        });
}

bool open(const QJsonObject& record)
{
    const QString url = handOverUrl(record);
    if (url.isEmpty()) {
        qCWarning(lcApp) << "hand-over record could not be encrypted";
        return false;
    }
    // true once a URL was built; whether openURL actually launched the app is not checked.
    UrlOpener::instance().openURL(url);
    return true;
}

void handOverOrder(QObject* context, const std::optional<GrabModel>& row)
{
    // For orders the installation check runs before the null check, so the prompt shows even when
    // no row was captured; handOverAppeal checks its review first.
    if (!isInstalled()) {
        showNotInstalledPrompt(context);
        return;
    }
    if (!row)
        return;
    // An order without a case number stops with a toast before any record is built.
    if (row->caseNo.isEmpty()) {
        ToastCenter::instance().showToast(QStringLiteral("未生成报案信息"));
        return;
    }
    // The signed-in user is read at this moment, not when the row was captured.
    open(orderRecord(*row, UsersTool::signedInUser()));
}

void handOverAppeal(QObject* context, const std::optional<OrderNoModel>& review)
{
    if (!review)
        return;
    if (!isInstalled()) {
        showNotInstalledPrompt(context);
        return;
    }
    open(appealRecord(*review, UsersTool::signedInUser()));
}

} // namespace WorkSideHandOver
