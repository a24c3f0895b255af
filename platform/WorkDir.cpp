// The process's own work folder (privateWorkDir in Files.h).
//
// Layout: "<temp>/kavro-work-<uid>/" (0700, the user's) holds one folder per
// process, "<pid>.XXXXXX" made by mkdtemp (0700). The process holds a flock
// on its folder for its whole run (the descriptor is closed on exec, so the
// programs it starts do not keep it). A folder whose lock can be taken
// belongs to a process that ended without removing it: the next process that
// makes its own folder removes it. At the end of the process its folders go,
// and the user's folder too when it is left empty.
#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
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

fs::path tempFolder()
{
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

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
        const fs::path basis = tempFolder() / (std::string(kStamm) + "-" + std::to_string(::geteuid()));
        if (!m_ordner.empty() && m_ordner.back().basis == basis
            && gleicherOrdner(m_ordner.back().fd, m_ordner.back().pfad))
            return m_ordner.back().pfad;
        if (auto neu = anlegen(basis))
            return *neu;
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
        fs::path basis;       // the user's folder for the temporary folder it was made in
        bool inBasis = true;  // false for one made beside that folder
        int fd = -1;          // holds the lock
    };

    ArbeitsOrdner() = default;

    // A child made by fork without exec has the parent's list: the folders
    // stay the parent's, the child makes its own.
    void uebernehmenNachFork()
    {
        if (::getpid() == m_prozess)
            return;
        for (const Ordner& o : m_ordner)
            ::close(o.fd);
        m_ordner.clear();
        m_prozess = ::getpid();
    }

    std::optional<fs::path> anlegen(const fs::path& basis)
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
                                         : tempFolder() / (basis.filename().string() + "-XXXXXX");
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
            m_ordner.push_back({name, basis, eigeneBasis, fd});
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

}  // namespace kavro::platform
