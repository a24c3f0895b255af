#pragma once
// A process named so that a later reader can tell whether that very process
// still runs: its id together with the kernel's record of its start (an id
// the kernel hands out again belongs to a process with another start).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::platform {

struct ProcessIdentity
{
    int pid = 0;
    std::uint64_t start = 0;  // clock ticks after the boot, as the kernel keeps it
};

// This process.
std::optional<ProcessIdentity> ownProcessIdentity();

// True while that process runs; false once it has ended (also while it waits
// to be reaped) or when its id now names another process.
bool processIdentityRunning(const ProcessIdentity& process);

// "<pid> <start>" and back; nothing for a text that names no process.
std::string processIdentityText(const ProcessIdentity& process);
std::optional<ProcessIdentity> parseProcessIdentity(std::string_view text);

}  // namespace kavro::platform
