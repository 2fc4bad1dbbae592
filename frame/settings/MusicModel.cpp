/*
 * Round-trips a MusicModel through a KeyedArchive under the keys musicName and index: encode
 * stores each field's optional(), and decode assigns the archived values straight back.
 */
#include "MusicModel.h"

#include <KeyedArchive.h>

KeyedArchive MusicModel::encode() const
{
    KeyedArchive archive;
    archive.setValue(QStringLiteral("musicName"), musicName.optional());
    archive.setValue(QStringLiteral("index"), index.optional());
    return archive;
}

MusicModel MusicModel::decode(const KeyedArchive& archive)
{
    MusicModel model;
    model.musicName = archive.value(QStringLiteral("musicName"));
    model.index = archive.value(QStringLiteral("index"));
    return model;
}
