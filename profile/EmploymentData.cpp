/*
 * Converts the qualification form's data for the server. It maps education names to their
 * one-based codes and back, checks a filled form in a fixed order and returns the first message to
 * show, and builds the load and update request addresses. Region values are read from the form's
 * map by RegionChoice keys, and WorkHistory turns the history into a year count and an experience
 * string.
 */
#include "profile/EmploymentData.h"

#include "foundation/net/RequestUrl.h"
#include "foundation/util/RegularTool.h"
#include "profile/RegionChoice.h"
#include "profile/WorkHistory.h"

namespace EmploymentData
{

const QStringList& educationNames()
{
    // The order defines the codes, index plus one: the first name is code 1 and the eighth is code
    // 8.
    static const QStringList names { QStringLiteral("小学"), QStringLiteral("初中"), QStringLiteral("高中"),
        QStringLiteral("中专"), QStringLiteral("大专"), QStringLiteral("本科"), QStringLiteral("研究生"),
        QStringLiteral("博士") };
    return names;
}

std::optional<QString> educationName(const QString& code)
{
    bool ok = false;
    const int n = code.toInt(&ok);
    // Only plain decimal text passes: "03" parses to 3 but differs from "3", so it gives nullopt,
    // as do "0" and "9".
    if (!ok || code != QString::number(n) || n < 1 || n > educationNames().size())
        return std::nullopt;
    return educationNames().at(n - 1);
}

QString educationCode(const QString& name)
{
    const qsizetype i = educationNames().indexOf(name);
    // A name not in the list, empty included, gives an empty code.
    return i < 0 ? QString() : QString::number(i + 1);
}

std::optional<QString> firstProblem(const Input& input)
{
    // Checks run in this order and only the first failure is reported, so an empty education hides
    // every later problem.
    if (input.education.isEmpty())
        return QStringLiteral("请选择学历");
    if (input.school.isEmpty())
        return QStringLiteral("请输入毕业院校");
    if (input.major.isEmpty())
        return QStringLiteral("请输入专业");
    if (input.history.isEmpty())
        return QStringLiteral("请填写从业经历");
    if (input.areaDic.isEmpty())
        return QStringLiteral("请填写服务区域");
    // The user's own name in either order; an empty referee is no referee.
    if (!input.recommendName.isEmpty()
        && (input.recommendName == input.firstname + input.lastname
            || input.recommendName == input.lastname + input.firstname))
        return QStringLiteral("推荐人姓名不可以是自己的姓名");
    if (!input.recommendMobile.isEmpty() && input.recommendMobile == input.mobile)
        return QStringLiteral("推荐人手机号不可以是自己的手机号");
    // The mobile format is checked only when a referee mobile is given; an empty one passes.
    if (!input.recommendMobile.isEmpty() && !RegularTool::sharedRegularTool().validateMobile(input.recommendMobile))
        return QStringLiteral("请输入正确的手机号");
    return std::nullopt;
}

QString loadUrl(const QString& userId)
{
    return RequestUrl::service(QStringLiteral("queryEmploymentInfo.json"), { { QStringLiteral("userId"), userId } });
}

QString updateUrl(const Input& input)
{
    using namespace RegionChoice;
    auto area = [&input](const QString& key) {
        const QString value = input.areaDic.value(key).toString();
        // The text "(null)" counts as no value and is sent empty, as is a missing key.
        return value == QLatin1String("(null)") ? QString() : value;
    };
    return RequestUrl::service(QStringLiteral("updateEmploymentInfo.json"),
        { { QStringLiteral("userId"), input.userId }, { QStringLiteral("valetNo"), input.valetNo },
            { QStringLiteral("education"), educationCode(input.education) }, { QStringLiteral("school"), input.school },
            { QStringLiteral("major"), input.major }, { QStringLiteral("provCode"), area(kProvCode) },
            { QStringLiteral("cityCode"), area(kCityCode) }, { QStringLiteral("provDesc"), area(kProvName) },
            { QStringLiteral("cityDesc"), area(kCityName) }, { QStringLiteral("areaCode"), area(kAreaCode) },
            { QStringLiteral("areaDesc"), area(kAreaName) },
            { QStringLiteral("years"), QString::number(WorkHistory::years(input.history)) },
            { QStringLiteral("recommendName"), input.recommendName },
            { QStringLiteral("recommendMobile"), input.recommendMobile },
            { QStringLiteral("ztPersonExp"), WorkHistory::personExp(input.history, input.userId) } });
}
} // namespace EmploymentData
