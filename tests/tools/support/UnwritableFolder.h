#pragma once
// Folders the console tools' outputs cannot go into, for their tests: one
// nobody may create a file in, and a write limit that makes every file of
// the process and its children stop growing at a size, as a full disk would.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/teletext/SchreibGrenze.h"

namespace kavro::tools::test {

// A folder in which no file can be created, and the system's reason. Root
// writes into any folder whatever its mode, but nobody creates a file in
// /sys: there it stands for the read-only folder. `reason` stays empty when
// the folder takes a file after all (the test cannot run then).
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::filesystem::path& fresh)
    {
        if (::geteuid() == 0) {
            path_ = "/sys";
        } else {
            std::filesystem::create_directories(fresh);
            std::filesystem::permissions(fresh, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
            path_ = fresh;
            own_ = true;
        }
        const std::string probe = (path_ / "probe.tmp").string();
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            reason_ = std::strerror(errno);
        } else {
            ::close(fd);
            ::unlink(probe.c_str());
        }
    }
    ~UnwritableFolder()
    {
        std::error_code ec;
        if (own_)
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::filesystem::path path_;
    bool own_ = false;
    std::string reason_;
};

// Files of this process and its children grow to `bytes` at most while the
// object lives (the next write fails with "File too large").
using WriteLimit = kavro::teletext::test::SchreibGrenze;

}  // namespace kavro::tools::test
