#pragma once
// The running test program started again as a child process that runs one
// test (a second PC, a session to be killed): it ends with this process, also
// when this one is killed, and is reaped before it is forgotten.
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace kavro::testsupport {

class TestKindProzess
{
public:
    // `filter` is the child's --gtest_filter; `umgebung` adds NAME=value
    // entries to this process's environment.
    TestKindProzess(const std::string& filter, const std::vector<std::string>& umgebung)
    {
        // Everything the child needs is made before the fork: after it the
        // child only execs. The parent's shard settings would hide the
        // child's one test.
        std::vector<std::string> texte;
        for (char** e = environ; *e; ++e) {
            const std::string s(*e);
            if (s.rfind("GTEST_", 0) != 0)
                texte.push_back(s);
        }
        texte.insert(texte.end(), umgebung.begin(), umgebung.end());
        std::vector<char*> envp;
        for (std::string& s : texte)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string programm = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filterArg = "--gtest_filter=" + filter;
        char* argv[] = {programm.data(), filterArg.data(), nullptr};
        const pid_t eltern = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != eltern)
                ::_exit(126);
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        m_pid = pid;
    }
    ~TestKindProzess() { toeten(); }
    TestKindProzess(const TestKindProzess&) = delete;
    TestKindProzess& operator=(const TestKindProzess&) = delete;

    // SIGKILL, as "kill -9" ends a program; reaped before this returns (also
    // from another thread, such as a simulated device's).
    void toeten()
    {
        const pid_t pid = m_pid.exchange(-1);
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        m_getoetet = true;
    }
    bool getoetet() const { return m_getoetet; }

    // Sends the running child `signal` (a termination request); false when
    // it has ended.
    bool signalSenden(int signal)
    {
        const pid_t pid = m_pid.load();
        return pid > 0 && ::kill(pid, signal) == 0;
    }

    bool laeuft() const
    {
        const pid_t pid = m_pid.load();
        return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0;
    }

    // Once the child has ended: its exit code (-1 when a signal or toeten()
    // ended it), reaped; nothing while it runs.
    std::optional<int> beendet()
    {
        const pid_t pid = m_pid.load();
        if (pid <= 0)
            return -1;
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == 0)
            return std::nullopt;
        pid_t erwartet = pid;
        m_pid.compare_exchange_strong(erwartet, -1);
        return r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::atomic<pid_t> m_pid{-1};
    std::atomic<bool> m_getoetet{false};
};

}  // namespace kavro::testsupport
