#include "platform/Process.h"

#include "platform/Files.h"

#include "ChildHelper.h"
#include "TempDir.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace kavro::platform;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

const fs::path kHelper = PLATFORM_HELPER;

ProcessResult run(const std::vector<std::string>& args, const RunOptions& options = {})
{
    auto r = runProcess(kHelper, args, options);
    EXPECT_TRUE(r.ok()) << r.error().text;
    return r.ok() ? r.value() : ProcessResult{};
}

// True while a process of the group still runs. A killed grandchild stays a
// zombie member of the group until its new parent reaps it, which may take a
// while (or never happen in a container without an init): that does not count.
bool groupRuns(int pgid)
{
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(e.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // After "pid (comm)": state, ppid, pgrp.
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        int ppid = 0, pgrp = 0;
        if (rest >> state >> ppid >> pgrp && pgrp == pgid && state != 'Z' && state != 'X')
            return true;
    }
    return false;
}

// The group's end is asynchronous for members that are not the child itself.
bool groupEnds(int pgid)
{
    for (int i = 0; i < 200; ++i) {
        if (!groupRuns(pgid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(Process, ArgumentsPassLiterally)
{
    const std::vector<std::string> args = {"args", "a b", "\"quoted\"", "semi;colon", "$(touch /tmp/x)",
                                           "`id`", "*", "Gerät ä", "'single'", "back\\slash"};
    int startedPid = 0;
    RunOptions options;
    options.started = [&](int pid) { startedPid = pid; };
    const ProcessResult r = run(args, options);
    EXPECT_GT(startedPid, 0);
    std::string expected;
    for (size_t i = 1; i < args.size(); ++i)
        expected += args[i] + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.cancelled);
}

TEST(Process, FullExitCodesComeBack)
{
    for (int code : {0, 1, 42, 255, 256, 1003, 1023, 3000}) {
        const ProcessResult r = run({"exit", std::to_string(code)});
        EXPECT_EQ(r.exitCode, code);
        EXPECT_EQ(r.out, "some output\n");
        EXPECT_EQ(r.err, "some error\n");  // without the trailer that carried the code
    }
}

TEST(Process, StartFailuresAreErrors)
{
    TempDir dir;
    auto missing = runProcess(dir / "KavroConv", {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, kErrProgramMissing);
    EXPECT_NE(missing.error().text.find("KavroConv"), std::string::npos);

    auto missingOnPath = runProcess("no-such-program-kavro", {});
    ASSERT_FALSE(missingOnPath.ok());
    EXPECT_EQ(missingOnPath.error().code, kErrProgramMissing);

    std::ofstream(dir / "plain.txt") << "not a program";
    auto notExecutable = runProcess(dir / "plain.txt", {});
    ASSERT_FALSE(notExecutable.ok());
    EXPECT_EQ(notExecutable.error().code, kErrSpawn);

    RunOptions badDir;
    badDir.workDir = dir / "no-such-folder";
    auto noFolder = runProcess(kHelper, {"pwd"}, badDir);
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error().code, kErrSpawn);
    EXPECT_NE(noFolder.error().text.find("no-such-folder"), std::string::npos);

    auto detachedMissing = startDetached(dir / "KavroSync", {});
    ASSERT_FALSE(detachedMissing.ok());
    EXPECT_EQ(detachedMissing.error().code, kErrProgramMissing);
}

TEST(Process, StreamsInAndOutWithoutDeadlock)
{
    RunOptions feed;
    feed.stdinData.assign(3 * 1024 * 1024, 'k');
    feed.stdinData += "end";
    const ProcessResult echoed = run({"cat"}, feed);
    EXPECT_EQ(echoed.out.size(), feed.stdinData.size());
    EXPECT_TRUE(echoed.out == feed.stdinData);

    const ProcessResult both = run({"spew", std::to_string(2 * 1024 * 1024)});
    EXPECT_EQ(both.out.size(), 2u * 1024 * 1024);
    EXPECT_EQ(both.err.size(), 2u * 1024 * 1024);

    // A child that never reads its input does not harm the caller.
    RunOptions unread;
    unread.stdinData.assign(4 * 1024 * 1024, 'z');
    EXPECT_EQ(run({"ignore-input"}, unread).exitCode, 0);

    // Without input data the child sees the end of its input at once.
    EXPECT_EQ(run({"cat"}).out, "");
}

TEST(Process, WorkingFolderAndEnvironment)
{
    TempDir dir;
    RunOptions options;
    options.workDir = dir.path();
    EXPECT_EQ(run({"pwd"}, options).out, fs::canonical(dir.path()).string() + "\n");

    options.extraEnv = {"KAVRO_TEST_VALUE=ein Wert", "HOME=/elsewhere"};
    EXPECT_EQ(run({"env", "KAVRO_TEST_VALUE"}, options).out, "ein Wert\n");
    EXPECT_EQ(run({"env", "HOME"}, options).out, "/elsewhere\n");
    EXPECT_EQ(run({"env", "KAVRO_TEST_VALUE"}).out, "<unset>\n");
}

// A child's temporary folder is the caller's own work folder, so that what a
// child leaves there goes with it; a folder the caller names itself wins.
TEST(Process, TheChildsTemporaryFolderIsTheCallersWorkFolder)
{
    const std::string eigener = privateWorkDir().string() + "\n";
    for (const char* name : {"TMPDIR", "MAGICK_TEMPORARY_PATH", "MAGICK_TMPDIR"})
        EXPECT_EQ(run({"env", name}).out, eigener) << name;
    RunOptions options;
    options.extraEnv = {"TMPDIR=/elsewhere"};
    EXPECT_EQ(run({"env", "TMPDIR"}, options).out, "/elsewhere\n");
}

// The real ImageMagick ended half-way (as a picture given up is) leaves its
// pixel cache in the caller's work folder, not in the temporary folder.
TEST(Process, AConvertEndedHalfWayLeavesItsCacheInTheCallersWorkFolder)
{
    const auto convert = findProgram("convert", {});
    ASSERT_TRUE(convert) << "ImageMagick's convert is part of the suite's packages";
    TempDir tmp;
    const char* alt = std::getenv("TMPDIR");
    const std::optional<std::string> vorher = alt ? std::optional<std::string>(alt) : std::nullopt;
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const fs::path work = privateWorkDir();
    const auto cacheIn = [](const fs::path& ordner) {
        std::vector<fs::path> caches;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(ordner, ec))
            if (e.path().filename().string().rfind("magick-", 0) == 0)
                caches.push_back(e.path());
        return caches;
    };
    // No memory for pixels: the cache goes to disk at once, and the blur takes long.
    std::atomic<bool> cancel{false};
    RunOptions options;
    options.cancel = &cancel;
    options.timeout = std::chrono::seconds(120);
    options.pump = [&] {
        if (!cacheIn(work).empty())
            cancel = true;
    };
    const auto r = runProcess(*convert,
                              {"-limit", "memory", "0", "-limit", "map", "0", "-size", "3000x3000", "xc:gray",
                               "-blur", "0x40", (tmp.path() / "aus.png").string()},
                              options);
    if (vorher)
        ::setenv("TMPDIR", vorher->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_TRUE(r.value().cancelled) << r.value().err;
    EXPECT_FALSE(cacheIn(work).empty());
    EXPECT_TRUE(cacheIn(tmp.path()).empty());
    for (const fs::path& c : cacheIn(work))
        fs::remove(c);
}

// Asked to end, the child gets SIGTERM once (the suite's programs end in
// order on it) and is waited for; it is not killed.
TEST(Process, AChildAskedToEndGetsSigtermAndIsWaitedFor)
{
    std::atomic<bool> ende{false};
    int pumped = 0;
    RunOptions options;
    options.askToEnd = &ende;
    options.timeout = std::chrono::seconds(60);
    options.pump = [&] {
        if (++pumped == 3)
            ende = true;
    };
    const ProcessResult r = run({"sleep", "60000"}, options);
    EXPECT_EQ(r.exitCode, 128 + SIGTERM);
    EXPECT_FALSE(r.cancelled);
    EXPECT_FALSE(r.timedOut);
}

// One of the suite's programs, started so: a request to end sent the moment
// it runs (before its first line, while it sets itself up) is not its death
// by the signal but waits for the program's handler, which ends the run in
// order (here: its work folder goes).
TEST(Process, AChildThatTakesTheRequestsOverGetsThemWheneverTheyCome)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        RunOptions options;
        options.takesOverEndRequests = true;
        options.timeout = std::chrono::seconds(60);
        options.started = [signal](int pid) { ::kill(pid, signal); };
        const ProcessResult r = run({"workdir", "late"}, options);
        EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
        EXPECT_FALSE(r.timedOut);
        const std::string dir = r.out.substr(0, r.out.find('\n'));
        ASSERT_FALSE(dir.empty()) << "ended before its first line";
        EXPECT_FALSE(fs::exists(dir)) << dir;
    }
}

TEST(Process, TimeoutAndCancelKillTheChild)
{
    RunOptions late;
    late.timeout = std::chrono::milliseconds(100);
    const ProcessResult timed = run({"sleep", "60000"}, late);
    EXPECT_TRUE(timed.timedOut);
    EXPECT_FALSE(timed.cancelled);
    EXPECT_EQ(timed.exitCode, 128 + SIGKILL);

    std::atomic<bool> cancel{false};
    int pumped = 0;
    RunOptions cancelled;
    cancelled.cancel = &cancel;
    cancelled.pump = [&] {
        if (++pumped == 3)
            cancel = true;
    };
    const ProcessResult stopped = run({"sleep", "60000"}, cancelled);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.timedOut);
    EXPECT_GE(pumped, 3);
}

TEST(Process, AGrandchildHoldingTheOutputDoesNotHoldTheCaller)
{
    RunOptions guard;
    guard.timeout = std::chrono::seconds(10);  // the grandchild lives 20 s
    const ProcessResult r = run({"grandchild"}, guard);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "parent done\n");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(Process, DetachedProgramRunsUntilItEnds)
{
    auto pid = startDetached(kHelper, {"sleep", "60000"});
    ASSERT_TRUE(pid.ok()) << pid.error().text;
    EXPECT_TRUE(processRunning(pid.value()));
    ::kill(pid.value(), SIGTERM);
    bool running = true;
    for (int i = 0; i < 500 && running; ++i) {
        running = processRunning(pid.value());
        if (running)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(running);
    EXPECT_FALSE(processRunning(pid.value()));
    EXPECT_FALSE(processRunning(0));
}

TEST(Process, EndDetachedEndsOnlyARunningChildOfItsOwn)
{
    struct Fall {
        const char* name;
        std::vector<std::string> args;  // of /bin/sh
    };
    // The second one ignores the request to end: it is killed after the grace time.
    for (const Fall& f : {Fall{"polite", {"-c", "sleep 60"}}, Fall{"stubborn", {"-c", "trap '' TERM; sleep 60 & wait"}}}) {
        auto pid = startDetached("/bin/sh", f.args);
        ASSERT_TRUE(pid.ok()) << f.name;
        ASSERT_TRUE(processRunning(pid.value())) << f.name;
        EXPECT_TRUE(endDetached(pid.value(), std::chrono::milliseconds(300))) << f.name;
        EXPECT_NE(::kill(pid.value(), 0), 0) << f.name << ": gone and reaped";
        EXPECT_TRUE(groupEnds(pid.value())) << f.name << ": its group went with it";
        EXPECT_FALSE(endDetached(pid.value())) << f.name << ": ended already";
    }
    EXPECT_FALSE(endDetached(::getppid())) << "not a child of this process";
    EXPECT_EQ(::kill(::getppid(), 0), 0);
    EXPECT_FALSE(endDetached(0));
    EXPECT_FALSE(endDetached(-1));
}

// The fields after "pid (comm)" of /proc/<pid>/stat: state and parent.
struct Stat {
    bool exists = false;
    char state = 0;
    int ppid = 0;
};
Stat statOf(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat) || stat.rfind(')') == std::string::npos)
        return {};
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    Stat s;
    s.exists = static_cast<bool>(rest >> s.state >> s.ppid);
    return s;
}

bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// True when a SIGTERM waits for the process (its own or its thread group's).
bool termPending(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            if (mask & (1ULL << (SIGTERM - 1)))
                return true;
        }
    }
    return false;
}

// A program killed with SIGKILL cannot end its children itself: they end by
// the signal the kernel sends when their parent goes. What is handed over to
// the user (ChildLife::Outlives) stays.
TEST(Process, ChildrenEndWithTheirKilledParent)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool ends;
    };
    const Case cases[] = {
        {"waited for", {"run-child"}, true},
        {"detached", {"detach", "ends"}, true},
        {"handed over", {"detach", "outlives"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kavro::platform::test::Child parent(c.args);
        const std::string line = parent.readLine();
        ASSERT_FALSE(line.empty());
        const int child = std::stoi(line);
        ASSERT_TRUE(statOf(child).exists);
        const int parentPid = parent.pid();
        parent.kill();  // SIGKILL, reaped
        // Reparented, or gone already.
        ASSERT_TRUE(waitUntil([&] { return !statOf(child).exists || statOf(child).ppid != parentPid; }));
        if (c.ends) {
            EXPECT_TRUE(waitUntil([&] {
                const Stat s = statOf(child);
                return !s.exists || s.state == 'Z' || s.state == 'X';
            })) << "the child outlived its parent";
        } else {
            // The parent's end has been dealt with: a signal it caused would be
            // pending now or have ended the child.
            const Stat s = statOf(child);
            EXPECT_TRUE(s.exists && s.state != 'Z' && s.state != 'X' && !termPending(child));
            ::kill(child, SIGKILL);
        }
    }
}

TEST(Process, FindProgramLooksInTheAppFolderFirst)
{
    TempDir app;
    const fs::path own = app / "sh";
    std::ofstream(own) << "#!/bin/sh\n";
    ::chmod(own.c_str(), 0755);
    std::ofstream(app / "data.txt") << "x";

    EXPECT_EQ(findProgram("sh", app.path()), own);
    auto onPath = findProgram("sh", {});
    ASSERT_TRUE(onPath.has_value());
    EXPECT_NE(*onPath, own);
    EXPECT_FALSE(findProgram("data.txt", app.path()).has_value());  // not executable
    EXPECT_FALSE(findProgram("no-such-program-kavro", app.path()).has_value());
    EXPECT_FALSE(findProgram("", app.path()).has_value());
    EXPECT_EQ(findProgram(own.string(), {}), own);

    // The programs of an installation live in App/bin, which comes first.
    fs::create_directories(app / "bin");
    const fs::path inBin = app / "bin" / "sh";
    std::ofstream(inBin) << "#!/bin/sh\n";
    ::chmod(inBin.c_str(), 0755);
    EXPECT_EQ(findProgram("sh", app.path()), inBin);
    ::chmod(inBin.c_str(), 0644);  // not a program: the App folder's own is next
    EXPECT_EQ(findProgram("sh", app.path()), own);
}

TEST(Process, AProgramInBinBelongsToTheAppFolderAbove)
{
    const struct
    {
        const char* programFolder;
        const char* appFolder;
    } cases[] = {
        {"/inst/App/bin", "/inst/App"},
        {"/inst/App/bin/", "/inst/App"},
        {"/inst/App", "/inst/App"},  // a program in App itself
        {"/inst", "/inst"},          // KavroPlan at the top of the installation
        {"/inst/binary", "/inst/binary"},
        {"bin", "."},  // the current folder's "bin"
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appFolderOf(c.programFolder), fs::path(c.appFolder)) << c.programFolder;
    EXPECT_EQ(ownProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path());
}
