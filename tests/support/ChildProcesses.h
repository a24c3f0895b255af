#pragma once
// For tests that end a program mid-run: its children as the kernel lists them
// (/proc), whether they have gone, and a stand-in "ffmpeg" that runs the real
// one at the input's own pace (-re), so that a conversion is surely still
// running when the test ends the program.
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kavro::test {

// The fields of /proc/<pid>/stat after the command name: state, ppid.
struct ProcStat {
    bool exists = false;
    char state = '?';
    int ppid = 0;
};

inline ProcStat ReadProcStat(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text))
        return {};
    const auto close = text.rfind(')');  // the name may hold blanks and parentheses
    if (close == std::string::npos)
        return {};
    std::istringstream rest(text.substr(close + 1));
    ProcStat s;
    s.exists = true;
    rest >> s.state >> s.ppid;
    return s;
}

// The running processes whose parent is `pid`.
inline std::vector<int> ChildrenOf(int pid)
{
    std::vector<int> children;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int child = std::stoi(name);
        const ProcStat s = ReadProcStat(child);
        if (s.exists && s.ppid == pid && s.state != 'Z')
            children.push_back(child);
    }
    return children;
}

// True once none of the processes runs any more (gone, or a zombie left for
// its parent), false when one still runs at the deadline.
inline bool AllEnd(const std::vector<int>& pids, std::chrono::seconds deadline)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        bool running = false;
        for (int pid : pids) {
            const ProcStat s = ReadProcStat(pid);
            running = running || (s.exists && s.state != 'Z');
        }
        if (!running)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits for `condition` with one generous deadline.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds deadline = std::chrono::seconds(60))
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Writes an executable "ffmpeg" into `folder` that runs `realFfmpeg` with
// "-re" first: every input is read at its own speed.
inline void WritePacedFfmpeg(const std::filesystem::path& folder, const std::filesystem::path& realFfmpeg)
{
    const auto path = folder / "ffmpeg";
    {
        std::ofstream out(path);
        out << "#!/bin/sh\nexec '" << realFfmpeg.string() << "' -re \"$@\"\n";
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

}  // namespace kavro::test
