#include "versionCodeModel.h"

#include <KeyedArchive.h>

std::span<const FieldSpec<versionCodeModel>> versionCodeModel::fieldSpecs()
{
    static const FieldSpec<versionCodeModel> specs[] = {
        { "message", nullptr, &versionCodeModel::message },
        { "code", nullptr, &versionCodeModel::code },
        { "versionId", "versionId", &versionCodeModel::versionId },
        { "versionCode", "versionCode", &versionCodeModel::versionCode },
        { "versionContent", "versionContent", &versionCodeModel::versionContent },
        { "versionDate", "versionDate", &versionCodeModel::versionDate },
        { "versionUrl", "versionUrl", &versionCodeModel::versionUrl },
    };
    return specs;
}

versionCodeModel versionCodeModel::fromReply(const QJsonObject& top)
{
    return modelWithEnvelope<versionCodeModel>(top, "versionInfo");
}

KeyedArchive versionCodeModel::encode() const
{
    KeyedArchive archive;
    archive.setValue(QStringLiteral("versionId"), versionId.optional());
    archive.setValue(QStringLiteral("versionCode"), versionCode.optional());
    archive.setValue(QStringLiteral("versionContent"), versionContent.optional());
    archive.setValue(QStringLiteral("versionUrl"), versionUrl.optional());
    archive.setValue(QStringLiteral("versionDate"), versionDate.optional());
    return archive;
}

versionCodeModel versionCodeModel::decode(const KeyedArchive& archive)
{
    versionCodeModel model;
    model.versionId = archive.value(QStringLiteral("versionId"));
    model.versionCode = archive.value(QStringLiteral("versionCode"));
    model.versionContent = archive.value(QStringLiteral("versionContent"));
    model.versionUrl = archive.value(QStringLiteral("versionUrl"));
    model.versionDate = archive.value(QStringLiteral("versionDate"));
    return model;
}
