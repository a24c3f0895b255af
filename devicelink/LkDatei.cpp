/*
 * Edits a teletext page file whose fixed-size records are reached through a separate index file.
 * Open locks the index file, then reads or rebuilds the index; loading and saving go from an entry
 * number through its SatzNr to an offset in the page file. One page at a time is held, as the
 * record Tafel and as the cells in Zellen, and saving encodes the cells back into the record. Page
 * records are written at once, while changed index entries reach the disk in Close, before the
 * lock is given up.
 */
#include "devicelink/LkDatei.h"

#include "platform/Files.h"
#include "teletext/TafelDatei.h"
#include "teletext/TafelIndexDatei.h"
#include "teletext/ZtDef.h"
#include "teletext/ZtTexte.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace kavro::devicelink {

namespace fs = std::filesystem;
namespace tt = teletext;

namespace {

// A name as written, or the entry of its folder that matches it without case
// (page files from Windows installations differ in case).
fs::path ohneFall(const fs::path& pfad) {
    std::error_code ec;
    if (fs::exists(pfad, ec)) return pfad;
    const fs::path ordner = pfad.has_parent_path() ? pfad.parent_path() : fs::path(".");
    if (auto gefunden = platform::findNoCase(ordner, pfad.filename().string())) {
        // For a bare name the search ran in ".", so only the file name is handed back and the path
        // stays as short as the caller gave it.
        return pfad.has_parent_path() ? *gefunden : gefunden->filename();
    }
    return pfad;
}

std::string systemText(int code) { return std::system_category().message(code); }

// Closes a file descriptor when it goes out of scope.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// Entries count from 1 and slot 0 of Index stays unused, which is why the limits below use
// kIndexPlaetze - 1. The FLOF default is set in the shared teletext settings, not just for this
// object.
TLkTafelDatei::TLkTafelDatei() : Index(tt::kIndexPlaetze) {
    tt::ztSettings().FlofFolgeStandard = 1;
    Zellen.fill(tt::LeerZelle);
}

TLkTafelDatei::~TLkTafelDatei() { Close(); }

void TLkTafelDatei::fehler(int code, std::string text) {
    FehlerCode = code;
    FehlerText = std::move(text);
}

// The code comes in as a parameter, so building the text cannot disturb it. ENOENT on a read gives
// "ZTW-RD-Error(2): No such file or directory: " and the page file's path.
void TLkTafelDatei::ioFehler(const char* art, int code) {
    fehler(code, std::string(art) + "(" + std::to_string(code) + "): " + systemText(code) + ": " + seitenPfad_.string());
}

// Sets the error itself when another program holds the lock, so callers only have to return.
bool TLkTafelDatei::schreibenErlaubt() {
    if (!fremdGesperrt_) return true;
    fehler(LkFehler::InBenutzung, tt::ZtText(LkFehler::InBenutzung));
    return false;
}

bool TLkTafelDatei::leseSatz(int satzNr, tt::TafelSatz& satz) {
    Fd f{::open(seitenPfad_.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) {
        ioFehler("ZTW-RD-Error", errno);
        return false;
    }
    tt::TafelSatzBytes bytes{};
    const off_t at = static_cast<off_t>(satzNr) * static_cast<off_t>(tt::kTafelSatzGroesse);
    const ssize_t n = ::pread(f.fd, bytes.data(), bytes.size(), at);
    if (n != static_cast<ssize_t>(bytes.size())) {
        // A short read does not set errno, so it is reported as EIO; only -1 has a usable errno.
        // The caller's record is left untouched either way.
        ioFehler("ZTW-RD-Error", n < 0 ? errno : EIO);
        return false;
    }
    satz = tt::ReadTafelSatz(bytes);
    return true;
}

bool TLkTafelDatei::schreibeSatz(int satzNr, const tt::TafelSatz& satz) {
    Fd f{::open(seitenPfad_.c_str(), O_WRONLY | O_CLOEXEC)};
    if (f.fd < 0) {
        ioFehler("ZTW-WR-Error", errno);
        return false;
    }
    const tt::TafelSatzBytes bytes = tt::WriteTafelSatz(satz);
    // Record numbers count from 0, so a new record with number SatzAnzahl lands right behind the
    // last one and the write extends the file.
    const off_t at = static_cast<off_t>(satzNr) * static_cast<off_t>(tt::kTafelSatzGroesse);
    const ssize_t n = ::pwrite(f.fd, bytes.data(), bytes.size(), at);
    if (n != static_cast<ssize_t>(bytes.size())) {
        ioFehler("ZTW-WR-Error", n < 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool TLkTafelDatei::Open(const fs::path& name) {
    // Closing comes first because it still needs the old paths, count and lock to write the
    // previous file's index. The error fields are cleared afterwards, so they describe this open
    // alone.
    Close();
    FehlerCode = 0;
    FehlerText.clear();
    seitenPfad_ = ohneFall(fs::path(name).replace_extension(".ZTW"));

    std::error_code ec;
    const std::uintmax_t groesse = fs::file_size(seitenPfad_, ec);
    if (ec) {
        ioFehler("ZTW-RD-Error", ec.value());
        return false;
    }
    const std::uintmax_t anzahl = tt::SatzAnzahlAusGroesse(groesse);
    // More records than the limit would leave pages unseen and their index
    // entries unwritten: such a file is refused instead of cut.
    const int grenze = std::min<int>(tt::ztSettings().MaxTafeln, tt::kIndexPlaetze - 1);
    if (anzahl > static_cast<std::uintmax_t>(grenze)) {
        fehler(LkFehler::ZuVieleTafeln, tt::ZtText(LkFehler::ZuVieleTafeln, std::to_string(grenze)));
        return false;
    }
    if (anzahl == 0) {
        fehler(LkFehler::KeineTafeln, "ZTW-RD-Error(1): no whole page in file: " + seitenPfad_.string());
        return false;
    }

    indexPfad_ = ohneFall(tt::IndexNameFor(seitenPfad_));
    fremdGesperrt_ = false;
    // The lock is taken before the index is read, so that the decision to write a rebuilt index
    // rests on it. If another program holds it, the file still opens, but for reading only.
    auto sperre = platform::FileLock::tryLock(indexPfad_, platform::FileLock::Mode::Exclusive);
    if (sperre) {
        sperre_.emplace(std::move(sperre.value()));
    } else if (sperre.error().code == platform::kErrLocked) {
        fremdGesperrt_ = true;
    }
    // An index that cannot be opened at all (a read-only folder) still lets
    // the pages be read; writing it fails later with its own error.

    SatzAnzahl = static_cast<int>(anzahl);
    if (!leseIndex()) {
        // leseIndex needs the count, so it was set beforehand; -1 marks the file as closed again.
        SatzAnzahl = -1;
        sperre_.reset();
        return false;
    }
    AktEintrag = 0;
    return true;
}

bool TLkTafelDatei::leseIndex() {
    if (auto gueltig = tt::GueltigerIndex(indexPfad_, seitenPfad_, SatzAnzahl)) {
        std::copy(gueltig->begin(), gueltig->end(), Index.begin() + 1);
    } else {
        auto neu = tt::IndexAusSeitenDatei(seitenPfad_, SatzAnzahl);
        if (!neu) {
            fehler(EIO, neu.error().text);
            return false;
        }
        std::copy(neu->begin(), neu->end(), Index.begin() + 1);
        // The rebuilt index is kept at once; a file held by another program
        // keeps the index that program writes.
        if (!fremdGesperrt_) {
            const auto eintraege = std::span(Index).subspan(1, static_cast<std::size_t>(SatzAnzahl));
            // A failed write here sets the error fields but does not fail the open, as the rebuilt
            // index is already complete in memory.
            if (auto w = tt::IndexDateiSchreiben(indexPfad_, seitenPfad_, eintraege); !w) fehler(EIO, w.error().text);
        }
    }
    GrenzenSetzen();
    return true;
}

bool TLkTafelDatei::Create(const fs::path& name) {
    Close();
    FehlerCode = 0;
    FehlerText.clear();
    seitenPfad_ = fs::path(name).replace_extension(".ZTW");
    // A page file that the editor has open is not replaced under it.
    auto sperre = platform::FileLock::tryLock(tt::IndexNameFor(seitenPfad_), platform::FileLock::Mode::Exclusive);
    if (!sperre) {
        if (sperre.error().code == platform::kErrLocked) {
            fehler(LkFehler::InBenutzung, tt::ZtText(LkFehler::InBenutzung));
        } else {
            fehler(EACCES, "IDW-Error: " + sperre.error().text + ": " + tt::IndexNameFor(seitenPfad_).string());
        }
        return false;
    }
    // Open refuses a file without a whole page, so a new file starts with one cleared page, number
    // 100.
    ClearPage();
    EncodePage();
    Tafel.TafelNr = 100;
    Tafel.Version = tt::kVersionAndere;
    const auto bytes = tt::WriteTafelSatz(Tafel);
    if (auto w = platform::writeFileAtomic(seitenPfad_,
                                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        !w) {
        fehler(EIO, "ZTW-WR-Error: " + w.error().text + ": " + seitenPfad_.string());
        return false;
    }
    // Open tries to take this same lock for itself, so it has to be free by then.
    sperre.value().release();
    return Open(seitenPfad_);
}

// Does nothing on a closed object, so Open, Create and the destructor can call it in any state.
void TLkTafelDatei::Close() {
    if (!IsOpen()) return;
    std::error_code ec;
    const std::uintmax_t groesse = fs::file_size(seitenPfad_, ec);
    if (ec || groesse != static_cast<std::uintmax_t>(SatzAnzahl) * tt::kTafelSatzGroesse) {
        fehler(EIO, "Error CloseZt: File inconsistent");
    }
    if (schreibenErlaubt()) {
        const auto eintraege = std::span(Index).subspan(1, static_cast<std::size_t>(SatzAnzahl));
        if (auto w = tt::IndexDateiSchreiben(indexPfad_, seitenPfad_, eintraege); !w) fehler(EIO, w.error().text);
    }
    // Released only after the index is written, so no other program can take the lock in between.
    sperre_.reset();
    fremdGesperrt_ = false;
    SatzAnzahl = -1;
}

bool TLkTafelDatei::LadeEintrag(int n) {
    FehlerCode = 0;
    FehlerText.clear();
    if (!IsOpen() || n < 1 || n > TopEintrag) return false;
    const auto& e = Index[static_cast<std::size_t>(n)];
    // SatzNr counts from 0 and n from 1. With 10 records the valid SatzNr values are 0 to 9;
    // sorting changes an entry's place but not the record it points to.
    if (e.SatzNr >= SatzAnzahl) {
        fehler(LkFehler::Laden, "Error ZtSave: SatzPointer");
        return false;
    }
    if (!leseSatz(e.SatzNr, Tafel)) return false;
    tt::TafelGelesen(Tafel, Zellen);
    // Moves only after a successful read, so a failed load leaves the current entry as it was.
    AktEintrag = n;
    return true;
}

bool TLkTafelDatei::SpeichereEintrag(int n) {
    FehlerCode = 0;
    FehlerText.clear();
    if (!IsOpen() || n < 1 || n > TopEintrag) return false;
    auto& e = Index[static_cast<std::size_t>(n)];
    if (e.SatzNr >= SatzAnzahl) {
        fehler(LkFehler::Speichern, "Error ZtSave: SatzPointer");
        return false;
    }
    if (!schreibenErlaubt()) return false;
    EncodePage();
    Tafel.Version = tt::kVersionAndere;
    if (!schreibeSatz(e.SatzNr, Tafel)) return false;
    // Only the two numbers follow the saved page into the index; title, dates and flags get there
    // through UpdateIndexEntry. Entries are not sorted again here.
    e.TafelNr = Tafel.TafelNr;
    e.UnterNr = Tafel.UnterNr;
    return true;
}

bool TLkTafelDatei::AddEntry(bool sortieren) {
    FehlerCode = 0;
    FehlerText.clear();
    if (!IsOpen()) return false;
    const int grenze = std::min<int>(tt::ztSettings().MaxTafeln, tt::kIndexPlaetze - 1);
    if (SatzAnzahl >= grenze) {
        fehler(LkFehler::Voll, " zu viele Tafeln in Datei !");
        return false;
    }
    if (!schreibenErlaubt()) return false;
    // The first deleted entry is reused together with its record, if there is one. With 10 records
    // and TopEintrag 8, entry 9 is overwritten and the file keeps its size; with TopEintrag 10,
    // entry 11 gets the new record number 10.
    const int neu = TopEintrag + 1;
    auto& e = Index[static_cast<std::size_t>(neu)];
    const bool anhaengen = neu > SatzAnzahl;
    if (anhaengen) {
        e = tt::TafelIndexSatz{};
        e.SatzNr = static_cast<std::uint16_t>(SatzAnzahl);
    }
    // Cleared because UpdateIndexEntry keeps the mark already in the entry, and a reused one could
    // pass on its old mark.
    e.Flags = 0;
    AktEintrag = neu;
    UpdateIndexEntry();
    // The entry counts only once its record is written.
    ++TopEintrag;
    if (anhaengen) ++SatzAnzahl;
    // Both counts had to rise first: SpeichereEintrag refuses an entry above TopEintrag or a
    // record number not below SatzAnzahl. A failure takes back just what was added.
    if (!SpeichereEintrag(neu)) {
        --TopEintrag;
        if (anhaengen) --SatzAnzahl;
        return false;
    }
    if (Tafel.TafelNr <= 999) LetzterEintrag = std::max(LetzterEintrag, neu);
    if (sortieren) SortIndex();
    return true;
}

void TLkTafelDatei::GrenzenSetzen() {
    // Deleted entries sort behind the live ones, hidden pages behind the shown.
    TopEintrag = SatzAnzahl;
    while (TopEintrag > 1 && Index[static_cast<std::size_t>(TopEintrag)].TafelNr > tt::kTafelMaxGueltig) --TopEintrag;
    // Counts down from the end, so it relies on a sorted index. Page numbers up to 999 are the
    // shown ones; LetzterEintrag may reach 0, whereas TopEintrag stops at 1.
    LetzterEintrag = TopEintrag;
    while (LetzterEintrag > 0 && Index[static_cast<std::size_t>(LetzterEintrag)].TafelNr > 999) --LetzterEintrag;
}

void TLkTafelDatei::ClearPage() { tt::LeereTafel(Tafel, Zellen); }

void TLkTafelDatei::DecodePage() { tt::DecodeTafel(Tafel, Zellen); }

void TLkTafelDatei::EncodePage() { Tafel.Text = tt::EncodeText(Zellen); }

void TLkTafelDatei::UpdateIndexEntry() {
    if (AktEintrag < 1 || AktEintrag > tt::kIndexPlaetze - 1) return;
    auto& e = Index[static_cast<std::size_t>(AktEintrag)];
    e.TafelNr = Tafel.TafelNr;
    e.UnterNr = Tafel.UnterNr;
    e.Titel = Tafel.Titel;
    e.DatumVon = Tafel.DatumVon;
    e.DatumBis = Tafel.DatumBis;
    // The low seven flag bits come from the page, but the mark belongs to the index entry and
    // survives the update.
    e.Flags = static_cast<std::uint8_t>((Tafel.Flags & 0x7F) | (e.Flags & tt::flag::Markiert));
}

void TLkTafelDatei::SortIndex() {
    if (!IsOpen()) return;
    // The span starts at slot 1, so positions shift by one: entry 3 goes in as 2, and a result of
    // 0 makes it entry 1. -1 stands for no current entry. The limits are found anew because the
    // order has changed.
    const int neu = tt::SortIndexEntries(std::span(Index).subspan(1, static_cast<std::size_t>(SatzAnzahl)),
                                         AktEintrag >= 1 ? AktEintrag - 1 : -1);
    if (neu >= 0) AktEintrag = neu + 1;
    GrenzenSetzen();
}

}  // namespace kavro::devicelink
