// Timings of the platform layer, printed as min / median / max:
//  - how long a second holder waits before the device-session lock refuses it
//    (the session promises about 200 ms);
//  - one INI key write (lock, re-read, rewrite, rename) on a 300-line file;
//  - one run of a child program through the runner (/bin/true).
//
// Usage: bench_platform [runs]
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/SessionLock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kavro::platform;
using Clock = std::chrono::steady_clock;

namespace {

void report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s min %8.3f ms  median %8.3f ms  max %8.3f ms  (%zu runs)\n", what, ms.front(),
                ms[ms.size() / 2], ms.back(), ms.size());
}

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    char templ[] = "/tmp/kavro-bench-XXXXXX";
    if (!::mkdtemp(templ))
        return 1;
    const std::filesystem::path dir = templ;
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);

    // A child holds the session lock; the parent measures its refusal.
    int ready[2];
    if (::pipe(ready) != 0)
        return 1;
    const pid_t holder = ::fork();
    if (holder == 0) {
        auto lock = SessionLock::acquire(SessionLock::kDeviceSession);
        const char ok = lock ? '1' : '0';
        if (::write(ready[1], &ok, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    if (::read(ready[0], &ok, 1) != 1 || ok != '1')
        return 1;
    std::vector<double> refusal;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        auto second = SessionLock::acquire(SessionLock::kDeviceSession);
        refusal.push_back(since(start));
        if (second)
            std::printf("unexpected: the second holder got the lock\n");
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    report("session lock refused after", refusal);

    IniFile ini(dir / "KavroDeck.ini");
    for (int s = 0; s < 30; ++s)
        for (int k = 0; k < 9; ++k)
            (void)ini.writeString("Geraet" + std::to_string(s), "Key" + std::to_string(k), "Wert");
    std::vector<double> writes;
    for (int i = 0; i < runs * 10; ++i) {
        const auto start = Clock::now();
        (void)ini.writeInteger("Geraet15", "Zaehler", i);
        writes.push_back(since(start));
    }
    report("INI key write (300 lines)", writes);

    std::vector<double> childRuns;
    for (int i = 0; i < runs * 5; ++i) {
        const auto start = Clock::now();
        (void)runProcess("/bin/true", {});
        childRuns.push_back(since(start));
    }
    report("child run (/bin/true)", childRuns);

    std::filesystem::remove_all(dir);
    return 0;
}
