#pragma once
// A child process in a private mount namespace (with a user namespace when
// the test is not privileged) with tmpfs disks mounted over folders: to hide
// what lies there, or as a read-only or a full disk under a program that a
// test runs. Nothing mounted reaches the rest of the system.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kavro::testsupport {

// A tmpfs mounted over a folder in the child's namespace.
struct Einhaengung
{
    Einhaengung() = default;
    Einhaengung(std::filesystem::path o, bool ro = false, std::string opt = {})
        : ordner(std::move(o)), nurLesen(ro), optionen(std::move(opt))
    {
    }

    std::filesystem::path ordner;
    bool nurLesen = false;
    std::string optionen;  // tmpfs options, e.g. "size=64k"
    bool voll = false;     // filled until it takes no byte more
    std::size_t frei = 0;  // with voll: as many bytes are given back (a nearly full disk)
    // A folder whose files the disk gets first (before it is filled or made
    // read-only): a disk that holds what the program is to find there. Not
    // the folder mounted over, which the disk hides.
    std::filesystem::path inhaltVon;
};

namespace namensraum_detail {

// Writes a text to a file of /proc with system calls only.
inline bool procSchreiben(const char* datei, const char* text)
{
    int fd = ::open(datei, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = ::write(fd, text, std::strlen(text));
    ::close(fd);
    return n == static_cast<ssize_t>(std::strlen(text));
}

// A private mount namespace for this (child) process; 0 or the errno.
inline int namensraumBetreten(const char* uidMap, const char* gidMap)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return errno;
        procSchreiben("/proc/self/setgroups", "deny");
        if (!procSchreiben("/proc/self/uid_map", uidMap) || !procSchreiben("/proc/self/gid_map", gidMap))
            return errno ? errno : EPERM;
    }
    // Nothing mounted here reaches the rest of the system.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    return 0;
}

inline constexpr int kKeinNamensraum = 120;
// The exit code of a child whose disk could not be filled, given its files
// or made read-only.
inline constexpr int kPlatteNichtBereit = 121;

// Says on standard error what failed with errno's number; system calls only.
inline void melden(const char* was, const char* pfad)
{
    const int fehler = errno;
    char zahl[16];
    int n = 0;
    for (int rest = fehler; n == 0 || rest > 0; rest /= 10)
        zahl[n++] = static_cast<char>('0' + rest % 10);
    [[maybe_unused]] ssize_t w = ::write(2, was, std::strlen(was));
    w = ::write(2, " ", 1);
    w = ::write(2, pfad, std::strlen(pfad));
    w = ::write(2, ": errno ", 8);
    while (n > 0)
        w = ::write(2, &zahl[--n], 1);
    w = ::write(2, "\n", 1);
}

// Copies a file; system calls only.
inline bool kopieren(const char* quelle, const char* ziel)
{
    const int ein = ::open(quelle, O_RDONLY | O_CLOEXEC);
    if (ein < 0)
        return false;
    const int aus = ::open(ziel, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = aus >= 0;
    static char block[65536];
    while (ok) {
        const ssize_t n = ::read(ein, block, sizeof block);
        if (n == 0)
            break;
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        ok = ::write(aus, block, static_cast<size_t>(n)) == n;
    }
    ::close(ein);
    if (aus >= 0)
        ::close(aus);
    return ok;
}

// Fills the folder's disk with one hidden file until it takes no byte more;
// system calls only. False when it could not be filled.
inline bool fuellen(const char* ordner, size_t frei = 0)
{
    char datei[4096];
    const size_t laenge = std::strlen(ordner);
    if (laenge + 16 > sizeof datei)
        return false;
    std::memcpy(datei, ordner, laenge);
    std::memcpy(datei + laenge, "/.voll", 7);
    const int fd = ::open(datei, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static char block[4096];
    while (true) {
        const ssize_t n = ::write(fd, block, sizeof block);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    // The last part of a block.
    while (::write(fd, block, 1) == 1) {
    }
    const bool voll = errno == ENOSPC;
    if (voll && frei > 0) {
        const off_t groesse = ::lseek(fd, 0, SEEK_END);
        if (groesse < 0 || ::ftruncate(fd, groesse > static_cast<off_t>(frei) ? groesse - static_cast<off_t>(frei) : 0) != 0) {
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return voll;
}

}  // namespace namensraum_detail

// Why this process cannot give a child a private mount namespace ("" when it can).
inline std::string NamensraumHindernis()
{
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0)
        return std::strerror(errno);
    const std::string uid = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1";
    const std::string gid = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        int fehler = namensraum_detail::namensraumBetreten(uid.c_str(), gid.c_str());
        [[maybe_unused]] ssize_t n = ::write(rohr[1], &fehler, sizeof fehler);
        ::_exit(0);
    }
    ::close(rohr[1]);
    int fehler = -1;
    if (pid < 0 || ::read(rohr[0], &fehler, sizeof fehler) != sizeof fehler)
        fehler = pid < 0 ? errno : EIO;
    ::close(rohr[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return fehler == 0 ? std::string() : std::string("unshare/mount: ") + std::strerror(fehler);
}

// Forks a child that makes a private mount namespace, mounts `einhaengungen`
// and ends with arbeit()'s result; standard output and error go to `ausgabe`
// when given. The child of a process with threads must only make system
// calls in `arbeit`. The child ends with the test, also when it is killed.
inline int imNamensraumStarten(const std::vector<Einhaengung>& einhaengungen, const std::function<int()>& arbeit,
                               const std::filesystem::path& ausgabe = {})
{
    // Everything the child needs is made before the fork.
    const std::string uid = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1";
    const std::string gid = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1";
    std::vector<std::string> ordner, optionen;
    // Per disk: the folders to make and the files to copy (source, target).
    std::vector<std::vector<std::string>> unterordner(einhaengungen.size());
    std::vector<std::vector<std::pair<std::string, std::string>>> kopien(einhaengungen.size());
    for (size_t i = 0; i < einhaengungen.size(); ++i) {
        const Einhaengung& e = einhaengungen[i];
        ordner.push_back(e.ordner.string());
        optionen.push_back(e.optionen.empty() ? "mode=0755" : "mode=0755," + e.optionen);
        if (e.inhaltVon.empty())
            continue;
        std::error_code ec;
        for (const auto& eintrag : std::filesystem::recursive_directory_iterator(e.inhaltVon, ec)) {
            const std::filesystem::path ziel = e.ordner / std::filesystem::relative(eintrag.path(), e.inhaltVon);
            if (eintrag.is_directory())
                unterordner[i].push_back(ziel.string());
            else if (eintrag.is_regular_file())
                kopien[i].emplace_back(eintrag.path().string(), ziel.string());
        }
    }
    int aus = -1;
    if (!ausgabe.empty())
        aus = ::open(ausgabe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child ends with the test, also when the test is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (aus >= 0) {
            ::dup2(aus, 1);
            ::dup2(aus, 2);
        }
        if (const int fehler = namensraum_detail::namensraumBetreten(uid.c_str(), gid.c_str()); fehler != 0) {
            errno = fehler;
            namensraum_detail::melden("unshare", "/");
            ::_exit(namensraum_detail::kKeinNamensraum);
        }
        for (size_t i = 0; i < ordner.size(); ++i) {
            const unsigned long flags = MS_NOSUID | MS_NODEV;
            if (::mount("tmpfs", ordner[i].c_str(), "tmpfs", flags, optionen[i].c_str()) != 0) {
                namensraum_detail::melden("mount", ordner[i].c_str());
                ::_exit(namensraum_detail::kKeinNamensraum);
            }
            for (const std::string& u : unterordner[i])
                if (::mkdir(u.c_str(), 0755) != 0)
                    ::_exit(namensraum_detail::kPlatteNichtBereit);
            for (const auto& [quelle, ziel] : kopien[i])
                if (!namensraum_detail::kopieren(quelle.c_str(), ziel.c_str()))
                    ::_exit(namensraum_detail::kPlatteNichtBereit);
            if (einhaengungen[i].voll && !namensraum_detail::fuellen(ordner[i].c_str(), einhaengungen[i].frei))
                ::_exit(namensraum_detail::kPlatteNichtBereit);
            if (einhaengungen[i].nurLesen &&
                ::mount(nullptr, ordner[i].c_str(), nullptr, MS_REMOUNT | MS_RDONLY | flags, optionen[i].c_str()) != 0)
                ::_exit(namensraum_detail::kPlatteNichtBereit);
        }
        ::_exit(arbeit());
    }
    if (aus >= 0)
        ::close(aus);
    return pid;
}

// A program started in a private mount namespace: in `arbeitsOrdner`, with
// this process's environment less LD_LIBRARY_PATH and plus `umgebung`.
inline int programmImNamensraum(const std::vector<Einhaengung>& einhaengungen, const std::filesystem::path& programm,
                                const std::vector<std::string>& args, const std::filesystem::path& arbeitsOrdner,
                                const std::vector<std::string>& umgebung, const std::filesystem::path& ausgabe)
{
    std::vector<std::string> argumente{programm.string()};
    argumente.insert(argumente.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_LIBRARY_PATH=", 16) != 0 && std::strncmp(*e, "LD_PRELOAD=", 11) != 0)
            env.emplace_back(*e);
    env.insert(env.end(), umgebung.begin(), umgebung.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argumente)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string ordner = arbeitsOrdner.string();
    const std::string datei = programm.string();
    return imNamensraumStarten(
        einhaengungen,
        [&] {
            if (::chdir(ordner.c_str()) != 0)
                return 126;
            ::execve(datei.c_str(), argv.data(), envp.data());
            return 127;
        },
        ausgabe);
}

// The wait status of a child once it ended within `frist`; nullopt while it runs.
inline std::optional<int> kindAbwarten(int pid, std::chrono::milliseconds frist)
{
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (true) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (r < 0 || std::chrono::steady_clock::now() > ende)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}


}  // namespace kavro::testsupport
