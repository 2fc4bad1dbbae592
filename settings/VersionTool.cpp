/*
 * Stores one version record in a fixed file under the temporary directory, with an in-memory copy
 * beside it. addVersion writes both, getUser reads only the file and deleteUser removes only the
 * file. So currentVersionModel can still hold a record after the file is gone.
 */
#include "settings/VersionTool.h"

#include "platform/KeyedArchive.h"
#include "platform/Storage.h"

VersionTool& VersionTool::sharedVersionTool()
{
    static VersionTool tool;
    return tool;
}

QString VersionTool::archivePath()
{
    return Storage::temporaryDirectory() + QStringLiteral("/currentVersionModel.data");
}

void VersionTool::addVersion(const versionCodeModel& version)
{
    m_current = version;
    version.encode().writeTo(archivePath());
}

std::optional<versionCodeModel> VersionTool::getUser() const
{
    const auto archive = KeyedArchive::readFrom(archivePath());
    if (!archive)
        return std::nullopt;
    return versionCodeModel::decode(*archive);
}

void VersionTool::deleteUser()
{
    Storage::removeFile(archivePath());
}
