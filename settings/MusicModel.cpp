/*
 * Maps each MusicModel field to its archive key. encode and decode share the one table, so the
 * keys written are the keys read.
 */
#include "settings/MusicModel.h"

#include "foundation/model/ArchiveFields.h"

namespace
{
const ArchiveSlot<MusicModel> kArchive[] = {
    { "musicName", &MusicModel::musicName },
    { "index", &MusicModel::index },
};
} // namespace

KeyedArchive MusicModel::encode() const
{
    return archiveFields<MusicModel>(*this, kArchive);
}

MusicModel MusicModel::decode(const KeyedArchive& archive)
{
    return modelFromArchive<MusicModel>(archive, kArchive);
}
