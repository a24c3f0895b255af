#pragma once
// An advisory lock on a whole file, held by the kernel (an open-file-
// description record lock), so it is refused to every other holder, also in
// this process, and dies with the process that holds it.
#include "platform/ErrorCodes.h"
#include "platform/Result.h"

#include <chrono>
#include <filesystem>

namespace kavro::platform {

class FileLock
{
public:
    enum class Mode { Exclusive, Shared };

    // Opens (creating when missing) and locks the file, trying for up to
    // `wait`. kErrLocked when someone else still holds it, kErrFileIo when the
    // file cannot be opened.
    static Result<FileLock> tryLock(const std::filesystem::path& path, Mode mode,
                                    std::chrono::milliseconds wait = std::chrono::milliseconds(0));

    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Frees the lock and closes the file; a second call does nothing.
    void release();
    bool held() const { return m_fd >= 0; }
    const std::filesystem::path& path() const { return m_path; }
    // The open file (for reading what is locked); -1 when not held.
    int fd() const { return m_fd; }
    // False when the path now names another file than the locked one (it
    // was renamed over or deleted meanwhile).
    bool holdsCurrentFile() const;

private:
    FileLock(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd = -1;
    std::filesystem::path m_path;
};

}  // namespace kavro::platform
