#include "platform/ProcessIdentity.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace kavro::platform {
namespace {

struct ProcessState
{
    char state = '?';
    std::uint64_t start = 0;
};

// The state and start of a process from /proc/<pid>/stat; nothing when no
// such process exists.
std::optional<ProcessState> readState(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in)
        return std::nullopt;
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name in brackets may hold blanks and brackets itself: the
    // fields follow the last closing bracket.
    const auto bracket = stat.rfind(')');
    if (bracket == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(bracket + 1));
    ProcessState s;
    fields >> s.state;
    // The start is the 22nd field; the state is the 3rd.
    std::string field;
    for (int i = 4; i < 22 && fields >> field; ++i) {
    }
    if (!(fields >> s.start))
        return std::nullopt;
    return s;
}

}  // namespace

std::optional<ProcessIdentity> ownProcessIdentity()
{
    const int pid = static_cast<int>(::getpid());
    const auto s = readState(pid);
    if (!s)
        return std::nullopt;
    return ProcessIdentity{pid, s->start};
}

bool processIdentityRunning(const ProcessIdentity& process)
{
    if (process.pid <= 0)
        return false;
    const auto s = readState(process.pid);
    // 'Z': ended, not yet reaped; 'X': being removed.
    return s && s->start == process.start && s->state != 'Z' && s->state != 'X';
}

std::string processIdentityText(const ProcessIdentity& process)
{
    return std::to_string(process.pid) + " " + std::to_string(process.start);
}

std::optional<ProcessIdentity> parseProcessIdentity(std::string_view text)
{
    ProcessIdentity p;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, p.pid);
    if (r.ec != std::errc() || p.pid <= 0 || r.ptr == end || *r.ptr != ' ')
        return std::nullopt;
    r = std::from_chars(r.ptr + 1, end, p.start);
    if (r.ec != std::errc())
        return std::nullopt;
    return p;
}

}  // namespace kavro::platform
