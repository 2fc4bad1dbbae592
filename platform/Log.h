#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace Log
{
// A URL for the log: everything from the "?" on is left out, since queries
// carry password digests and encrypted passwords.
QString withoutQuery(const QString& url);
} // namespace Log
