/*
 * Probes a path by really opening it, searches a tool's messages for errno texts, and joins folder
 * and reason into one line.
 */
#include "tools/shared/WriteFailure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kavro::tools {

std::optional<std::string> ReasonCannotCreate(const std::string& path)
{
    // Existing content is lost here, so call this before anything worth keeping is written to the
    // path.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::string(std::strerror(errno));
    ::close(fd);
    return std::nullopt;
}

std::optional<std::string> WriteFailureIn(std::string_view messages)
{
    // The first match in this order wins, wherever it stands in the messages.
    for (const int error : {ENOSPC, EFBIG, EDQUOT, EROFS}) {
        const std::string reason = std::strerror(error);
        if (messages.find(reason) != std::string_view::npos)
            return reason;
    }
    return std::nullopt;
}

std::string FolderAndReason(const std::string& path, const std::string& reason)
{
    // "out/a.mp4" gives "out"; "a.mp4" gives an empty parent, hence the ".".
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return (folder.empty() ? std::string(".") : folder.string()) + ": " + reason;
}

}  // namespace kavro::tools
