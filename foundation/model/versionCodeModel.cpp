/*
 * Describes the version record twice. fieldSpecs reads the versionInfo record and gives message
 * and code no key. kArchive fixes the five keys that encode writes and decode reads, with
 * versionUrl before versionDate, unlike the struct and table order.
 */
#include "foundation/model/versionCodeModel.h"

#include "foundation/model/ArchiveFields.h"

namespace
{
// Written and read in this order; code and message are not kept.
const ArchiveSlot<versionCodeModel> kArchive[] = {
    { "versionId", &versionCodeModel::versionId },
    { "versionCode", &versionCodeModel::versionCode },
    { "versionContent", &versionCodeModel::versionContent },
    { "versionUrl", &versionCodeModel::versionUrl },
    { "versionDate", &versionCodeModel::versionDate },
};
} // namespace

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

KeyedArchive versionCodeModel::encode() const
{
    // No filter is passed here, unlike ZTUser's toArchive, where the filter is what drops members.
    return archiveFields<versionCodeModel>(*this, kArchive);
}

versionCodeModel versionCodeModel::decode(const KeyedArchive& archive)
{
    // message and code have no slot, so a decoded record never gets them from the archive.
    return modelFromArchive<versionCodeModel>(archive, kArchive);
}
