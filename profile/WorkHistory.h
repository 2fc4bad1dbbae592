#pragma once

#include "foundation/model/Field.h"
#include "foundation/model/cpeListModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class QObject;

// The work history as the employment-data form and its editor share it.
namespace WorkHistory
{
inline const QString kGetWork = QStringLiteral("kGetWork");
inline constexpr int kFirstTag = 3000;

// A server value as shown and sent: "(null)" and absent are the empty text.
QString serverText(const Field& value);

// Whole years of one entry: whole days from start to end ("yyyy-MM-dd",
// read from the first 10 characters) divided by 365, plus 1. An entry
// whose dates cannot be read or whose end lies before its start counts 0.
int yearsOf(const QString& startTime, const QString& endTime);
int years(const QList<cpeListModel>& history);

// The record sent as `ztPersonExp`: a JSON array written by hand, the four
// members of each entry in their fixed order, no spaces.
QString personExp(const QList<cpeListModel>& history, const QString& userId);

// "%@年到%@年 %@": the first 10 characters of start and end, and the company.
QString lineText(const cpeListModel& entry);
// The first 10 characters of a date, or empty when it is shorter.
QString dateField(const Field& date);

// The editor's checks in order; the first failing one's toast.
std::optional<QString> entryProblem(const QString& startTime, const QString& endTime, const QString& company);

// What the editor is opened with, and what it posts back by "kGetWork".
QVariantMap editorDic(int tagNum, const QList<cpeListModel>& history, QObject* form);
QList<cpeListModel> historyOf(const QVariantMap& dic);
QObject* formOf(const QVariantMap& dic);
} // namespace WorkHistory
