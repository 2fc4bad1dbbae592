#pragma once

#include "foundation/model/versionCodeModel.h"

#include <optional>

// Keeps the app's own version record in "currentVersionModel.data" in the
// private temporary directory.
class VersionTool
{
public:
    static VersionTool& sharedVersionTool();

    void addVersion(const versionCodeModel& version);
    // Reads the file on every call; none when missing or unreadable.
    std::optional<versionCodeModel> getUser() const;
    void deleteUser();

    const std::optional<versionCodeModel>& currentVersionModel() const { return m_current; }
    void setCurrentVersionModel(const std::optional<versionCodeModel>& version) { m_current = version; }

    static QString archivePath();

private:
    VersionTool() = default;
    VersionTool(const VersionTool&) = delete;
    VersionTool& operator=(const VersionTool&) = delete;
    std::optional<versionCodeModel> m_current;
};
