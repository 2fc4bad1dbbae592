#pragma once

#include "foundation/model/CodeModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The request-type table: which parser reads the reply of each request type.
// The result is what the request manager stores under the URL: a model, a
// list of models, a keyed record (QVariantMap) or raw bytes. nullopt means the
// type stores nothing.
namespace ReplyParsers
{

// Whether the type is in the table. Type 600 is, yet stores nothing.
bool hasParser(int type);
std::optional<QVariant> parse(int type, const QByteArray& body);
// The top-level `code` and `message` of any reply, by the same reading rules.
CodeModel envelope(const QByteArray& body);
// Every type in the table, ascending.
QList<int> types();

// Keys of the keyed records.
inline const QString kArray = QStringLiteral("array");
inline const QString kPageCount = QStringLiteral("pageCount");
inline const QString kModel = QStringLiteral("model");
inline const QString kPdPaperModel = QStringLiteral("pdPaperModel");
inline const QString kReviewRank = QStringLiteral("reviewRank");
inline const QString kServiceRank = QStringLiteral("serviceRank");

} // namespace ReplyParsers
