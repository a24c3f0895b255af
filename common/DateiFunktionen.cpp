/*
 * Copies files, reads their times and sizes, probes whether folders and INI files can be written,
 * and deletes only below registered root folders. DelDir and OrdnerLeeren both pass through
 * loeschbar first, which resolves the path and asks lageZuWurzeln where it lies. The root list is
 * shared state behind one mutex and starts empty, so every deletion is refused until
 * LoeschWurzelnSetzen has filled it.
 */
#include "common/DateiFunktionen.h"

#include "common/Log.h"
#include "common/SystemInfo.h"
#include "common/Zeitfunktionen.h"
#include "platform/Files.h"
#include "platform/Version.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kavro::common {
namespace {

std::mutex& wurzelMutex()
{
    static std::mutex m;
    return m;
}

// The returned reference is unprotected, so callers hold wurzelMutex for as long as they use it.
std::vector<fs::path>& wurzelListe()
{
    static std::vector<fs::path> w;
    return w;
}

platform::Error loeschFehler(const fs::path& ordner, const std::string& warum)
{
    return platform::Error{platform::kErrBadPath, "\"" + ordner.string() + "\" " + warum};
}

// Where the folder lies against the registered ones: 0 outside, 1 one of
// them, 2 inside one.
int lageZuWurzeln(const fs::path& ordner)
{
    std::error_code ec;
    // Links and ".." are resolved first, so a link inside a root that points elsewhere is judged
    // by its target.
    const fs::path ziel = fs::weakly_canonical(fs::absolute(ordner, ec), ec);
    if (ec)
        return 0;
    std::lock_guard<std::mutex> guard(wurzelMutex());
    int lage = 0;
    for (const auto& w : wurzelListe()) {
        std::error_code ew;
        const fs::path wurzel = fs::weakly_canonical(fs::absolute(w, ew), ew);
        // A root of "/" would let every path through, so it is ignored, as is one that cannot be
        // resolved.
        if (ew || wurzel.empty() || wurzel == wurzel.root_path())
            continue;
        // With root /a/b, the folder /a/b/c gives "c" (2), /a/b itself gives "." (1), and /a/bc
        // gives "../bc", which is outside although the text starts alike.
        const fs::path rel = ziel.lexically_relative(wurzel);
        if (rel.empty() || *rel.begin() == "..")
            continue;
        lage = std::max(lage, rel == "." ? 1 : 2);
    }
    return lage;
}

platform::Result<void> loeschbar(const fs::path& ordner, bool wurzelErlaubt)
{
    if (ordner.empty())
        return loeschFehler(ordner, "is no folder name.");
    std::error_code ec;
    const fs::path abs = fs::weakly_canonical(fs::absolute(ordner, ec), ec);
    if (ec || abs == abs.root_path())
        return loeschFehler(ordner, "may not be deleted.");
    const int lage = lageZuWurzeln(ordner);
    if (lage == 0 || (lage == 1 && !wurzelErlaubt))
        return loeschFehler(ordner, "lies outside the program, data and archive folders; nothing was deleted.");
    return platform::success();
}

std::chrono::local_seconds lokal(std::time_t t)
{
    struct tm lt {};
    ::localtime_r(&t, &lt);
    using namespace std::chrono;
    // tm counts years from 1900 and months from 0: 124 and 2 become March 2024.
    const local_days tag{year{lt.tm_year + 1900} / month{static_cast<unsigned>(lt.tm_mon + 1)}
                         / day{static_cast<unsigned>(lt.tm_mday)}};
    return tag + hours{lt.tm_hour} + minutes{lt.tm_min} + seconds{lt.tm_sec};
}

bool istEigenesProgramm(const fs::path& datei)
{
    std::error_code ec;
    // Both sides are made canonical, so a link to the running program also counts as it.
    const fs::path eigen = fs::canonical("/proc/self/exe", ec);
    if (ec)
        return false;
    const fs::path gefragt = fs::canonical(datei, ec);
    return !ec && gefragt == eigen;
}

}  // namespace

void LoeschWurzelnSetzen(std::vector<fs::path> wurzeln)
{
    std::lock_guard<std::mutex> guard(wurzelMutex());
    wurzelListe() = std::move(wurzeln);
}

platform::Result<void> DelDir(const fs::path& ordner)
{
    if (auto ok = loeschbar(ordner, false); !ok)
        return ok;
    std::error_code ec;
    fs::remove_all(ordner, ec);
    if (ec)
        return platform::Error{platform::kErrFileIo, "\"" + ordner.string() + "\": " + ec.message()};
    return platform::success();
}

platform::Result<void> OrdnerLeeren(const fs::path& ordner)
{
    if (auto ok = loeschbar(ordner, true); !ok)
        return ok;
    std::error_code ec;
    std::string fehler;
    auto it = fs::recursive_directory_iterator(ordner, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return platform::Error{platform::kErrFileIo, "\"" + ordner.string() + "\": " + ec.message()};
    for (auto ende = fs::recursive_directory_iterator(); it != ende; it.increment(ec)) {
        if (ec)
            break;
        const fs::path p = it->path();
        if (p.filename().string().front() == '.') {
            // A hidden folder is not entered, so the files below it stay too.
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            continue;
        }
        // is_directory follows links, so the link test comes first; a link to a folder is then
        // removed like a file.
        if (it->is_symlink(ec) || !it->is_directory(ec)) {
            // A failed delete does not end the walk: the remaining files are still tried, and the
            // last failure is reported unless the walk itself fails.
            std::error_code er;
            if (!fs::remove(p, er) && er)
                fehler = p.string() + ": " + er.message();
        }
    }
    if (ec)
        fehler = ec.message();
    if (!fehler.empty())
        return platform::Error{platform::kErrFileIo, fehler};
    return platform::success();
}

bool DateiKopieren(const fs::path& quelle, const fs::path& ziel)
{
    if (quelle.string() == ziel.string())
        return false;
    static std::atomic<unsigned> zaehler{0};
    // The copy is built beside the target because a rename replaces it in one step only within one
    // file system. Process id and counter keep parallel copies apart: for a.xml, process 42 and
    // count 0 the name is .a.xml.kopie-42-0.
    const fs::path temp = ziel.parent_path()
                          / ("." + ziel.filename().string() + ".kopie-" + std::to_string(::getpid()) + "-"
                             + std::to_string(zaehler++));
    std::error_code ec;
    if (!fs::copy_file(quelle, temp, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, ziel, ec);
    if (ec) {
        std::error_code er;
        fs::remove(temp, er);
        return false;
    }
    return true;
}

std::string DateiLesen(const fs::path& datei)
{
    return platform::readFile(datei).valueOr(std::string());
}

std::optional<std::chrono::local_seconds> DateiDatum(const fs::path& datei)
{
    struct stat st {};
    if (::stat(datei.c_str(), &st) != 0)
        return std::nullopt;
    const auto t = lokal(st.st_mtim.tv_sec);
    const auto sek = t.time_since_epoch().count();
    // Rounds down to an even second, 12:00:07 to 12:00:06. The extra +2 covers times before 1970,
    // where % can give -1: -3 becomes -4.
    return t - std::chrono::seconds(((sek % 2) + 2) % 2);
}

std::optional<std::chrono::local_seconds> DateiDatumLokal(const fs::path& datei)
{
    struct stat st {};
    if (::stat(datei.c_str(), &st) != 0)
        return std::nullopt;
    return lokal(st.st_mtim.tv_sec);
}

std::uint64_t GEtFileSizeex(const fs::path& datei)
{
    struct stat st {};
    if (::stat(datei.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string DateiVersion(const fs::path& programm)
{
    return istEigenesProgramm(programm) ? std::string(kavro::kVersionText) : std::string("?");
}

std::string DateiVersionText(const fs::path& datei)
{
    std::error_code ec;
    if (!fs::exists(datei, ec))
        return "-1";
    return istEigenesProgramm(datei) ? std::string(kavro::kVersionText) : std::string();
}

bool OrdnerSchreibbar(const fs::path& ordner)
{
    const fs::path test = ordner / "Test.tmp";
    std::error_code ec;
    fs::remove(test, ec);
    std::FILE* f = std::fopen(test.c_str(), "wb");
    if (!f)
        return false;
    std::fclose(f);
    const bool da = fs::exists(test, ec);
    fs::remove(test, ec);
    return da;
}

bool IniSchreibbar(const fs::path& iniDatei)
{
    std::error_code ec;
    if (!fs::exists(iniDatei, ec))
        return true;
    // A bare file name has no parent path, and access on an empty path would fail.
    const fs::path ordner = iniDatei.has_parent_path() ? iniDatei.parent_path() : fs::path(".");
    const bool ok = ::access(iniDatei.c_str(), W_OK) == 0 && ::access(ordner.c_str(), W_OK | X_OK) == 0;
    if (!ok)
        LogSchreiben("In " + iniDatei.string() + " could NOT be saved");
    return ok;
}

bool IniDateienSchreibbar(const fs::path& datenOrdner)
{
    const bool geraeteListe = IniSchreibbar(datenOrdner / "KavroDeck.ini");
    // The second file is checked only when the first passes, so at most one failure is logged.
    return geraeteListe && IniSchreibbar(datenOrdner / (PcUser() + ".ini"));
}

bool OrdnerEindeutigAnlegen(fs::path& ordner)
{
    std::error_code ec;
    fs::path kandidat = ordner;
    for (int n = 1; fs::exists(kandidat, ec); ++n) {
        if (n > 100000)
            return false;
        // The number goes onto the original name, not onto the last candidate: x, x_1, x_2.
        kandidat = ordner.string() + "_" + std::to_string(n);
    }
    // create_directories is also false when the folder has appeared since the check, so success
    // means that this call made it; ordner changes only then.
    if (!fs::create_directories(kandidat, ec))
        return false;
    ordner = kandidat;
    return true;
}

bool FreierPlatz(const fs::path& pfad, std::uint64_t& gesamt, std::uint64_t& frei)
{
    fs::path ordner = pfad;
    std::error_code ec;
    // Climbs to the nearest existing folder, so a path still to be created can be asked for:
    // /a/b/c with only /a present uses /a.
    while (!ordner.empty() && !fs::is_directory(ordner, ec) && ordner.has_parent_path() && ordner != ordner.parent_path())
        ordner = ordner.parent_path();
    struct statvfs sv {};
    if (ordner.empty() || ::statvfs(ordner.c_str(), &sv) != 0)
        return false;
    // Block counts are in units of f_frsize; f_bavail, unlike f_bfree, leaves out the blocks
    // reserved for root.
    gesamt = static_cast<std::uint64_t>(sv.f_blocks) * sv.f_frsize;
    frei = static_cast<std::uint64_t>(sv.f_bavail) * sv.f_frsize;
    return true;
}

fs::path ProgrammeOrdnerHolen()
{
    return "/opt";
}

fs::path GetCommonAppDataPfad()
{
    return "/var/lib";
}

platform::Result<fs::path> SicherungsOrdnerErstellen(const fs::path& ztsave, int geraeteNummer,
                                                     std::chrono::local_seconds geraeteZeit)
{
    const std::string stempel = FormatDateTime("yyyy_mm_dd hhnnss", geraeteZeit);
    const fs::path ordner = ztsave / (std::to_string(geraeteNummer) + " " + stempel);
    std::error_code ec;
    // An existing folder is no error, so two backups of one device with the same clock second
    // share a folder, for example "7 2024_03_05 140709".
    fs::create_directories(ordner, ec);
    if (ec)
        return platform::Error{platform::kErrFileIo, "Cannot create \"" + ordner.string() + "\": " + ec.message()};
    return ordner;
}

}  // namespace kavro::common
