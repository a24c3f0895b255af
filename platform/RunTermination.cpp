#include "platform/RunTermination.h"

#include "platform/ErrorCodes.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits.h>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kavro::platform {
namespace {

// The work files of the run, read by the signal handler: fixed slots, a
// path is only looked at once its slot is armed.
constexpr int kSlots = 32;
enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };
struct Slot
{
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
Slot g_slots[kSlots];

int claim(const fs::path& path)
{
    const std::string& text = path.native();
    if (text.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (g_slots[i].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(g_slots[i].path, text.c_str(), text.size() + 1);
            g_slots[i].state.store(kArmed);
            return i;
        }
    }
    return -1;
}

void release(int slot)
{
    if (slot >= 0)
        g_slots[slot].state.store(kFree);
}

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onTermination(int sig)
{
    const int savedErrno = errno;
    endRunningChildren();
    for (Slot& s : g_slots) {
        if (s.state.load() == kArmed)
            ::unlink(s.path);
    }
    // The exit handlers that would remove the work folder do not run.
    removePrivateWorkDirsNow();
    // Ends by the same signal once the handler returns (it is blocked until then).
    ::signal(sig, SIG_DFL);
    ::kill(::getpid(), sig);
    errno = savedErrno;
}

}  // namespace

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndingSignals)
        sigaddset(&set, sig);
    return set;
}

void holdTerminationRequests()
{
    const sigset_t set = terminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void takeOverTerminationRequests()
{
    const sigset_t set = terminationSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void endRunOnTermination()
{
    struct sigaction action {};
    action.sa_handler = onTermination;
    action.sa_mask = terminationSignals();
    for (int sig : kEndingSignals)
        ::sigaction(sig, &action, nullptr);
    // A request its starter held (or that came before) is taken in now.
    takeOverTerminationRequests();
}

fs::path workNameFor(const fs::path& output)
{
    const std::string name = "." + output.stem().string() + "~" + std::to_string(::getpid()) + "~part" +
                             output.extension().string();
    return output.parent_path() / name;
}

namespace {

// The process id in a work name ("." + stem + "~" + pid + "~part" + extension),
// or 0 for any other name.
pid_t workNamePid(const std::string& name)
{
    if (name.size() < 2 || name[0] != '.')
        return 0;
    const auto part = name.rfind("~part");
    if (part == std::string::npos)
        return 0;
    const std::string rest = name.substr(part + 5);
    if (!rest.empty() && (rest[0] != '.' || rest.find('~') != std::string::npos))
        return 0;
    const auto tilde = name.rfind('~', part - 1);
    if (tilde == std::string::npos || tilde == 0 || tilde + 1 == part || part - tilde > 10)
        return 0;
    long pid = 0;
    for (std::size_t i = tilde + 1; i < part; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return static_cast<pid_t>(pid);
}

// A process of that id runs (also one this user may not signal).
bool processRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

void removeStaleWorkFiles(const fs::path& folder)
{
    std::error_code ec;
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = workNamePid(it->path().filename().string());
        if (pid <= 0 || pid == ::getpid() || processRuns(pid))
            continue;
        std::error_code gone;
        if (it->is_regular_file(gone))
            fs::remove(it->path(), gone);
    }
}

WorkFile::WorkFile(fs::path path) : m_path(std::move(path)), m_slot(m_path.empty() ? -1 : claim(m_path)) {}

WorkFile::~WorkFile()
{
    if (m_path.empty())
        return;
    std::error_code ec;
    fs::remove(m_path, ec);
    release(m_slot);
}

Result<void> WorkFile::moveTo(const fs::path& finalPath)
{
    if (m_path.empty())
        return Error{kErrFileIo, "The work file was already moved or kept."};
    if (::rename(m_path.c_str(), finalPath.c_str()) != 0)
        return Error{kErrFileIo, "Cannot rename \"" + m_path.string() + "\" to \"" + finalPath.string() +
                                 "\": " + std::strerror(errno)};
    release(m_slot);
    m_slot = -1;
    m_path.clear();
    return success();
}

void WorkFile::keep()
{
    release(m_slot);
    m_slot = -1;
    m_path.clear();
}

}  // namespace kavro::platform
