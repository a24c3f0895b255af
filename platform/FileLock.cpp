/*
 * Takes whole-file locks through fcntl and ties each to an open descriptor: tryLock opens the file
 * and polls for the lock until a deadline, and the returned object owns the descriptor, so moving
 * it hands the lock on and releasing or destroying it closes the file. The lock belongs to the
 * inode and not to the name, so a caller that had to wait can ask holdsCurrentFile whether the
 * path still leads to the locked file.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kavro::platform {
namespace {

constexpr auto kRetryStep = std::chrono::milliseconds(5);

int openForLock(const std::filesystem::path& path, FileLock::Mode mode)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES && mode == FileLock::Mode::Shared)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read lock needs no write access
    return fd;
}

}  // namespace

Result<FileLock> FileLock::tryLock(const std::filesystem::path& path, Mode mode,
                                   std::chrono::milliseconds wait)
{
    const int fd = openForLock(path, mode);
    if (fd < 0) {
        return Error{kErrFileIo,
                     "Cannot open \"" + path.string() + "\" to lock it: " + std::strerror(errno)};
    }
    // The braces also zero l_pid; the kernel refuses an open-file-description lock with EINVAL
    // when it is not 0.
    struct flock fl {};
    fl.l_type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // the whole file, however long it grows

    const auto deadline = std::chrono::steady_clock::now() + wait;
    // The lock is tried before the clock is looked at, so a wait of 0 still makes one attempt.
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return FileLock(fd, path);
        const int err = errno;
        if (err != EAGAIN && err != EACCES && err != EINTR) {
            ::close(fd);
            return Error{kErrFileIo, "Cannot lock \"" + path.string() + "\": " + std::strerror(err)};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return Error{kErrLocked, "\"" + path.string() + "\" is locked by another program."};
        }
        std::this_thread::sleep_for(kRetryStep);
    }
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path))
{
    // Otherwise the moved-from object's destructor would close the descriptor that the new owner
    // now uses.
    other.m_fd = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);  // closing the last descriptor of the description frees its lock
        m_fd = -1;
    }
}

bool FileLock::holdsCurrentFile() const
{
    if (m_fd < 0)
        return false;
    struct stat held {};
    struct stat named {};
    if (::fstat(m_fd, &held) != 0 || ::stat(m_path.c_str(), &named) != 0)
        return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace kavro::platform
