#include "ReplyParsers.h"

#include "CodeModel.h"
#include "ZTUser.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace
{

QJsonObject topObject(const QByteArray& body)
{
    // Anything but a JSON object (an HTML error page, an array) reads as an
    // empty object, so every field comes out absent.
    return QJsonDocument::fromJson(body).object();
}

QVariant codeModel(const QByteArray& body)
{
    return QVariant::fromValue(modelFrom<CodeModel>(topObject(body)));
}

QVariant login(const QByteArray& body)
{
    return QVariant::fromValue(ZTUser::fromSignInReply(topObject(body)));
}

using Parser = QVariant (*)(const QByteArray&);

Parser parserFor(int type)
{
    switch (type) {
    case 1:
    case 21:
        return &login;
    case 2:
    case 3:
    case 4:
    case 5:
    case 11:
    case 12:
    case 20:
    case 31:
    case 41:
    case 58:
    case 170:
        return &codeModel;
    default:
        return nullptr;
    }
}

} // namespace

namespace ReplyParsers
{

bool hasParser(int type)
{
    return parserFor(type) != nullptr;
}

std::optional<QVariant> parse(int type, const QByteArray& body)
{
    const Parser parser = parserFor(type);
    if (!parser)
        return std::nullopt;
    return parser(body);
}

} // namespace ReplyParsers
