// A small child program for the platform tests: it holds locks, writes INI
// keys and behaves in the ways the process runner must cope with.
//
//   lock <file>                  hold an exclusive file lock, print "locked", wait to be killed
//   ini <file> <section> <prefix> <count>   write <prefix>1..<count> = <n>, one write each
//   session <name>               hold the session lock (or print "busy <code>"), wait to be killed
//   args ...                     print each argument on a line of its own
//   exit <code>                  print to both streams, end with the code (wide codes as the tools do)
//   sleep <ms>                   sleep, then end with 0
//   cat                          copy standard input to standard output
//   spew <bytes> [code]          write that many bytes to each stream, interleaved; end with code
//   pwd | env <NAME>             print the working folder or a variable
//   grandchild                   leave a child behind that holds the output open, end at once
//   ignore-input                 end at once without reading standard input
//   run-child                    start "sleep 60000" through runProcess, print its pid, wait for it
//   detach <ends|outlives>       start "sleep 60000" without waiting, print its pid, wait to be killed
//   workdir [hold]               print the own work folder, leave a file in it, end (or wait to be killed)
//   workdir ending               as a console tool: leave files and a folder in the work folder, wait for a signal
//   rewrite <file>               print "ready", then write the file anew (4 MB) until killed;
//                                a failed write prints "failed" and ends with 1
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ExitCode.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/RunTermination.h"
#include "platform/SessionLock.h"

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>
#include <string>
#include <unistd.h>

using namespace kavro::platform;

namespace {

[[noreturn]] void holdUntilKilled()
{
    std::fflush(stdout);
    for (;;)
        ::pause();
}

int lockMode(const char* file)
{
    auto lock = FileLock::tryLock(file, FileLock::Mode::Exclusive);
    if (!lock) {
        std::printf("busy %d\n", lock.error().code);
        return 2;
    }
    std::printf("locked\n");
    holdUntilKilled();
}

int sessionMode(const char* name)
{
    auto lock = SessionLock::acquire(name);
    if (!lock) {
        std::printf("busy %d\n", lock.error().code);
        return 2;
    }
    std::printf("acquired\n");
    holdUntilKilled();
}

int iniMode(const char* file, const char* section, const std::string& prefix, int count)
{
    IniFile ini(file);
    for (int i = 1; i <= count; ++i) {
        auto r = ini.writeInteger(section, prefix + std::to_string(i), i);
        if (!r) {
            std::printf("error %s\n", r.error().text.c_str());
            return 3;
        }
    }
    std::printf("done\n");
    return 0;
}

int exitMode(int code)
{
    std::fputs("some output\n", stdout);
    std::fputs("some error\n", stderr);
    std::fputs(exitCodeTrailer(code).c_str(), stderr);
    return exitStatusFor(code);
}

int catMode()
{
    std::cout << std::cin.rdbuf();
    return 0;
}

int spewMode(long bytes)
{
    const std::string chunk(4096, 'x');
    for (long done = 0; done < bytes; done += static_cast<long>(chunk.size())) {
        std::fwrite(chunk.data(), 1, chunk.size(), stdout);
        std::fwrite(chunk.data(), 1, chunk.size(), stderr);
    }
    return 0;
}

int workdirMode(bool hold)
{
    const std::filesystem::path dir = privateWorkDir();
    std::FILE* f = std::fopen((dir / "work.mpg").c_str(), "w");
    if (f == nullptr)
        return 3;
    std::fputs("half a conversion", f);
    std::fclose(f);
    std::printf("%s\n", dir.c_str());
    if (hold)
        holdUntilKilled();
    return 0;
}

int grandchildMode()
{
    if (::fork() == 0) {
        ::sleep(20);
        ::_exit(0);
    }
    std::printf("parent done\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 100;
    const std::string mode = argv[1];
    if (mode == "lock" && argc == 3)
        return lockMode(argv[2]);
    if (mode == "session" && argc == 3)
        return sessionMode(argv[2]);
    if (mode == "ini" && argc == 6)
        return iniMode(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            std::printf("%s\n", argv[i]);
        return 0;
    }
    if (mode == "exit" && argc == 3)
        return exitMode(std::atoi(argv[2]));
    if (mode == "sleep" && argc == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
        return 0;
    }
    if (mode == "cat")
        return catMode();
    if (mode == "rewrite" && argc == 3) {
        const std::string bytes(4u << 20, 'k');
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;) {
            if (!kavro::platform::writeFileAtomic(argv[2], bytes)) {
                std::printf("failed\n");
                std::fflush(stdout);
                return 1;
            }
        }
    }
    if (mode == "spew" && (argc == 3 || argc == 4)) {
        spewMode(std::atol(argv[2]));
        return argc == 4 ? std::atoi(argv[3]) : 0;
    }
    if (mode == "pwd") {
        std::printf("%s\n", std::filesystem::current_path().c_str());
        return 0;
    }
    if (mode == "env" && argc == 3) {
        const char* v = std::getenv(argv[2]);
        std::printf("%s\n", v ? v : "<unset>");
        return 0;
    }
    if (mode == "grandchild")
        return grandchildMode();
    if (mode == "workdir" && argc == 3 && std::string(argv[2]) == "late") {
        // A tool that takes the termination requests over only after its
        // first steps: its work folder and a file in it, then the handler.
        const std::filesystem::path dir = privateWorkDir();
        std::FILE* f = std::fopen((dir / "work.mpg").c_str(), "w");
        if (f == nullptr)
            return 3;
        std::fputs("made before the handler", f);
        std::fclose(f);
        std::printf("%s\n", dir.c_str());
        std::fflush(stdout);
        endRunOnTermination();
        holdUntilKilled();
    }
    if (mode == "workdir" && argc == 3 && std::string(argv[2]) == "ending") {
        // A console tool ends by the signal itself: no exit handler runs.
        endRunOnTermination();
        const std::filesystem::path dir = privateWorkDir();
        std::filesystem::create_directories(dir / "child-tmp" / "deeper");
        for (const char* name : {"work.mpg", "child-tmp/magick-cache", "child-tmp/deeper/x"}) {
            std::FILE* f = std::fopen((dir / name).c_str(), "w");
            if (f == nullptr)
                return 3;
            std::fputs("left behind", f);
            std::fclose(f);
        }
        std::printf("%s\n", dir.c_str());
        holdUntilKilled();
    }
    if (mode == "workdir" && (argc == 2 || (argc == 3 && std::string(argv[2]) == "hold")))
        return workdirMode(argc == 3);
    if (mode == "ignore-input")
        return 0;
    if (mode == "run-child") {
        RunOptions options;
        options.started = [](int pid) {
            std::printf("%d\n", pid);
            std::fflush(stdout);
        };
        return runProcess("/proc/self/exe", {"sleep", "60000"}, options) ? 0 : 3;
    }
    if (mode == "detach" && argc == 3) {
        const ChildLife life = std::string(argv[2]) == "ends" ? ChildLife::EndsWithParent : ChildLife::Outlives;
        auto pid = startDetached("/proc/self/exe", {"sleep", "60000"}, {}, life);
        if (!pid)
            return 3;
        std::printf("%d\n", pid.value());
        holdUntilKilled();
    }
    return 100;
}
