#include "InstallTestHilfen.h"

#include "apps/Install/CabDatei.h"
#include "apps/Install/ExeSektion.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kavro::install::test {

namespace fs = std::filesystem;

TempOrdner::TempOrdner()
{
    std::string vorlage = (fs::temp_directory_path() / "kavro-install-XXXXXX").string();
    char* p = ::mkdtemp(vorlage.data());
    m_pfad = p ? fs::path(p) : fs::path();
}

TempOrdner::~TempOrdner()
{
    std::error_code ec;
    // Read-only folders and files are made writable so they can go.
    for (auto it = fs::recursive_directory_iterator(m_pfad, ec); it != fs::recursive_directory_iterator(); ++it)
        ::chmod(it->path().c_str(), 0755);
    fs::remove_all(m_pfad, ec);
}

void schreiben(const fs::path& p, const std::string& inhalt, unsigned m)
{
    fs::create_directories(p.parent_path());
    if (fs::exists(p))
        ::chmod(p.c_str(), 0644);
    ASSERT_TRUE(platform::writeFileAtomic(p, inhalt).ok()) << p;
    ::chmod(p.c_str(), m);
}

std::string lesen(const fs::path& p)
{
    auto r = platform::readFile(p);
    return r ? r.value() : std::string("<missing>");
}

unsigned modus(const fs::path& p)
{
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

int ausfuehren(const std::string& programm, const std::vector<std::string>& args, std::string* ausgabe)
{
    auto pfad = platform::findProgram(programm, {});
    if (!pfad)
        return -1;
    auto r = platform::runProcess(*pfad, args);
    if (!r)
        return -1;
    if (ausgabe)
        *ausgabe = r.value().out + r.value().err;
    return r.value().exitCode;
}

bool programmVorhanden(const std::string& name)
{
    return platform::findProgram(name, {}).has_value();
}

fs::path cabinetMachen(const fs::path& ordner, const std::vector<std::string>& mitglieder, const fs::path& cab)
{
    std::vector<std::string> args{"-c", "-z", cab.string()};
    args.insert(args.end(), mitglieder.begin(), mitglieder.end());
    auto gcab = platform::findProgram("gcab", {});
    EXPECT_TRUE(gcab.has_value()) << "gcab is needed for the installer tests";
    if (!gcab)
        return cab;
    platform::RunOptions o;
    o.workDir = ordner;
    auto r = platform::runProcess(*gcab, args, o);
    EXPECT_TRUE(r.ok() && r.value().exitCode == 0) << (r ? r.value().err : r.error().text);

    std::string bytes = lesen(cab);
    auto eintraege = CabEintraegeLesen(bytes);
    EXPECT_TRUE(eintraege.ok());
    if (eintraege) {
        for (const auto& e : eintraege.value()) {
            std::string rel = e.name;
            for (char& c : rel)
                if (c == '\\')
                    c = '/';
            unsigned m = modus(ordner / rel);
            std::uint16_t a = e.attribute;
            if (m & 0100)
                a |= kCabAttrExec;
            if (!(m & 0200))
                a |= kCabAttrReadOnly;
            CabAttributSetzen(bytes, e, a);
        }
        CabZeitenAusOrdner(bytes, eintraege.value(), ordner);
        EXPECT_TRUE(platform::writeFileAtomic(cab, bytes).ok());
    }
    return cab;
}

void installerMachen(const fs::path& ziel, const fs::path& cab)
{
    std::string datei = "\x7f" "ELF program image stand-in\n";
    datei += SektionSchreiben("LiesME", "Deutsche Hinweise\n");
    datei += SektionSchreiben("ReadME", "English notes\n");
    datei += SektionSchreiben("KavroSetup", lesen(cab));
    schreiben(ziel, datei, 0755);
}

namespace {

// Writes a text to a file of /proc with system calls only.
bool procSchreiben(const char* datei, const char* text)
{
    int fd = ::open(datei, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = ::write(fd, text, std::strlen(text));
    ::close(fd);
    return n == static_cast<ssize_t>(std::strlen(text));
}

// A private mount namespace for this (child) process; 0 or the errno.
int namensraumBetreten(const char* uidMap, const char* gidMap)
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

constexpr int kKeinNamensraum = 120;

}  // namespace

std::string NamensraumHindernis()
{
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0)
        return std::strerror(errno);
    const std::string uid = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1";
    const std::string gid = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        int fehler = namensraumBetreten(uid.c_str(), gid.c_str());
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

int imNamensraumStarten(const std::vector<Einhaengung>& einhaengungen, const std::function<int()>& arbeit,
                        const fs::path& ausgabe)
{
    // Everything the child needs is made before the fork.
    const std::string uid = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1";
    const std::string gid = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1";
    std::vector<std::string> ordner, optionen;
    for (const Einhaengung& e : einhaengungen) {
        ordner.push_back(e.ordner.string());
        optionen.push_back(e.optionen.empty() ? "mode=0755" : "mode=0755," + e.optionen);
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
        if (namensraumBetreten(uid.c_str(), gid.c_str()) != 0)
            ::_exit(kKeinNamensraum);
        for (size_t i = 0; i < ordner.size(); ++i) {
            unsigned long flags = MS_NOSUID | MS_NODEV | (einhaengungen[i].nurLesen ? MS_RDONLY : 0);
            if (::mount("tmpfs", ordner[i].c_str(), "tmpfs", flags, optionen[i].c_str()) != 0)
                ::_exit(kKeinNamensraum);
        }
        ::_exit(arbeit());
    }
    if (aus >= 0)
        ::close(aus);
    return pid;
}

int programmImNamensraum(const std::vector<Einhaengung>& einhaengungen, const fs::path& programm,
                         const std::vector<std::string>& args, const fs::path& arbeitsOrdner,
                         const std::vector<std::string>& umgebung, const fs::path& ausgabe)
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

std::optional<int> kindAbwarten(int pid, std::chrono::milliseconds frist)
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

}  // namespace kavro::install::test
