#pragma once
// This test program started again as a real, separate program that runs one
// of its tests (a second PC, a session to be killed), in surroundings the test
// owns: a HOME with its XDG folders and runtime folder, a language, the
// installation it works on. The test asks whether it runs, waits for its end
// or for what it reports, asks it to end (SIGTERM) or kills it (SIGKILL, as
// "kill -9" ends a program) and waits until the processes it had started are
// gone too, and reads what it wrote on its standard output and error. The
// child ends with this process, also when this one is killed, and is reaped
// before it is forgotten.
//
// The child's side: KindInstallation() tells the child test that it runs as
// one (empty when the test program runs on its own: the test skips then),
// KindMelden() reports a moment to the parent, KindGesagt() hears the
// parent's word.
#include "support/ChildProcesses.h"
#include "support/WartenBis.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace kavro::testsupport {

namespace kind_detail {

inline constexpr const char* kInstallation = "KAVRO_TEST_KIND_INSTALLATION";
// The folder of the child's reports, the parent's words and its output.
inline constexpr const char* kMeldeordner = "KAVRO_TEST_KIND_MELDUNGEN";

// The entries of this process's environment the child gets as they are: not
// the ones KindProgramm sets, nor the locale the caller may have set, nor the
// shard settings that would hide the child's one test.
inline bool uebernehmen(const std::string& eintrag, const std::set<std::string>& gesetzt)
{
    const std::string name = eintrag.substr(0, eintrag.find('='));
    return name.rfind("GTEST_", 0) != 0 && name.rfind("LC_", 0) != 0 && name != "LANGUAGE" && !gesetzt.count(name);
}

}  // namespace kind_detail

// How the child starts.
struct KindStart {
    std::string test;                          // the child's test, "Suite.Name" (a --gtest_filter)
    std::filesystem::path zuhause;             // its HOME; its XDG folders are made below it
    std::filesystem::path installation{};      // what KindInstallation() gives the child
    std::string sprache = "C.UTF-8";           // LANG (no LC_* or LANGUAGE)
    std::vector<std::string> umgebung{};       // further NAME=value entries
};

class KindProgramm
{
public:
    explicit KindProgramm(const KindStart& start)
    {
        namespace fs = std::filesystem;
        static std::atomic<int> laufend{0};
        const fs::path& z = start.zuhause;
        m_ordner = z / (".kind-" + std::to_string(++laufend));
        std::error_code ec;
        fs::remove_all(m_ordner, ec);
        for (const fs::path& p : {z / ".config", z / ".local" / "share", z / ".local" / "state", z / ".cache",
                                  z / ".xdg", z / "run", m_ordner})
            fs::create_directories(p, ec);
        ::chmod((z / "run").c_str(), 0700);

        // Everything the child needs is made before the fork: after it the
        // child only execs.
        std::vector<std::pair<std::string, std::string>> eigene = {
            {"HOME", z.string()},
            {"XDG_CONFIG_HOME", (z / ".config").string()},
            {"XDG_DATA_HOME", (z / ".local" / "share").string()},
            {"XDG_STATE_HOME", (z / ".local" / "state").string()},
            {"XDG_CACHE_HOME", (z / ".cache").string()},
            {"XDG_CONFIG_DIRS", (z / ".xdg").string()},
            {"XDG_RUNTIME_DIR", (z / "run").string()},
            {"LANG", start.sprache},
            {kind_detail::kInstallation, start.installation.string()},
            {kind_detail::kMeldeordner, m_ordner.string()},
        };
        std::set<std::string> gesetzt;
        for (const auto& [name, wert] : eigene)
            gesetzt.insert(name);
        for (const std::string& e : start.umgebung)
            gesetzt.insert(e.substr(0, e.find('=')));
        std::vector<std::string> texte;
        for (char** e = environ; *e; ++e)
            if (kind_detail::uebernehmen(*e, gesetzt))
                texte.emplace_back(*e);
        for (const auto& [name, wert] : eigene)
            texte.push_back(name + "=" + wert);
        texte.insert(texte.end(), start.umgebung.begin(), start.umgebung.end());
        std::vector<char*> envp;
        for (std::string& s : texte)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string programm = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=" + start.test;
        char* argv[] = {programm.data(), filter.data(), nullptr};
        const int ausgabe = ::open(ausgabeDatei().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t eltern = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != eltern)
                ::_exit(126);
            if (ausgabe >= 0) {
                ::dup2(ausgabe, STDOUT_FILENO);
                ::dup2(ausgabe, STDERR_FILENO);
            }
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        if (ausgabe >= 0)
            ::close(ausgabe);
        m_pid = pid;
    }
    ~KindProgramm() { toeten(); }
    KindProgramm(const KindProgramm&) = delete;
    KindProgramm& operator=(const KindProgramm&) = delete;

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

    // Waits for the child's end while this program's events go on (pause as
    // WartenBis takes it): its exit code, nothing at the deadline.
    std::optional<int> warten(std::chrono::milliseconds frist,
                              std::chrono::milliseconds pause = std::chrono::milliseconds(0))
    {
        std::optional<int> ende;
        WartenBis([&] { return (ende = beendet()).has_value(); }, frist, pause);
        return ende;
    }

    // Sends the running child `signal` (SIGTERM: a termination request);
    // false when it has ended.
    bool signalSenden(int signal)
    {
        const pid_t pid = m_pid.load();
        return pid > 0 && ::kill(pid, signal) == 0;
    }

    // SIGKILL; reaped before this returns. Callable from any thread (a
    // simulated device's): it does not wait for the processes the child had
    // started, which nachkommenBeendet() does.
    void toeten()
    {
        const pid_t pid = m_pid.exchange(-1);
        if (pid <= 0)
            return;
        std::vector<int> kinder = kavro::test::ChildrenOf(pid);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        {
            std::lock_guard lock(m_mutex);
            m_nachkommen = std::move(kinder);
        }
        m_getoetet = true;
    }
    bool getoetet() const { return m_getoetet; }

    // After toeten(): true once every process the child ran at its death has
    // ended too; false when one still runs at the deadline.
    bool nachkommenBeendet(std::chrono::seconds frist = std::chrono::seconds(30)) const
    {
        std::vector<int> nachkommen;
        {
            std::lock_guard lock(m_mutex);
            nachkommen = m_nachkommen;
        }
        return kavro::test::AllEnd(nachkommen, std::chrono::duration_cast<std::chrono::seconds>(Frist(frist)));
    }

    // Whether the child reported `name` (KindMelden); from any thread.
    bool gemeldet(const std::string& name) const
    {
        std::error_code ec;
        return std::filesystem::exists(m_ordner / ("gemeldet." + name), ec);
    }

    // Gives the child the word `name` (KindGesagt).
    void sagen(const std::string& name) const { std::ofstream(m_ordner / ("gesagt." + name)) << "1\n"; }

    // What the child wrote on its standard output and error so far.
    std::string ausgabe() const
    {
        std::ifstream in(ausgabeDatei(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path ausgabeDatei() const { return m_ordner / "ausgabe.txt"; }

    std::filesystem::path m_ordner;
    std::atomic<pid_t> m_pid{-1};
    std::atomic<bool> m_getoetet{false};
    mutable std::mutex m_mutex;
    std::vector<int> m_nachkommen;
};

// In the child: the installation its parent named; empty when this test
// program runs on its own.
inline std::filesystem::path KindInstallation()
{
    const char* installation = std::getenv(kind_detail::kInstallation);
    return installation && std::getenv(kind_detail::kMeldeordner) ? std::filesystem::path(installation)
                                                                   : std::filesystem::path();
}

// In the child: reports the moment `name` to the parent (gemeldet()).
inline void KindMelden(const std::string& name)
{
    if (const char* ordner = std::getenv(kind_detail::kMeldeordner))
        std::ofstream(std::filesystem::path(ordner) / ("gemeldet." + name)) << "1\n";
}

// In the child: whether the parent gave the word `name` (sagen()).
inline bool KindGesagt(const std::string& name)
{
    const char* ordner = std::getenv(kind_detail::kMeldeordner);
    std::error_code ec;
    return ordner && std::filesystem::exists(std::filesystem::path(ordner) / ("gesagt." + name), ec);
}

}  // namespace kavro::testsupport
