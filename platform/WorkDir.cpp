// The process's own work folder (privateWorkDir in Files.h).
//
// Layout: "<temp>/kavro-work-<uid>/" (0700, the user's) holds one folder per
// process, "<pid>.XXXXXX" made by mkdtemp (0700). The process holds a flock
// on its folder for its whole run (the descriptor is closed on exec, so the
// programs it starts do not keep it). A folder whose lock can be taken
// belongs to a process that ended without removing it: the next process that
// makes its own folder removes it, and so does removeOrphanedWorkDirs. At the
// end of the process its folders go, and the user's folder too when it is
// left empty; a program that ends by a signal removes them from its handler
// (removePrivateWorkDirsNow), which finds them in fixed slots.
#include "platform/Files.h"
#include "platform/OrphanedWorkDirs.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace kavro::platform {
namespace {

constexpr const char* kStamm = "kavro-work";
constexpr int kVersuche = 20;

// The folders as a signal handler reads them: a slot's paths are only
// looked at once it is armed.
constexpr int kSlots = 8;
enum SlotZustand : int { kFrei = 0, kFuellen = 1, kScharf = 2 };
struct Slot
{
    std::atomic<int> zustand{kFrei};
    char ordner[PATH_MAX];
    char basis[PATH_MAX];  // empty: the folder lies beside the user's folder
};
Slot g_slots[kSlots];

void slotBelegen(const fs::path& ordner, const fs::path& basis, bool inBasis)
{
    if (ordner.native().size() >= PATH_MAX || basis.native().size() >= PATH_MAX)
        return;
    for (Slot& s : g_slots) {
        int frei = kFrei;
        if (!s.zustand.compare_exchange_strong(frei, kFuellen))
            continue;
        std::memcpy(s.ordner, ordner.c_str(), ordner.native().size() + 1);
        if (inBasis)
            std::memcpy(s.basis, basis.c_str(), basis.native().size() + 1);
        else
            s.basis[0] = '\0';
        s.zustand.store(kScharf);
        return;
    }
}

void slotFreigeben(const fs::path& ordner)
{
    for (Slot& s : g_slots) {
        if (s.zustand.load() == kScharf && ordner.native() == s.ordner)
            s.zustand.store(kFrei);
    }
}

// Removes `name` in the folder `eltern` with what it holds, `tiefe` levels
// down at most; system calls only (safe in a signal handler).
void baumEntfernen(int eltern, const char* name, int tiefe)
{
    if (::unlinkat(eltern, name, 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    const int fd = ::openat(eltern, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char puffer[4096];
        // Entries removed while the folder is read may hide others: read it
        // again until a pass removes nothing.
        for (int durchgang = 0; durchgang < 64; ++durchgang) {
            bool entfernt = false;
            ::lseek(fd, 0, SEEK_SET);
            for (;;) {
                const ssize_t n = ::getdents64(fd, puffer, sizeof puffer);
                if (n <= 0)
                    break;
                for (ssize_t pos = 0; pos < n;) {
                    const auto* e = reinterpret_cast<const struct dirent64*>(puffer + pos);
                    pos += e->d_reclen;
                    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                        continue;
                    if (tiefe > 0) {
                        baumEntfernen(fd, e->d_name, tiefe - 1);
                    } else {
                        ::unlinkat(fd, e->d_name, 0);
                    }
                    entfernt = true;
                }
            }
            if (!entfernt)
                break;
        }
        ::close(fd);
    }
    ::unlinkat(eltern, name, AT_REMOVEDIR);
}

}  // namespace

fs::path tempFolder()
{
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    if (!ec && ::access(tmp.c_str(), W_OK | X_OK) == 0)
        return tmp;
    return "/tmp";
}

void removePrivateWorkDirsNow()
{
    for (Slot& s : g_slots) {
        if (s.zustand.load() != kScharf)
            continue;
        baumEntfernen(AT_FDCWD, s.ordner, 16);
        // Only removed when empty: another process's folder keeps it.
        if (s.basis[0] != '\0')
            ::rmdir(s.basis);
    }
}

namespace {

// A folder name this file makes: digits, '.', six characters of mkdtemp.
bool istOrdnerName(const std::string& name)
{
    const auto punkt = name.find('.');
    if (punkt == 0 || punkt == std::string::npos || name.size() - punkt != 7)
        return false;
    for (std::size_t i = 0; i < punkt; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
    }
    return true;
}

int ordnerOeffnen(const fs::path& ordner)
{
    return ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The open folder is still the one under its name (nobody removed it between
// opening and locking).
bool gleicherOrdner(int fd, const fs::path& ordner)
{
    struct stat offen {};
    struct stat benannt {};
    return ::fstat(fd, &offen) == 0 && ::lstat(ordner.c_str(), &benannt) == 0 && offen.st_dev == benannt.st_dev
           && offen.st_ino == benannt.st_ino;
}

// Removes the folders in `basis` that no running process holds.
void verwaisteEntfernen(const fs::path& basis)
{
    std::error_code ec;
    for (fs::directory_iterator it(basis, ec), ende; !ec && it != ende; it.increment(ec)) {
        if (!istOrdnerName(it->path().filename().string()))
            continue;
        const int fd = ordnerOeffnen(it->path());
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && gleicherOrdner(fd, it->path())) {
            std::error_code weg;
            fs::remove_all(it->path(), weg);
        }
        ::close(fd);
    }
}

class ArbeitsOrdner
{
public:
    static ArbeitsOrdner& instanz()
    {
        // Never destroyed, so that a call from another object's destructor
        // still finds it; the folders go at exit.
        static ArbeitsOrdner* a = [] {
            auto* neu = new ArbeitsOrdner;
            std::atexit([] { instanz().entfernen(); });
            return neu;
        }();
        return *a;
    }

    fs::path aktueller()
    {
        const std::lock_guard<std::mutex> sperre(m_mutex);
        uebernehmenNachFork();
        const fs::path basis = basisIn(tempFolder());
        if (!m_ordner.empty() && m_ordner.back().fuer == basis
            && gleicherOrdner(m_ordner.back().fd, m_ordner.back().pfad))
            return m_ordner.back().pfad;
        if (auto neu = anlegen(basis, basis))
            return *neu;
        // A temporary folder that takes no folder although it looked
        // writable (one of the system's that even root cannot write): "/tmp",
        // as for a TMPDIR that cannot be written.
        if (const fs::path ersatz = basisIn("/tmp"); ersatz != basis) {
            if (auto neu = anlegen(ersatz, basis))
                return *neu;
        }
        // No private folder of its own could be made: the user's folder, as
        // before, so that the work still runs.
        return basis;
    }

    // Removes the process's folders with what they hold.
    void entfernen()
    {
        const std::lock_guard<std::mutex> sperre(m_mutex);
        if (::getpid() != m_prozess)
            return;
        for (const Ordner& o : m_ordner) {
            slotFreigeben(o.pfad);
            if (gleicherOrdner(o.fd, o.pfad)) {
                std::error_code ec;
                fs::remove_all(o.pfad, ec);
            }
            ::close(o.fd);
            // Only removed when empty: another process's folder keeps it.
            if (o.inBasis)
                ::rmdir(o.basis.c_str());
        }
        m_ordner.clear();
    }

    ArbeitsOrdner(const ArbeitsOrdner&) = delete;
    ArbeitsOrdner& operator=(const ArbeitsOrdner&) = delete;

private:
    struct Ordner {
        fs::path pfad;
        fs::path fuer;        // the user's folder it stands for (of the temporary folder asked for)
        fs::path basis;       // the user's folder for the temporary folder it was made in
        bool inBasis = true;  // false for one made beside that folder
        int fd = -1;          // holds the lock
    };

    ArbeitsOrdner() = default;

    static fs::path basisIn(const fs::path& temp)
    {
        return temp / (std::string(kStamm) + "-" + std::to_string(::geteuid()));
    }

    // A child made by fork without exec has the parent's list: the folders
    // stay the parent's, the child makes its own.
    void uebernehmenNachFork()
    {
        if (::getpid() == m_prozess)
            return;
        for (const Ordner& o : m_ordner) {
            slotFreigeben(o.pfad);
            ::close(o.fd);
        }
        m_ordner.clear();
        m_prozess = ::getpid();
    }

    std::optional<fs::path> anlegen(const fs::path& basis, const fs::path& fuer)
    {
        for (int versuch = 0; versuch < kVersuche; ++versuch) {
            // Another process may remove the user's folder when it leaves it
            // empty: then it is made again.
            const bool eigeneBasis = ensurePrivateDir(basis);
            if (eigeneBasis && versuch == 0)
                verwaisteEntfernen(basis);
            // When the user's folder is taken by someone else, the process's
            // folder lies beside it, just as private.
            const fs::path vorlage = eigeneBasis
                                         ? basis / (std::to_string(::getpid()) + ".XXXXXX")
                                         : basis.parent_path() / (basis.filename().string() + "-XXXXXX");
            std::string name = vorlage.string();
            if (::mkdtemp(name.data()) == nullptr) {
                if (errno == ENOENT)
                    continue;
                return std::nullopt;
            }
            const int fd = ordnerOeffnen(name);
            if (fd < 0)
                continue;
            // Another process that found the folder before it was locked takes
            // it for one left behind and removes it: then try another.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !gleicherOrdner(fd, name)) {
                ::close(fd);
                continue;
            }
            m_ordner.push_back({name, fuer, basis, eigeneBasis, fd});
            slotBelegen(name, basis, eigeneBasis);
            return fs::path(name);
        }
        return std::nullopt;
    }

    std::mutex m_mutex;
    std::vector<Ordner> m_ordner;
    pid_t m_prozess = ::getpid();
};

}  // namespace

fs::path privateWorkDir()
{
    return ArbeitsOrdner::instanz().aktueller();
}

void removeOrphanedWorkDirs()
{
    const fs::path basis = tempFolder() / (std::string(kStamm) + "-" + std::to_string(::geteuid()));
    // Only the user's own folder, as it was made: never one behind a link or another user's.
    struct stat st {};
    if (::lstat(basis.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return;
    verwaisteEntfernen(basis);
    // Left empty, it goes as a process's end removes it; a process that is
    // just making its folder in it makes it again.
    ::rmdir(basis.c_str());
}

}  // namespace kavro::platform
