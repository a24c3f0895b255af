// Every test program runs in surroundings of its own, made before anything
// else of it runs: a fresh folder under the system's temporary folder holds
// its HOME, its XDG folders and its working folder, and
// goes when the program ends. So a test never reads the user's settings nor
// writes the user's files (settings, file-dialog history) or the build tree
// (a relative path lands in the test's own working folder), and two test
// programs running at once, or a test beside the user's own programs, never
// share a file or a socket.
//
// The language is the test's: the locale variables the caller may have set
// (LC_ALL, LC_MESSAGES, LANGUAGE ...) are dropped and LANG is C.UTF-8, so a
// program a test starts with LANG=de_DE.UTF-8 speaks German whatever the
// caller's LC_ALL said, and one started without speaks as on a fresh machine.
//
// A test program started by a test (a second PC of the same test) finds
// KAVRO_TEST_UMGEBUNG set and shares its parent's surroundings. Folders that
// programs killed outright left behind go with the next test program.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// TMPDIR stays the caller's: the paths tests make there go into the command
// lines of the suite's programs (KavroLink takes 255 characters), and every
// process has its own work folder in it anyway (platform::privateWorkDir).
constexpr const char* kVorsilbe = "kt-";
constexpr const char* kMerker = "KAVRO_TEST_UMGEBUNG";

// Plain data: set before the program's other statics are made, it must not be
// made again after them.
char g_ordner[4096];
pid_t g_besitzer = 0;

bool schreibbarerOrdner(const char* pfad)
{
    struct stat st {};
    return pfad && *pfad == '/' && ::stat(pfad, &st) == 0 && S_ISDIR(st.st_mode) && ::access(pfad, W_OK | X_OK) == 0;
}

// The folder of a test program that no longer runs ("kt-<pid>[-...]",
// the user's own, never one behind a link).
void verwaisteEntfernen(const fs::path& basis)
{
    DIR* d = ::opendir(basis.c_str());
    if (!d)
        return;
    std::vector<fs::path> weg;
    const std::size_t laenge = std::strlen(kVorsilbe);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, laenge, kVorsilbe) != 0)
            continue;
        char* ende = nullptr;
        const long pid = std::strtol(name.c_str() + laenge, &ende, 10);
        if (pid <= 0 || !ende || (*ende != '-' && *ende != '\0'))
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        const fs::path pfad = basis / name;
        std::error_code ec;
        if (::lstat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            fs::is_directory(pfad / "home", ec) && fs::is_directory(pfad / "work", ec) &&
            fs::is_directory(pfad / "xdg", ec))
            weg.push_back(pfad);
    }
    ::closedir(d);
    std::error_code ec;
    for (const fs::path& p : weg)
        fs::remove_all(p, ec);
}

void entfernen()
{
    // A forked child that ends through exit() leaves its parent's folder alone.
    if (!g_ordner[0] || ::getpid() != g_besitzer)
        return;
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(fs::path(g_ordner), ec);
}

void setzen(const char* name, const fs::path& wert)
{
    ::setenv(name, wert.c_str(), 1);
}

__attribute__((constructor(101))) void eigeneUmgebungAnlegen()
{
    if (schreibbarerOrdner(std::getenv(kMerker)))
        return;
    const char* tmp = std::getenv("TMPDIR");
    const fs::path basis = schreibbarerOrdner(tmp) ? fs::path(tmp) : fs::path("/tmp");
    verwaisteEntfernen(basis);
    // Named by the process id alone; when that name is taken (left by a
    // killed process of the same id, or not ours) it gets a random tail.
    std::string vorlage = (basis / (kVorsilbe + std::to_string(::getpid()))).string();
    if (::mkdir(vorlage.c_str(), 0700) != 0) {
        vorlage += "-XXXXXX";
        if (!::mkdtemp(vorlage.data()))
            return;
    }
    if (vorlage.size() >= sizeof g_ordner) {
        ::rmdir(vorlage.c_str());
        return;
    }
    std::memcpy(g_ordner, vorlage.c_str(), vorlage.size() + 1);
    g_besitzer = ::getpid();
    std::atexit(entfernen);

    const fs::path ordner = vorlage;
    const fs::path home = ordner / "home";
    const fs::path lauf = ordner / "run";
    std::error_code ec;
    for (const fs::path& p : {home / ".config", home / ".local" / "share", home / ".local" / "state", home / ".cache",
                              ordner / "xdg", ordner / "work", lauf})
        fs::create_directories(p, ec);
    ::chmod(lauf.c_str(), 0700);
    setzen("HOME", home);
    setzen("XDG_CONFIG_HOME", home / ".config");
    setzen("XDG_DATA_HOME", home / ".local" / "share");
    setzen("XDG_STATE_HOME", home / ".local" / "state");
    setzen("XDG_CACHE_HOME", home / ".cache");
    setzen("XDG_CONFIG_DIRS", ordner / "xdg");
    setzen("XDG_RUNTIME_DIR", lauf);
    setzen(kMerker, ordner);

    std::vector<std::string> lokal;
    for (char** e = environ; *e; ++e) {
        const std::string eintrag = *e;
        if (eintrag.compare(0, 3, "LC_") == 0)
            lokal.push_back(eintrag.substr(0, eintrag.find('=')));
    }
    for (const std::string& name : lokal)
        ::unsetenv(name.c_str());
    ::unsetenv("LANGUAGE");
    ::setenv("LANG", "C.UTF-8", 1);

    fs::current_path(ordner / "work", ec);
}

}  // namespace
