/*
 * Keeps unfinished output away from the final name by working under a work name first.
 * PrepareOutputFolder does the groundwork for a file ffmpeg will write, while WriteWholeOutput
 * writes, syncs and renames bytes already in memory. Both clear stale work files beforehand; the
 * first reports a failure itself, the second returns it.
 */
#include "tools/conv/OutputFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "platform/ErrorCodes.h"
#include "platform/RunTermination.h"
#include "tools/conv/ErrorReport.h"
#include "tools/shared/WriteFailure.h"

namespace kavro::conv {

void PrepareOutputFolder(const Settings& settings, const std::string& workPath)
{
    platform::removeStaleWorkFiles(std::filesystem::path(workPath).parent_path());
    if (const auto reason = tools::ReasonCannotCreate(workPath))
        ReportOutputFailure(settings, *reason);
    // The error code overload does not throw, and its result is ignored.
    std::error_code ec;
    std::filesystem::remove(workPath, ec);
}

platform::Result<void> WriteWholeOutput(const std::string& output, std::string_view bytes)
{
    const std::filesystem::path path(output);
    platform::removeStaleWorkFiles(path.parent_path());
    platform::WorkFile work(platform::workNameFor(path));
    const int fd = ::open(work.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return platform::Error{platform::kErrFileIo,
                               "Cannot create \"" + output + "\": " + std::strerror(errno)};
    // One write may take only part of the bytes, so the loop goes on from there; an interrupted
    // call is repeated.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved because close may change errno.
            const int err = errno;
            ::close(fd);
            return platform::Error{platform::kErrFileIo, "Cannot write \"" + output + "\": " + std::strerror(err)};
        }
        done += static_cast<std::size_t>(n);
    }
    // Data must reach the disk before the rename.
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    // Close comes first in the test so that it also runs after a failed sync.
    if (::close(fd) != 0 || !synced)
        return platform::Error{platform::kErrFileIo,
                               "Cannot write \"" + output + "\": " + std::strerror(synced ? errno : syncError)};
    return work.moveTo(path);
}

void ReportOutputFailure(const Settings& settings, const std::string& reason)
{
    ReportError(settings, kErrOutputOpen, tools::FolderAndReason(settings.outputFile, reason));
}

}  // namespace kavro::conv
