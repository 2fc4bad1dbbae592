/*
 * Helpers shared by the work-history form and its entry editor. They turn server fields into
 * display and send text, count years of service, build the hand-written JSON record, validate one
 * edited entry, and pack or unpack the map the editor is opened with and posts back. Dates are
 * read only from their first 10 characters as yyyy-MM-dd, so any trailing time part is ignored.
 */
#include "profile/WorkHistory.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>

namespace WorkHistory
{
namespace
{
const QString kFormat = QStringLiteral("yyyy-MM-dd");

QDate readDate(const QString& text)
{
    return QDate::fromString(text.left(10), kFormat);
}

// A JSON string literal, quotes included.
QString jsonString(const QString& text)
{
    // Serialising a one-element array and dropping the surrounding brackets leaves the string with
    // full JSON quoting and escaping. For example, the text a"b comes back as "a\"b", quotes
    // included.
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
} // namespace

QString serverText(const Field& value)
{
    return value == "(null)" ? QString() : value.text();
}

int yearsOf(const QString& startTime, const QString& endTime)
{
    const QDate start = readDate(startTime);
    const QDate end = readDate(endTime);
    if (!start.isValid() || !end.isValid())
        return 0;
    const qint64 days = start.daysTo(end);
    if (days < 0)
        return 0;
    // Example: 2010-01-01 to 2012-06-01 is 882 days; 882 / 365 = 2, plus 1 gives 3. A same-day
    // entry counts as 1.
    return int(days / 365) + 1;
}

int years(const QList<cpeListModel>& history)
{
    int sum = 0;
    for (const cpeListModel& entry : history)
        sum += yearsOf(serverText(entry.startTime), serverText(entry.endTime));
    return sum;
}

QString personExp(const QList<cpeListModel>& history, const QString& userId)
{
    QStringList entries;
    for (const cpeListModel& entry : history) {
        entries << QStringLiteral("{\"userId\":%1,\"startTime\":%2,\"endTime\":%3,\"company\":%4}")
                       .arg(jsonString(userId), jsonString(serverText(entry.startTime)),
                           jsonString(serverText(entry.endTime)), jsonString(serverText(entry.company)));
    }
    // An empty history yields [].
    return QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString dateField(const Field& date)
{
    const QString text = serverText(date);
    return text.size() < 10 ? QString() : text.left(10);
}

QString lineText(const cpeListModel& entry)
{
    // A short date shows as it is rather than as a missing value.
    auto date = [](const Field& d) {
        const QString text = serverText(d);
        return text.left(10);
    };
    return QStringLiteral("%1年到%2年 %3").arg(date(entry.startTime), date(entry.endTime), serverText(entry.company));
}

std::optional<QString> entryProblem(const QString& startTime, const QString& endTime, const QString& company)
{
    if (startTime.isEmpty())
        return QStringLiteral("请输入起始时间");
    if (endTime.isEmpty())
        return QStringLiteral("请输入结束时间");
    const QDate start = readDate(startTime);
    const QDate end = readDate(endTime);
    // An end on the same day as the start fails too, since daysTo must be positive. An unreadable
    // date gives the same toast.
    if (!start.isValid() || !end.isValid() || start.daysTo(end) <= 0)
        return QStringLiteral("起始时间必须小于终止时间");
    if (company.isEmpty())
        return QStringLiteral("请输入公司名称");
    return std::nullopt;
}

QVariantMap editorDic(int tagNum, const QList<cpeListModel>& history, QObject* form)
{
    // tagNum is stored as text; the editor reads it back with toString().toInt().
    return { { QStringLiteral("tagNum"), QString::number(tagNum) },
        { QStringLiteral("array"), QVariant::fromValue(history) },
        { QStringLiteral("form"), QVariant::fromValue(form) } };
}

QList<cpeListModel> historyOf(const QVariantMap& dic)
{
    // A missing key or a value of another type yields an empty list, as QVariant::value returns a
    // default value; formOf likewise yields null.
    return dic.value(QStringLiteral("array")).value<QList<cpeListModel>>();
}

QObject* formOf(const QVariantMap& dic)
{
    return dic.value(QStringLiteral("form")).value<QObject*>();
}
} // namespace WorkHistory
