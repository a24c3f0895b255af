#pragma once
// Whole-process timing for the benchmarks that set a program beside its peers:
// the program runs with its output to /dev/null, as a user would start it, and
// its wall time and peak memory (its own or its largest waited-for child's,
// whichever is larger) are taken from its end. Medians over rounds keep one
// slow run on a loaded machine from deciding a ratio.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kavro::bench {

struct ProcessRun {
    double seconds = 0;
    long maxRssKb = 0;
    int exitCode = -1;
};

inline ProcessRun RunQuiet(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A program and its runs in a side-by-side table.
struct Contender {
    std::string name;
    std::vector<std::string> args;
    std::vector<double> seconds;
    long maxRssKb = 0;
    int exitCode = 0;
    double median() const { return Median(seconds); }
};

// rounds rounds, each running every contender once in turn. `settle`, when
// given, runs untimed before each run (a program that writes much should not
// pay for the pages its predecessor left to write back).
inline void RunSideBySide(std::vector<Contender>& contenders, int rounds, const std::function<void()>& settle = {})
{
    for (int round = 0; round < rounds; ++round)
        for (Contender& c : contenders) {
            if (settle)
                settle();
            const ProcessRun run = RunQuiet(c.args);
            c.seconds.push_back(run.seconds);
            c.maxRssKb = std::max(c.maxRssKb, run.maxRssKb);
            c.exitCode = run.exitCode;
        }
}

inline void PrintTable(const std::vector<Contender>& contenders, double megabytes)
{
    for (const Contender& c : contenders)
        std::printf("  %-34s %7.3f s %9.1f MB/s %8.1f MB peak (exit %d)\n", c.name.c_str(), c.median(),
                    megabytes / c.median(), c.maxRssKb / 1024.0, c.exitCode);
}

// The load of the machine while measuring (1-minute average).
inline double LoadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace kavro::bench
