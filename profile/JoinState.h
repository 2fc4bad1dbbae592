#pragma once

#include "foundation/model/ApplyServiceStateModel.h"

#include <QColor>
#include <QString>
#include <optional>

// What the joining screen shows for a joining state and what its join
// button answers.
namespace JoinState
{
inline constexpr int kStateType = 30;
inline constexpr int kJoinType = 31;

struct Line {
    QString text; // empty: the label keeps its text
    QColor colour;
};

struct Shown {
    bool joined = false; // the work-side panel instead of the application
    Line status;
    Line realName;
    Line qualifications;
    // The exam label: "未考试", the score, or nothing (keeps its text).
    std::optional<QString> exam;
};

QColor red();
QColor blue();

Shown describe(const ApplyServiceStateModel& state);
// The first unmet prerequisite's toast, or nothing when the application may go.
std::optional<QString> joinProblem(const ApplyServiceStateModel& state, bool agreementTicked);

QString stateUrl(const QString& userId);
QString joinUrl(const QString& userId);
} // namespace JoinState
