#pragma once

#include "foundation/model/Field.h"

class KeyedArchive;

// The chosen notification sound: its bundle file name and its chooser row.
struct MusicModel {
    Field musicName; // "叮当.wav"
    Field index; // "0" to "8"

    KeyedArchive encode() const;
    static MusicModel decode(const KeyedArchive& archive);
    bool operator==(const MusicModel&) const = default;
};
