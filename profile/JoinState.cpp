/*
 * Turns a joining-state reply into the labels, colours and panel choice the joining screen shows,
 * picks the first unmet prerequisite for the join button, and builds the two service URLs.
 * describe() and joinProblem() read the same state fields and keep no state of their own.
 */
#include "profile/JoinState.h"

#include "foundation/net/RequestUrl.h"
#include "foundation/widgets/WidgetStyle.h"

namespace JoinState
{

QColor red()
{
    return QColor::fromRgbF(0.99f, 0.23f, 0.05f);
}

QColor blue()
{
    return QColor::fromRgbF(0.31f, 0.56f, 0.76f);
}

namespace
{
int count(const Field& examCount)
{
    return examCount.text().toInt();
}
} // namespace

Shown describe(const ApplyServiceStateModel& state)
{
    Shown shown;
    // Only serviceStat "0" sets joined; "1", "2" and any other value, empty included, leave the
    // application panel.
    if (state.serviceStat == "0") {
        shown.joined = true;
        shown.status = { QStringLiteral("已加盟"), blue() };
    } else if (state.serviceStat == "1") {
        shown.status = { QStringLiteral("审核退回"), red() };
    } else if (state.serviceStat == "2") {
        shown.status = { QStringLiteral("待审核"), red() };
    } else {
        shown.status = { QStringLiteral("未加盟"), red() };
    }
    // A chkStat outside "0" to "3" leaves realName's text empty, so the label keeps its text.
    if (state.chkStat == "0")
        shown.realName = { QStringLiteral("未认证"), red() };
    else if (state.chkStat == "1")
        shown.realName = { QStringLiteral("审核中"), red() };
    else if (state.chkStat == "2")
        shown.realName = { QStringLiteral("已认证"), blue() };
    else if (state.chkStat == "3")
        shown.realName = { QStringLiteral("未通过"), red() };
    if (state.qualificationStat == "1")
        shown.qualifications = { QStringLiteral("未提交"), WidgetStyle::textGrey() };
    else if (state.qualificationStat == "0")
        shown.qualifications = { QStringLiteral("已提交"), blue() };
    // Order matters: an empty isExam sets "未考试", but a positive examCount then overwrites it with
    // the score. A count that does not parse reads 0.
    if (state.isExam.isEmpty())
        shown.exam = QStringLiteral("未考试");
    if (count(state.examCount) > 0)
        shown.exam = state.score.text();
    return shown;
}

std::optional<QString> joinProblem(const ApplyServiceStateModel& state, bool agreementTicked)
{
    // Checked in this order, and only the first unmet rule is reported; with no real name and no
    // exam, only the real-name toast appears.
    if (state.chkStat == "0")
        return QStringLiteral("您还未提交实名认证");
    // Any qualificationStat but "0", the empty one included, counts as not submitted.
    if (!(state.qualificationStat == "0"))
        return QStringLiteral("您还未提交从业资质");
    if (count(state.examCount) == 0)
        return QStringLiteral("您还未考试");
    // An application under review blocks a new one even when every earlier rule is met.
    if (state.serviceStat == "2")
        return QStringLiteral("亲，您的申请正在认证请耐心等待！");
    if (!agreementTicked)
        return QStringLiteral("请先勾选同意加盟协议");
    return std::nullopt;
}

QString stateUrl(const QString& userId)
{
    return RequestUrl::service(QStringLiteral("queryApplyServiceState.json"), { { QStringLiteral("userId"), userId } });
}

QString joinUrl(const QString& userId)
{
    return RequestUrl::service(QStringLiteral("applyJoin.json"), { { QStringLiteral("userId"), userId } });
}
} // namespace JoinState
