/*
 * Decides whether a marker may go by trying its lock: a lock that can be taken shows that no other
 * holder is left, and the file is deleted while that lock is held.
 */
#include "common/AbgleichMarke.h"

#include "common/DateiSperre.h"
#include "platform/FileLock.h"

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kavro::common {

MarkeZustand AbgleichMarkeFreimachen(const fs::path& marke)
{
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(marke, ec)))
        return MarkeZustand::Frei;
    // A marker held by this process is answered here, before a second lock is tried on it.
    if (DateiGesperrt(marke))
        return MarkeZustand::Gesperrt;
    auto lock = platform::FileLock::tryLock(marke, platform::FileLock::Mode::Exclusive);
    if (!lock) {
        if (lock.error().code == platform::kErrLocked)
            return MarkeZustand::Gesperrt;
        // Not openable (rights): gone only when it can be deleted.
        return fs::remove(marke, ec) ? MarkeZustand::Frei : MarkeZustand::Gesperrt;
    }
    // Deleted while locked: a run that starts now finds no marker, or locks a new one.
    const bool geloescht = fs::remove(marke, ec) || !fs::exists(fs::symlink_status(marke, ec));
    lock->release();
    return geloescht ? MarkeZustand::Frei : MarkeZustand::Gesperrt;
}

platform::Result<void> AbgleichMarkeHalten(const fs::path& marke)
{
    const int fd = ::open(marke.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return platform::Error{platform::kErrFileIo, "The marker " + marke.string() + " cannot be created."};
    ::close(fd);
    return DateiSperren(marke, true);
}

void AbgleichMarkeLoesen(const fs::path& marke)
{
    // The own hold has to end first: AbgleichMarkeFreimachen would answer Gesperrt for it and
    // leave the file in place.
    if (DateiGesperrt(marke)) {
        (void)DateiSperren(marke, false);
        std::error_code ec;
        fs::remove(marke, ec);
        return;
    }
    (void)AbgleichMarkeFreimachen(marke);
}

}  // namespace kavro::common
