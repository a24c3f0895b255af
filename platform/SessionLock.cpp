/*
 * Maps a checked name to an exclusive FileLock on "<name>.lock" in the runtime folder and hands
 * that lock over inside the SessionLock.
 */
#include "platform/SessionLock.h"

#include "platform/Files.h"

namespace kavro::platform {
namespace {

bool validName(std::string_view name)
{
    // 100 characters grow to 105 with ".lock".
    if (name.empty() || name.size() > 100 || name == "." || name == "..")
        return false;
    for (char c : name) {
        // No "/" passes, so the joined path stays directly in runtimeDir(): "a/b" fails at its
        // second character.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                        || c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

Result<SessionLock> SessionLock::acquire(std::string_view name, std::chrono::milliseconds wait)
{
    if (!validName(name))
        return Error{kErrInvalidName, "\"" + std::string(name) + "\" is not a valid lock name."};
    const auto file = runtimeDir() / (std::string(name) + ".lock");
    auto lock = FileLock::tryLock(file, FileLock::Mode::Exclusive, wait);
    if (!lock) {
        // Reworded to show the lock's name; other errors keep their own code and text.
        if (lock.error().code == kErrLocked)
            return Error{kErrLocked, "The lock \"" + std::string(name) + "\" is held by another program."};
        return lock.error();
    }
    return SessionLock(std::move(lock.value()));
}

}  // namespace kavro::platform
