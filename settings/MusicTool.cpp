/*
 * Keeps the chosen sound both in memory and in a file. addMusic updates both, but getMusic reads
 * only the file. After a restart it finds an earlier choice, while musicModel stays empty until
 * addMusic runs.
 */
#include "settings/MusicTool.h"

#include "platform/KeyedArchive.h"
#include "platform/Storage.h"

MusicTool& MusicTool::sharedMusicTool()
{
    static MusicTool tool;
    return tool;
}

QString MusicTool::archivePath()
{
    return Storage::temporaryDirectory() + QStringLiteral("/musicCurrentModel.data");
}

void MusicTool::addMusic(const MusicModel& music)
{
    m_current = music;
    music.encode().writeTo(archivePath());
}

std::optional<MusicModel> MusicTool::getMusic() const
{
    const auto archive = KeyedArchive::readFrom(archivePath());
    if (!archive)
        return std::nullopt;
    return MusicModel::decode(*archive);
}
