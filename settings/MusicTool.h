#pragma once

#include "settings/MusicModel.h"

#include <optional>

// Keeps the chosen notification sound in "musicCurrentModel.data" in the
// private temporary directory.
class MusicTool
{
public:
    static MusicTool& sharedMusicTool();

    void addMusic(const MusicModel& music);
    // Reads the file on every call; none when missing or unreadable.
    std::optional<MusicModel> getMusic() const;

    const std::optional<MusicModel>& musicModel() const { return m_current; }

    static QString archivePath();

private:
    MusicTool() = default;
    MusicTool(const MusicTool&) = delete;
    MusicTool& operator=(const MusicTool&) = delete;
    std::optional<MusicModel> m_current;
};
