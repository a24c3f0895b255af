#include "apps/Install/CabLeser.h"

#include "apps/Install/CabDatei.h"

#include <mspack.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <deque>
#include <ctime>
#include <memory>
#include <set>
#include <csignal>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kavro::install {

namespace {

// The library's file calls on the system's own, so that a failing open or
// write leaves its system error behind: the message then names the reason
// ("Permission denied", "No space left on device").
struct Datei
{
    int fd = -1;
};

struct DateiSystem
{
    mspack_system sys{};
    int letzterFehler = 0;      // errno of the last failing call
    bool beimSchreiben = false; // that call wrote or opened for writing
};

thread_local DateiSystem* t_system = nullptr;

void fehlerMerken(bool schreiben)
{
    if (t_system) {
        t_system->letzterFehler = errno;
        t_system->beimSchreiben = schreiben;
    }
}

mspack_file* dateiOeffnen(mspack_system*, const char* name, int modus)
{
    int flags = 0;
    switch (modus) {
    case MSPACK_SYS_OPEN_READ: flags = O_RDONLY; break;
    case MSPACK_SYS_OPEN_WRITE: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case MSPACK_SYS_OPEN_UPDATE: flags = O_RDWR; break;
    case MSPACK_SYS_OPEN_APPEND: flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: return nullptr;
    }
    int fd = ::open(name, flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        fehlerMerken(modus != MSPACK_SYS_OPEN_READ);
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(new Datei{fd});
}

void dateiSchliessen(mspack_file* f)
{
    auto* d = reinterpret_cast<Datei*>(f);
    if (!d)
        return;
    // A file whose last blocks the system could not write fails here.
    if (::close(d->fd) != 0)
        fehlerMerken(true);
    delete d;
}

int dateiLesen(mspack_file* f, void* puffer, int anzahl)
{
    auto* d = reinterpret_cast<Datei*>(f);
    ssize_t n;
    do
        n = ::read(d->fd, puffer, static_cast<size_t>(anzahl));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        fehlerMerken(false);
    return static_cast<int>(n);
}

int dateiSchreiben(mspack_file* f, void* puffer, int anzahl)
{
    auto* d = reinterpret_cast<Datei*>(f);
    const char* p = static_cast<const char*>(puffer);
    int geschrieben = 0;
    while (geschrieben < anzahl) {
        ssize_t n = ::write(d->fd, p + geschrieben, static_cast<size_t>(anzahl - geschrieben));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            fehlerMerken(true);
            return -1;
        }
        geschrieben += static_cast<int>(n);
    }
    return geschrieben;
}

int dateiSuchen(mspack_file* f, off_t position, int modus)
{
    auto* d = reinterpret_cast<Datei*>(f);
    int woher = modus == MSPACK_SYS_SEEK_START ? SEEK_SET : modus == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    if (::lseek(d->fd, position, woher) < 0) {
        fehlerMerken(false);
        return -1;
    }
    return 0;
}

off_t dateiPosition(mspack_file* f)
{
    return ::lseek(reinterpret_cast<Datei*>(f)->fd, 0, SEEK_CUR);
}

void meldung(mspack_file*, const char*, ...) {}

void* speicher(mspack_system*, size_t bytes)
{
    return std::malloc(bytes);
}

void freigeben(void* p)
{
    std::free(p);
}

void kopieren(void* von, void* nach, size_t bytes)
{
    std::memmove(nach, von, bytes);
}

struct Decompressor
{
    DateiSystem system;
    mscab_decompressor* cabd = nullptr;
    std::vector<mscabd_cabinet*> offen;
    // The library keeps the file names until the set is closed.
    std::deque<std::string> namen;
    Decompressor()
    {
        system.sys = {dateiOeffnen, dateiSchliessen, dateiLesen, dateiSchreiben, dateiSuchen, dateiPosition,
                      meldung, speicher, freigeben, kopieren, nullptr};
        t_system = &system;
        cabd = mspack_create_cab_decompressor(&system.sys);
    }
    ~Decompressor()
    {
        if (cabd) {
            // Appended cabinets are closed through the first one.
            if (!offen.empty())
                cabd->close(cabd, offen.front());
            mspack_destroy_cab_decompressor(cabd);
        }
        t_system = nullptr;
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    // Forgets the system error before the next call.
    void neu()
    {
        system.letzterFehler = 0;
        system.beimSchreiben = false;
    }
};

// The message of a cabinet error: its text and number, the file, and the
// system's reason when a file call failed: "Failure writing to target file
// [0x0008]: /path/file.\nPermission denied [0x000D]."
platform::Error cabFehler(CabFehler nummer, const std::string& zusatz = {}, int systemFehler = 0)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, " [0x%04X]", static_cast<unsigned>(nummer));
    std::string text = CabFehlerText(static_cast<int>(nummer)) + hex;
    if (!zusatz.empty())
        text += ": " + zusatz;
    if (systemFehler != 0) {
        std::snprintf(hex, sizeof hex, " [0x%04X]", static_cast<unsigned>(systemFehler));
        text += ".\n" + std::string(std::strerror(systemFehler)) + hex + ".";
    }
    return {static_cast<int>(nummer), text};
}

CabFehler ausMspack(int fehler)
{
    switch (fehler) {
    case MSPACK_ERR_OPEN:
        return CabFehler::NichtGefunden;
    case MSPACK_ERR_SIGNATURE:
        return CabFehler::FalschesFormat;
    case MSPACK_ERR_NOMEMORY:
        return CabFehler::KeinSpeicher;
    case MSPACK_ERR_WRITE:
        return CabFehler::Schreiben;
    case MSPACK_ERR_CHECKSUM:
    case MSPACK_ERR_DECRUNCH:
        return CabFehler::Entpacken;
    default:
        return CabFehler::Kaputt;
    }
}

// The error of a failed library call: a file that could not be opened for
// writing or written is a writing failure whatever the library calls it.
platform::Error bibliotheksFehler(const Decompressor& d, int fehler, const std::string& datei)
{
    if (d.system.beimSchreiben)
        return cabFehler(CabFehler::Schreiben, datei, d.system.letzterFehler);
    return cabFehler(ausMspack(fehler), datei, d.system.letzterFehler);
}

// The member's DOS date and time, read as local time.
std::time_t mitgliedZeit(const mscabd_file* f)
{
    std::tm t{};
    t.tm_year = f->date_y - 1900;
    t.tm_mon = f->date_m - 1;
    t.tm_mday = f->date_d;
    t.tm_hour = f->time_h;
    t.tm_min = f->time_m;
    t.tm_sec = f->time_s;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

bool nurLesbar(const std::filesystem::path& p)
{
    struct stat st{};
    if (::stat(p.c_str(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

platform::Result<void> mitgliedSchreiben(Decompressor& d, mscabd_file* f, const std::filesystem::path& ziel)
{
    std::error_code ec;
    std::filesystem::create_directories(ziel.parent_path(), ec);
    if (ec)
        return cabFehler(CabFehler::Schreiben, ziel.parent_path().string(), ec.value());

    // Written beside the target and renamed over it: nothing of an older,
    // longer file stays, and a crash leaves the old or the new file.
    std::filesystem::path temp = ziel;
    temp += ".kavro-" + std::to_string(::getpid()) + ".tmp";
    d.neu();
    int fehler = d.cabd->extract(d.cabd, f, temp.c_str());
    if (fehler == MSPACK_ERR_OK && d.system.beimSchreiben)
        fehler = MSPACK_ERR_WRITE;  // the file could not be closed whole
    if (fehler != MSPACK_ERR_OK) {
        std::filesystem::remove(temp, ec);
        return bibliotheksFehler(d, fehler, ziel.string());
    }

    // The new file has the user's usual mode (umask applied); programs get an
    // execute bit wherever they may be read, read-only files lose the write bits.
    struct stat st{};
    if (::stat(temp.c_str(), &st) == 0) {
        mode_t modus = st.st_mode & 07777;
        if (f->attribs & kCabAttrExec)
            modus |= (modus & 0444) >> 2;
        if (f->attribs & kCabAttrReadOnly)
            modus &= ~static_cast<mode_t>(0222);
        ::chmod(temp.c_str(), modus);
    }

    // The member's time to the second: the access time stays as it is.
    std::time_t zeit = mitgliedZeit(f);
    if (zeit != static_cast<std::time_t>(-1)) {
        const struct timespec zeiten[2] = {{0, UTIME_OMIT}, {zeit, 0}};
        ::utimensat(AT_FDCWD, temp.c_str(), zeiten, 0);
    }

    std::filesystem::rename(temp, ziel, ec);
    if (ec) {
        const int grund = ec.value();
        std::filesystem::remove(temp, ec);
        return cabFehler(CabFehler::Schreiben, ziel.string(), grund);
    }
    return {};
}

// The process id in the temporary name of a member being written
// ("<name>.kavro-<pid>.tmp"), 0 for any other name.
pid_t teilPid(const std::string& name)
{
    static const std::string kMitte = ".kavro-";
    static const std::string kEnde = ".tmp";
    if (name.size() <= kMitte.size() + kEnde.size() || name.compare(name.size() - kEnde.size(), kEnde.size(), kEnde) != 0)
        return 0;
    const std::size_t mitte = name.rfind(kMitte, name.size() - kEnde.size());
    if (mitte == std::string::npos || mitte == 0)
        return 0;
    const std::string ziffern = name.substr(mitte + kMitte.size(), name.size() - kEnde.size() - mitte - kMitte.size());
    if (ziffern.empty() || ziffern.size() > 9 || ziffern.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(ziffern));
}

// Removes in the folder the members' temporary files that an installer
// which did not end (killed on the way) left: only those whose process no
// longer runs, so that a second installer at work keeps its own.
void verwaisteTeileEntfernen(const std::filesystem::path& ordner)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        const pid_t pid = teilPid(it->path().filename().string());
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code weg;
        if (it->is_regular_file(weg))
            std::filesystem::remove(it->path(), weg);
    }
}

}  // namespace

std::string CabFehlerText(int nummer)
{
    static const char* const texte[] = {
        "No error",
        "Cabinet not found",
        "Cabinet file does not have the correct format",
        "Cabinet file has an unknown version number",
        "Cabinet file is corrupt",
        "Could not allocate enough memory",
        "Unknown compression type in a cabinet folder",
        "Failure decompressing data from a cabinet file",
        "Failure writing to target file",
        "Cabinets in a set do not have the same RESERVE sizes",
        "Cabinet returned on fdintNEXT_CABINET is incorrect",
        "FDI aborted",
        "Cabinet member leaves the target folder",
    };
    if (nummer >= 0 && nummer < static_cast<int>(std::size(texte)))
        return texte[nummer];
    return "FDI error";
}

platform::Result<std::filesystem::path> CabMitgliedPfad(const std::string& name)
{
    std::string s = name;
    for (char& c : s)
        if (c == '\\')
            c = '/';
    std::filesystem::path p(s);
    bool ok = !s.empty() && !p.is_absolute() && !p.has_root_name() && s.find(':') == std::string::npos;
    for (const auto& teil : p)
        if (teil == "..")
            ok = false;
    if (!ok)
        return cabFehler(CabFehler::PfadAusserhalb, name);
    return p.lexically_normal();
}

platform::Result<void> TSTCabReader::ExtractFiles(const std::filesystem::path& cabDatei,
                                                  const std::filesystem::path& zielOrdner)
{
    Decompressor d;
    if (!d.cabd)
        return cabFehler(CabFehler::KeinSpeicher);

    std::error_code ec;
    std::filesystem::path voll = std::filesystem::absolute(cabDatei, ec);
    d.namen.push_back(voll.string());
    d.neu();
    mscabd_cabinet* cab = d.cabd->open(d.cabd, d.namen.back().c_str());
    if (!cab)
        return bibliotheksFehler(d, d.cabd->last_error(d.cabd), voll.string());
    d.offen.push_back(cab);

    // The cabinets chained after this one, while their files exist beside it.
    mscabd_cabinet* letztes = cab;
    while ((letztes->flags & MSCAB_HDR_NEXTCAB) && letztes->nextname) {
        std::filesystem::path naechstes = voll.parent_path() / letztes->nextname;
        if (!std::filesystem::exists(naechstes, ec))
            break;
        d.namen.push_back(naechstes.string());
        d.neu();
        mscabd_cabinet* n = d.cabd->open(d.cabd, d.namen.back().c_str());
        if (!n)
            return bibliotheksFehler(d, d.cabd->last_error(d.cabd), naechstes.string());
        if (d.cabd->append(d.cabd, letztes, n) != MSPACK_ERR_OK) {
            d.cabd->close(d.cabd, n);
            return cabFehler(CabFehler::FalschesFolgeArchiv, naechstes.string());
        }
        letztes = n;
    }

    // Every member must stay inside the target before anything is written.
    std::vector<std::pair<mscabd_file*, std::filesystem::path>> plan;
    for (mscabd_file* f = cab->files; f; f = f->next) {
        auto rel = CabMitgliedPfad(f->filename ? f->filename : "");
        if (!rel)
            return rel.error();
        plan.emplace_back(f, zielOrdner / rel.value());
    }

    std::filesystem::create_directories(zielOrdner, ec);
    if (ec)
        return cabFehler(CabFehler::Schreiben, zielOrdner.string(), ec.value());
    std::set<std::filesystem::path> ordner;
    for (const auto& [f, ziel] : plan) {
        if (ordner.insert(ziel.parent_path()).second)
            verwaisteTeileEntfernen(ziel.parent_path());
    }
    for (auto& [f, ziel] : plan) {
        if (dontOverwriteReadOnlyFiles && std::filesystem::exists(ziel, ec) && nurLesbar(ziel))
            continue;
        auto r = mitgliedSchreiben(d, f, ziel);
        if (!r)
            return r;
    }
    return {};
}

}  // namespace kavro::install
