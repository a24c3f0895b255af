#include "platform/Process.h"

#include "platform/ExitCode.h"
#include "platform/Files.h"
#include "platform/RunTermination.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace kavro::platform {
namespace {

// How often a wait looks at the clock, the cancel flag and the pump.
constexpr int kPollStepMs = 20;

// The sub-folder of "App" that holds the programs.
constexpr const char* kAppProgramFolder = "bin";

bool isExecutableFile(const fs::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return m_fd; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int& ref() { return m_fd; }

private:
    int m_fd = -1;
};

// The environment of the child: ours, with `extra` added or replacing.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        env.emplace_back(*e);
    for (const auto& add : extra) {
        const std::string name = add.substr(0, add.find('=') + 1);
        bool replaced = false;
        for (auto& have : env) {
            if (have.compare(0, name.size(), name) == 0) {
                have = add;
                replaced = true;
            }
        }
        if (!replaced)
            env.push_back(add);
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The program to start: a bare name is looked up on PATH.
Result<fs::path> resolveProgram(const fs::path& program)
{
    if (program.empty())
        return Error{kErrProgramMissing, "No program file was given."};
    if (!program.has_parent_path()) {
        if (auto found = findProgram(program.string(), {}))
            return *found;
        return Error{kErrProgramMissing, "The program \"" + program.string() + "\" was not found."};
    }
    std::error_code ec;
    if (!fs::exists(program, ec))
        return Error{kErrProgramMissing, "The program file \"" + program.string() + "\" does not exist."};
    return program;
}

// How the child is set up between fork and exec. Everything is prepared
// before the fork: the child only makes system calls that are safe after a
// fork in a program with threads.
struct ChildSetup
{
    int in = -1;  // descriptors for 0, 1, 2; -1: /dev/null
    int out = -1;
    int err = -1;
    const char* workDir = nullptr;  // nullptr: the caller's
    bool newSession = false;        // else a process group of its own
    int deathSignal = SIGTERM;      // sent when the starting thread ends; 0: none
    bool holdEndRequests = false;   // SIGTERM, SIGINT and SIGHUP stay blocked across the exec
};

// Signals whose disposition the child gets back as the default: a caller
// that ignores SIGPIPE or catches SIGTERM must not hand that to its children.
constexpr int kDefaultedSignals[] = {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP, SIGQUIT};

// In the child: the errno of a failed step goes back on `report`.
[[noreturn]] void childFails(int report, int err)
{
    while (::write(report, &err, sizeof err) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// In the child: never returns. Failures go back as an errno on `report`,
// which closes on a successful exec.
[[noreturn]] void becomeChild(const ChildSetup& c, pid_t parent, int report, const char* program, char* const argv[],
                              char* const envp[])
{
    auto fail = [report](int err) { childFails(report, err); };
    // Until the exec this child holds a copy of every descriptor of its
    // parent, the parent's file locks among them: killed with the parent at
    // once (SIGKILL, which no mask holds back), it never keeps them beyond it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        fail(errno);
    if (::getppid() != parent)
        ::_exit(128 + SIGKILL);
    // No handler of the parent may run here: every caught signal goes back to
    // its default before the mask (all blocked by the parent) is lifted.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction old {};
        if (sig == SIGKILL || sig == SIGSTOP || ::sigaction(sig, nullptr, &old) != 0)
            continue;
        if (old.sa_handler != SIG_IGN || std::find(std::begin(kDefaultedSignals), std::end(kDefaultedSignals), sig) !=
                                                 std::end(kDefaultedSignals))
            ::sigaction(sig, &dfl, nullptr);
    }
    if (c.newSession ? ::setsid() < 0 : ::setpgid(0, 0) != 0)
        fail(errno);
    const int null = (c.in < 0 || c.out < 0 || c.err < 0) ? ::open("/dev/null", O_RDWR) : -1;
    const int fds[3] = {c.in >= 0 ? c.in : null, c.out >= 0 ? c.out : null, c.err >= 0 ? c.err : null};
    for (int target = 0; target < 3; ++target) {
        if (fds[target] < 0)
            fail(EBADF);
        if (fds[target] == target) {
            ::fcntl(target, F_SETFD, 0);  // keep it across exec
        } else if (::dup2(fds[target], target) < 0) {
            fail(errno);
        }
    }
    // Nothing else of the parent's is handed on (the report pipe closes on exec).
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (c.workDir && ::chdir(c.workDir) != 0)
        fail(errno);
    sigset_t mask;
    sigemptyset(&mask);
    if (c.holdEndRequests)
        mask = terminationSignals();
    // The started program gets the signal it is to get at its parent's end
    // (or none). The parent may have ended before that request was in place;
    // then nobody would send the signal.
    if (::prctl(PR_SET_PDEATHSIG, c.deathSignal) != 0)
        fail(errno);
    if (c.deathSignal != 0 && ::getppid() != parent)
        ::_exit(128 + c.deathSignal);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    ::execve(program, argv, envp);
    childFails(report, errno);
}

Result<void> checkWorkDir(const fs::path& workDir)
{
    std::error_code ec;
    if (!workDir.empty() && !fs::is_directory(workDir, ec))
        return Error{kErrSpawn, "The working folder \"" + workDir.string() + "\" does not exist."};
    return success();
}

Result<int> spawn(const fs::path& program, const std::vector<std::string>& args, const ChildSetup& setup,
                  const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> argStrings;
    argStrings.push_back(program.string());
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    auto argv = pointers(argStrings);
    auto envStrings = childEnvironment(extraEnv);
    auto envp = pointers(envStrings);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return Error{kErrSpawn, std::string("Cannot create a pipe: ") + std::strerror(errno)};
    const pid_t parent = ::getpid();
    // All signals blocked across the fork: the child lifts the mask only once
    // the parent's handlers are gone.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = ::fork();
    if (pid == 0)
        becomeChild(setup, parent, report[1], program.c_str(), argv.data(), envp.data());
    const int forkErr = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return Error{kErrSpawn, "Cannot start \"" + program.string() + "\": " + std::strerror(forkErr)};
    }
    int childErr = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &childErr, sizeof childErr);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childErr)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (childErr == ENOENT)
            return Error{kErrProgramMissing, "The program file \"" + program.string() + "\" does not exist."};
        return Error{kErrSpawn, "Cannot start \"" + program.string() + "\": " + std::strerror(childErr)};
    }
    return static_cast<int>(pid);
}

// The children runProcess waits for, so that a program that is told to end
// can end them first (endRunningChildren runs in a signal handler: plain
// atomic slots, no locks).
constexpr int kChildSlots = 64;
std::atomic<int> g_runningChildren[kChildSlots];

void noteRunning(int pid)
{
    for (auto& slot : g_runningChildren) {
        int free = 0;
        if (slot.compare_exchange_strong(free, pid))
            return;
    }
}

void noteEnded(int pid)
{
    for (auto& slot : g_runningChildren) {
        int mine = pid;
        if (slot.compare_exchange_strong(mine, 0))
            return;
    }
}

// Keeps SIGPIPE from ending this program when a child closes its input
// early: blocked in this thread while feeding the child, and a pending one
// taken back before the mask is restored.
class SigpipeGuard
{
public:
    SigpipeGuard()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~SigpipeGuard()
    {
        if (!m_wasPending) {
            const timespec zero{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_wasPending = false;
};

// The full exit code; the "ExitCode=" line that carried a wide code is taken
// off the captured error text, which then reads as the program wrote it.
int statusToCode(int status, std::string& err)
{
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    if (!WIFEXITED(status))
        return 255;
    const int byte = WEXITSTATUS(status);
    const int code = fullExitCode(byte, err);
    if (code != byte) {
        size_t end = err.size();
        while (end > 0 && (err[end - 1] == '\n' || err[end - 1] == '\r'))
            --end;
        const size_t start = err.rfind('\n', end == 0 ? 0 : end - 1);
        err.erase(start == std::string::npos ? 0 : start + 1);
    }
    return code;
}

// Reads what is there; false at the end of the stream.
bool drain(int fd, std::string& into)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

}  // namespace

std::optional<fs::path> findProgram(std::string_view name, const fs::path& appDir)
{
    if (name.empty())
        return std::nullopt;
    const fs::path asGiven(std::string{name});
    if (asGiven.has_parent_path())
        return isExecutableFile(asGiven) ? std::optional<fs::path>(asGiven) : std::nullopt;
    if (!appDir.empty()) {
        for (const fs::path& candidate : {appDir / kAppProgramFolder / asGiven, appDir / asGiven}) {
            if (isExecutableFile(candidate))
                return candidate;
        }
    }
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        if (dir.empty())
            continue;  // an empty entry would mean the current folder: not searched
        const fs::path candidate = fs::path(std::string(dir)) / asGiven;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

fs::path appFolderOf(const fs::path& programFolder)
{
    fs::path folder = programFolder;
    if (!folder.empty() && !folder.has_filename())
        folder = folder.parent_path();  // "App/bin/" names the same folder as "App/bin"
    if (folder.filename() == kAppProgramFolder)
        return folder.has_parent_path() ? folder.parent_path() : fs::path(".");  // "bin" of the current folder
    return folder;
}

fs::path ownProgramFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

Result<ProcessResult> runProcess(const fs::path& programIn, const std::vector<std::string>& args,
                                 const RunOptions& options)
{
    auto program = resolveProgram(programIn);
    if (!program)
        return program.error();
    if (auto wd = checkWorkDir(options.workDir); !wd)
        return wd.error();

    Fd inR, inW, outR, outW, errR, errW;
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0)
        return Error{kErrSpawn, std::string("Cannot create a pipe: ") + std::strerror(errno)};
    inR.ref() = p[0];
    inW.ref() = p[1];
    if (::pipe2(p, O_CLOEXEC) != 0)
        return Error{kErrSpawn, std::string("Cannot create a pipe: ") + std::strerror(errno)};
    outR.ref() = p[0];
    outW.ref() = p[1];
    if (::pipe2(p, O_CLOEXEC) != 0)
        return Error{kErrSpawn, std::string("Cannot create a pipe: ") + std::strerror(errno)};
    errR.ref() = p[0];
    errW.ref() = p[1];

    ChildSetup setup;
    setup.in = inR.get();
    setup.out = outW.get();
    setup.err = errW.get();
    setup.workDir = options.workDir.empty() ? nullptr : options.workDir.c_str();
    setup.deathSignal = options.deathSignal;
    setup.holdEndRequests = options.takesOverEndRequests;

    // The child's temporary files go into this process's work folder, whose
    // clean-up takes them: a picture tool ended half-way leaves a pixel cache
    // as large as the picture. What the caller sets itself comes after, and wins.
    const std::string temp = privateWorkDir().string();
    std::vector<std::string> env = {"TMPDIR=" + temp, "MAGICK_TEMPORARY_PATH=" + temp, "MAGICK_TMPDIR=" + temp};
    env.insert(env.end(), options.extraEnv.begin(), options.extraEnv.end());

    SigpipeGuard sigpipe;
    auto spawned = spawn(program.value(), args, setup, env);
    if (!spawned)
        return spawned.error();
    const pid_t pid = spawned.value();
    noteRunning(pid);
    if (options.started)
        options.started(pid);
    inR.close();
    outW.close();
    errW.close();
    ::fcntl(inW.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(outR.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(errR.get(), F_SETFL, O_NONBLOCK);

    ProcessResult result;
    size_t fed = 0;
    if (options.stdinData.empty())
        inW.close();
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    bool exited = false;
    bool killed = false;
    bool asked = false;
    bool lost = false;

    while (outR.get() >= 0 || errR.get() >= 0 || !exited) {
        if (!killed) {
            const bool cancel = options.cancel && options.cancel->load();
            const bool late = options.timeout.count() > 0
                              && std::chrono::steady_clock::now() - start >= options.timeout;
            if (cancel || late) {
                result.cancelled = cancel;
                result.timedOut = !cancel && late;
                ::kill(-pid, SIGKILL);
                ::kill(pid, SIGKILL);
                killed = true;
                inW.close();
            }
        }
        // Not reaped yet: the id is still this child's.
        if (!killed && !asked && !exited && options.askToEnd && options.askToEnd->load()) {
            ::kill(pid, SIGTERM);
            asked = true;
        }
        pollfd fds[3];
        nfds_t n = 0;
        const int outIndex = outR.get() >= 0 ? static_cast<int>(n) : -1;
        if (outR.get() >= 0)
            fds[n++] = {outR.get(), POLLIN, 0};
        const int errIndex = errR.get() >= 0 ? static_cast<int>(n) : -1;
        if (errR.get() >= 0)
            fds[n++] = {errR.get(), POLLIN, 0};
        const int inIndex = inW.get() >= 0 ? static_cast<int>(n) : -1;
        if (inW.get() >= 0)
            fds[n++] = {inW.get(), POLLOUT, 0};
        if (n > 0) {
            const int rc = ::poll(fds, n, kPollStepMs);
            if (rc < 0 && errno != EINTR)
                break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
        }
        if (outIndex >= 0 && fds[outIndex].revents != 0 && !drain(outR.get(), result.out))
            outR.close();
        if (errIndex >= 0 && fds[errIndex].revents != 0 && !drain(errR.get(), result.err))
            errR.close();
        if (inIndex >= 0 && fds[inIndex].revents != 0) {
            if (fds[inIndex].revents & (POLLERR | POLLHUP)) {
                inW.close();  // the child does not read its input
            } else {
                const ssize_t w = ::write(inW.get(), options.stdinData.data() + fed, options.stdinData.size() - fed);
                if (w > 0)
                    fed += static_cast<size_t>(w);
                else if (w < 0 && errno != EAGAIN && errno != EINTR)
                    inW.close();
                if (fed >= options.stdinData.size())
                    inW.close();
            }
        }
        if (!exited) {
            // The child leaves the list of running ones before it is reaped:
            // until then its id cannot be taken by another process.
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                noteEnded(pid);
            const pid_t w = ::waitpid(pid, &status, WNOHANG);
            if (w < 0 && errno == ECHILD)
                lost = true;  // reaped elsewhere: its code is gone
            if (w == pid || lost) {
                exited = true;
                // What the child wrote is in the pipes now; a grandchild that
                // still holds them open is not waited for.
                if (outR.get() >= 0)
                    drain(outR.get(), result.out);
                if (errR.get() >= 0)
                    drain(errR.get(), result.err);
                outR.close();
                errR.close();
                inW.close();
            }
        }
        if (options.pump)
            options.pump();
    }
    noteEnded(pid);
    if (killed)
        ::kill(-pid, SIGKILL);  // what the child started goes with it
    if (lost && !killed)
        return Error{kErrSpawn, "The end of \"" + program->string() + "\" could not be observed; its exit code is unknown."};
    result.exitCode = statusToCode(status, result.err);
    return result;
}

Result<int> startDetached(const fs::path& programIn, const std::vector<std::string>& args, const fs::path& workDir,
                          ChildLife life, bool takesOverEndRequests)
{
    auto program = resolveProgram(programIn);
    if (!program)
        return program.error();
    if (auto wd = checkWorkDir(workDir); !wd)
        return wd.error();
    ChildSetup setup;
    setup.workDir = workDir.empty() ? nullptr : workDir.c_str();
    setup.newSession = true;
    setup.deathSignal = life == ChildLife::EndsWithParent ? SIGTERM : 0;
    setup.holdEndRequests = takesOverEndRequests;
    return spawn(program.value(), args, setup, {});
}

namespace {
std::atomic<bool> g_endRequested{false};
}  // namespace

const std::atomic<bool>& endRequested()
{
    return g_endRequested;
}

void noteEndRequested(bool requested)
{
    g_endRequested.store(requested);
}

void endRunningChildren()
{
    for (auto& slot : g_runningChildren) {
        const int pid = slot.load();
        if (pid > 0) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
        }
    }
}

bool processRunning(int pid)
{
    if (pid <= 0)
        return false;
    int status = 0;
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == 0)
        return true;  // our child, still running
    if (w == pid)
        return false;  // our child, ended (and now reaped)
    // Not our child: ask the kernel whether it exists.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool endDetached(int pid, std::chrono::milliseconds grace)
{
    if (pid <= 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != 0)
        return false;  // not our child, or it has ended (and is reaped now)
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    const auto ende = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < ende) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return true;
}

}  // namespace kavro::platform
