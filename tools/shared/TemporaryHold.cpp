#include "tools/shared/TemporaryHold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/RunTermination.h"

namespace kavro::tools {

namespace {

bool Exists(const std::string& path, int& error)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return true;
    error = errno == ENOENT ? 0 : errno;
    return false;
}

}  // namespace

std::string TemporaryHold::RecordFor(const std::string& name)
{
    const std::filesystem::path path(name);
    return (path.parent_path() / ("." + path.filename().string() + ".hold")).string();
}

TemporaryHold TemporaryHold::Take(const std::string& name, const std::vector<std::string>& names)
{
    TemporaryHold hold;
    const std::string record = RecordFor(name);
    auto refuse = [&](Refusal why, const std::string& refused, const std::string& reason) {
        hold.refusal_ = why;
        hold.refusedName_ = refused;
        hold.reason_ = reason;
        return std::move(hold);
    };
    // A run that ends removes its record before it lets go of it: a lock
    // taken on a record no longer under its name is taken again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int error = 0;
        const bool leftByAnotherRun = Exists(record, error);
        if (error != 0)
            return refuse(Refusal::System, name, std::strerror(error));
        auto lock = platform::FileLock::tryLock(record, platform::FileLock::Mode::Exclusive);
        if (!lock) {
            if (lock.error().code == platform::kErrLocked)
                return refuse(Refusal::InUse, name, "in use by another run");
            // Not made: the system's reason, as the run would have met it.
            const int fd = ::open(record.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const int err = fd < 0 ? errno : EIO;
            if (fd >= 0)
                ::close(fd);
            return refuse(Refusal::System, name, std::strerror(err));
        }
        if (!lock.value().holdsCurrentFile())
            continue;
        // A killed run's record names the files that run wrote under the name
        // (of KavroMux or KavroConv, whichever it was): they go as well. Only
        // names that begin with the name count.
        std::vector<std::string> files = names;
        if (leftByAnotherRun) {
            std::ifstream in(record);
            for (std::string line; std::getline(in, line);)
                if (line.starts_with(name) && line.find('/', name.size()) == std::string::npos &&
                    std::find(files.begin(), files.end(), line) == files.end())
                    files.push_back(line);
        }
        for (const std::string& file : files) {
            int fileError = 0;
            if (!Exists(file, fileError) && fileError == 0)
                continue;
            if (leftByAnotherRun && fileError == 0) {
                // What a killed run left under the name goes with the take-over.
                std::error_code ec;
                std::filesystem::remove(file, ec);
                if (!ec)
                    continue;
                fileError = ec.value();
            }
            if (!leftByAnotherRun)
                ::unlink(record.c_str());
            lock.value().release();
            return refuse(fileError != 0 ? Refusal::System : Refusal::NameExists, file,
                          fileError != 0 ? std::strerror(fileError) : "the name exists: a file of its own");
        }
        std::string list;
        for (const std::string& file : names)
            list += file + "\n";
        const int fd = lock.value().fd();
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, list.data(), list.size(), 0) != static_cast<ssize_t>(list.size())) {
            const int err = errno;
            ::unlink(record.c_str());
            lock.value().release();
            return refuse(Refusal::System, name, std::strerror(err));
        }
        hold.lock_ = std::move(lock.value());
        hold.record_ = record;
        // Removed with the run's other work files when the run is ended by a
        // signal; the lock dies with the process.
        hold.recordFile_ = std::make_unique<platform::WorkFile>(record);
        return hold;
    }
    return refuse(Refusal::InUse, name, "in use by another run");
}

TemporaryHold& TemporaryHold::operator=(TemporaryHold&& other) noexcept
{
    if (this != &other) {
        Release();
        lock_ = std::move(other.lock_);
        record_ = std::move(other.record_);
        recordFile_ = std::move(other.recordFile_);
        refusal_ = other.refusal_;
        refusedName_ = std::move(other.refusedName_);
        reason_ = std::move(other.reason_);
        other.record_.clear();
    }
    return *this;
}

TemporaryHold::~TemporaryHold()
{
    Release();
}

void TemporaryHold::Release()
{
    if (!lock_.held())
        return;
    recordFile_.reset();  // removes the record
    ::unlink(record_.c_str());
    lock_.release();
    record_.clear();
}

}  // namespace kavro::tools
