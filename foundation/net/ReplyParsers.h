#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

// The request-type table: which parser reads the reply of each request type.
// The result is what the request manager stores under the URL: a model, a
// list of models, a keyed record (QVariantMap) or raw bytes. nullopt means the
// type stores nothing.
namespace ReplyParsers
{

bool hasParser(int type);
std::optional<QVariant> parse(int type, const QByteArray& body);

} // namespace ReplyParsers
