#include "tools/conv/TemporaryNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/RunTermination.h"
#include "tools/conv/ErrorReport.h"

namespace kavro::conv {

namespace {

std::unique_ptr<platform::WorkFile>& Mark()
{
    static std::unique_ptr<platform::WorkFile> mark;
    return mark;
}

constexpr char kNameTaken[] = "the name exists: a file of its own, or another run's with the same -t";

}  // namespace

std::vector<std::string> TemporaryNames(const std::string& prefix)
{
    return {prefix, prefix + kFfmpegTextSuffix, prefix + kStillVideoSuffix, prefix + kPamSuffix,
            prefix + kWorkPamSuffix};
}

void ClaimTemporaryNames(const Settings& settings)
{
    ReleaseTemporaryNames();
    const auto names = TemporaryNames(settings.tmpPrefix);
    const int fd = ::open(names.front().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        ReportError(settings, kErrTempVideoOpen, names.front(), error == EEXIST ? kNameTaken : std::strerror(error));
    }
    ::close(fd);
    Mark() = std::make_unique<platform::WorkFile>(names.front());
    for (auto name = names.begin() + 1; name != names.end(); ++name) {
        struct stat st {};
        const bool exists = ::lstat(name->c_str(), &st) == 0;
        const int error = errno;
        if (exists || error != ENOENT) {
            ReleaseTemporaryNames();
            ReportError(settings, kErrTempVideoOpen, *name, exists ? kNameTaken : std::strerror(error));
        }
    }
}

void ReleaseTemporaryNames()
{
    Mark().reset();
}

}  // namespace kavro::conv
