#pragma once

#include "foundation/model/cpeListModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// What the employment-data form checks and sends.
namespace EmploymentData
{
inline constexpr int kLoadType = 50;
inline constexpr int kUpdateType = 58;

// "小学" to "博士", in code order ("1" to "8").
const QStringList& educationNames();
// The name of a code "1" to "8", else nothing.
std::optional<QString> educationName(const QString& code);
// The code of a name, or the empty text.
QString educationCode(const QString& name);

struct Input {
    QString valetNo;
    QString education; // the name shown
    QString school;
    QString major;
    QList<cpeListModel> history;
    QVariantMap areaDic;
    QString recommendName;
    QString recommendMobile;
    // The signed-in user.
    QString userId;
    QString firstname;
    QString lastname;
    QString mobile;
};

// The submission's checks in order; the first failing one's toast.
std::optional<QString> firstProblem(const Input& input);

QString loadUrl(const QString& userId);
QString updateUrl(const Input& input);
} // namespace EmploymentData
