/*
 * Lists each LeaningModel field with its name, JSON key and member, for fieldTable to turn into
 * offsets.
 */
#include "foundation/model/LeaningModel.h"

std::span<const FieldSpec<LeaningModel>> LeaningModel::fieldSpecs()
{
    // Leaningid reads the key "id" and every other key equals its field name. Every entry has a
    // key, so all twelve fields are filled from replies.
    static const FieldSpec<LeaningModel> specs[] = {
        { "downloadLevel", "downloadLevel", &LeaningModel::downloadLevel },
        { "fileDesc", "fileDesc", &LeaningModel::fileDesc },
        { "fileName", "fileName", &LeaningModel::fileName },
        { "fileStyle", "fileStyle", &LeaningModel::fileStyle },
        { "fileText", "fileText", &LeaningModel::fileText },
        { "fileType", "fileType", &LeaningModel::fileType },
        { "Leaningid", "id", &LeaningModel::Leaningid },
        { "operId", "operId", &LeaningModel::operId },
        { "serviceId", "serviceId", &LeaningModel::serviceId },
        { "isDownload", "isDownload", &LeaningModel::isDownload },
        { "fileUrl", "fileUrl", &LeaningModel::fileUrl },
        { "fileConn", "fileConn", &LeaningModel::fileConn },
    };
    return specs;
}
