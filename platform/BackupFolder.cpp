/*
 * Looks for the backup folder without regard to case and, when no such directory is there, hands
 * back the default path without creating it.
 */
#include "platform/BackupFolder.h"

#include "platform/Files.h"

namespace kavro::platform {

std::filesystem::path SicherungsOrdnerIn(const std::filesystem::path& programmOrdner)
{
    constexpr const char* kName = "ztSave";
    std::error_code ec;
    if (auto vorhanden = findNoCase(programmOrdner, kName); vorhanden && std::filesystem::is_directory(*vorhanden, ec))
        return *vorhanden;
    return programmOrdner / kName;
}

}  // namespace kavro::platform
