#pragma once
// Running child programs: always with an argument vector, never through a
// shell, so names with blanks, quotes, ";" or "$(...)" pass through as they
// are. Output of both streams is collected while the child runs; a pump
// callback keeps a window alive during the wait.
#include "platform/ErrorCodes.h"
#include "platform/Result.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::platform {

struct RunOptions
{
    std::filesystem::path workDir;  // empty: the caller's
    std::string stdinData;          // written to the child's standard input, then closed
    std::chrono::milliseconds timeout{0};  // 0 = none; the child is killed when it runs longer
    std::function<void()> pump;     // called every few milliseconds while waiting
    const std::atomic<bool>* cancel = nullptr;  // set to kill the child
    // Set: the child is asked once to end (SIGTERM, so one of the suite's
    // programs ends its run in order) and is waited for as it ends.
    const std::atomic<bool>* askToEnd = nullptr;
    // "NAME=value", added to (or replacing in) the caller's. The child's
    // temporary folder (TMPDIR, and ImageMagick's) is this process's work
    // folder (privateWorkDir) unless named here.
    std::vector<std::string> extraEnv;
    std::function<void(int pid)> started;  // told the child's process id once it runs
    // Sent to the child when the thread that started it ends (also when this
    // program is killed): a child never outlives its caller. SIGTERM lets the
    // suite's own programs end their runs in order.
    int deathSignal = SIGTERM;
    // The child is one of the suite's programs, which take the termination
    // requests over themselves: it starts with them held, so that a request
    // sent at once (askToEnd, the death signal) waits for its handler instead
    // of ending it by the signal's death before its first line ran. Never for
    // an outside tool, which would not take them over.
    bool takesOverEndRequests = false;
};

struct ProcessResult
{
    int exitCode = 0;  // the full code (see ExitCode.h); 128 + signal when killed
    // Standard output and error as written; the "ExitCode=" line that carried
    // a wide code is not part of `err`.
    bool timedOut = false;
    bool cancelled = false;
    std::string out;
    std::string err;
};

// Runs the program and waits for its end. kErrProgramMissing (1023) when the
// program file does not exist, kErrSpawn when it cannot be started (or the
// working folder is missing). A program name without a folder is looked up on
// PATH. The child runs in a process group of its own, which a time-out or a
// cancel kills whole; it is sent `deathSignal` when the calling thread ends
// before it, so a killed program leaves no child at work.
Result<ProcessResult> runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                                 const RunOptions& options = {});

// Whether a program started without waiting ends with the program that
// started it (it is told SIGTERM when that one ends, however it ends) or is
// handed over to the user (the installer's start of the installed program,
// a file opened on the desktop).
enum class ChildLife { EndsWithParent, Outlives };

// Starts the program without waiting (its output goes nowhere); its pid.
// A child that ends with its parent must be started by a thread that lives as
// long as the child may run (the main thread): the signal follows the end of
// the starting thread.
// `takesOverEndRequests`: one of the suite's programs, started as RunOptions says.
Result<int> startDetached(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& workDir = {}, ChildLife life = ChildLife::EndsWithParent,
                          bool takesOverEndRequests = false);

// Kills every child that runProcess is waiting for in this program, with
// what it started. Safe in a signal handler.
void endRunningChildren();

// Whether this program was told to end (a termination signal; its handler
// notes it, which is safe in a signal handler). A run of an outside tool that
// only prepares something for this program (a picture it reads) takes it as
// its cancel, so the program's end never waits for that tool.
const std::atomic<bool>& endRequested();
void noteEndRequested(bool requested = true);

// True while the process runs. A child of this process that has ended is
// reaped here.
bool processRunning(int pid);

// Ends a program started by startDetached (it runs in a session of its own,
// so what it started goes with it): asked to end, then killed after the
// grace time, then reaped. Only a running child of this process is touched;
// any other id is left alone: false.
bool endDetached(int pid, std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

// The program file: in the App folder's "bin" first, then in the App folder,
// then on PATH. A name with a folder in it is taken as it is.
std::optional<std::filesystem::path> findProgram(std::string_view name, const std::filesystem::path& appDir);

// The programs that live in "App" are kept in "App/bin": without ".exe" the
// page editor and the page folder "App/KavroPage" would share one path. So a
// program in a folder named "bin" has that folder's parent as its App folder;
// any other program folder is its own App folder.
std::filesystem::path appFolderOf(const std::filesystem::path& programFolder);

// The folder of the running program file (links resolved); the current
// folder when it cannot be read.
std::filesystem::path ownProgramFolder();

}  // namespace kavro::platform
