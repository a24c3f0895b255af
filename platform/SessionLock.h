#pragma once
// The named device-session lock: one holder per name among all programs of
// the user on this computer (KavroPlan and KavroSync use the same name, so
// they never talk to a device at the same time). It is a lock file
// "<name>.lock" in the runtime folder held with a kernel lock, so it is
// freed when its holder ends, also by a crash. A second acquire of the same
// name is refused, also within one process.
#include "platform/ErrorCodes.h"
#include "platform/FileLock.h"
#include "platform/Result.h"

#include <chrono>
#include <string_view>

namespace kavro::platform {

class SessionLock
{
public:
    // The lock name of the device session.
    static constexpr std::string_view kDeviceSession = "cdObdca";

    // Takes the lock, trying for up to `wait`. kErrLocked when another holder
    // keeps it (the session reports "busy"), kErrFileIo when the lock file
    // cannot be made (the session reports "not created"), kErrInvalidName
    // for a name that is not letters, digits, "-", "_" or ".".
    static Result<SessionLock> acquire(std::string_view name,
                                       std::chrono::milliseconds wait = std::chrono::milliseconds(200));

    SessionLock() = default;
    SessionLock(SessionLock&&) noexcept = default;
    SessionLock& operator=(SessionLock&&) noexcept = default;

    // Gives the lock back; further calls do nothing.
    void release() { m_lock.release(); }
    bool held() const { return m_lock.held(); }

private:
    explicit SessionLock(FileLock lock) : m_lock(std::move(lock)) {}
    FileLock m_lock;
};

}  // namespace kavro::platform
