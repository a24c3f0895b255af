/*
 * Keeps the basis of an edit in two places: in the archive's "Archiv.ini", where it outlives the
 * program, and in one string held in memory for the open plan. Reads of the archive go through
 * Lesen, which opens the file anew, so they see what the last write left. The two are not linked:
 * writing or clearing the journal leaves PlanBasis as it was.
 */
#include "exchange/SendeJournal.h"

#include "common/DatenLog.h"
#include "common/Records.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSektion = "Senden";
constexpr const char* kOffen = "Offen";
constexpr const char* kBasis = "Basis";
constexpr const char* kBehaltenBasis = "BehaltenBasis";

fs::path ArchivIni(const fs::path& archivData) { return archivData / "Archiv.ini"; }

std::optional<std::string> Lesen(const fs::path& archivData, const char* schluessel) {
  // With the error code, a path that cannot be checked counts as absent instead of throwing.
  std::error_code ec;
  if (archivData.empty() || !fs::exists(ArchivIni(archivData), ec)) return std::nullopt;
  const platform::IniFile ini(ArchivIni(archivData));
  if (!ini.valueExists(kSektion, schluessel)) return std::nullopt;
  return ini.readString(kSektion, schluessel);
}

std::string& Basis() {
  static std::string basis;
  return basis;
}

}  // namespace

bool SendeJournalSchreiben(const fs::path& archivData, const std::string& basis) {
  if (archivData.empty()) return false;
  platform::IniFile ini(ArchivIni(archivData));
  // The basis first: a journal without it would read as "no stamp".
  const auto b = ini.writeString(kSektion, kBasis, basis);
  // If the basis fails, "Offen" is not written and o carries that first error, so one check covers
  // both writes.
  const auto o = b ? ini.writeString(kSektion, kOffen, "1") : b;
  if (!o) {
    common::DatenLogSchreiben("Archiv.ini: the send journal could not be written: " + o.error().text);
    return false;
  }
  return true;
}

void SendeJournalLoeschen(const fs::path& archivData) {
  for (const char* schluessel : {kOffen, kBasis, kBehaltenBasis}) {
    // Skipping absent keys also covers an empty archivData: nothing is opened for writing.
    if (!Lesen(archivData, schluessel)) continue;
    platform::IniFile ini(ArchivIni(archivData));
    if (auto r = ini.deleteKey(kSektion, schluessel); !r)
      common::DatenLogSchreiben("Archiv.ini: the send journal could not be cleared: " + r.error().text);
  }
}

std::optional<std::string> SendeJournalOffen(const fs::path& archivData) {
  if (Lesen(archivData, kOffen).value_or("") != "1") return std::nullopt;
  // An open journal without a basis still gives "", not nullopt, so the unfinished send is not
  // overlooked.
  return Lesen(archivData, kBasis).value_or("");
}

// Leaves "Offen" alone, so kept edits do not read as an unfinished send.
bool BasisImArchivMerken(const fs::path& archivData, const std::string& basis) {
  if (archivData.empty()) return false;
  platform::IniFile ini(ArchivIni(archivData));
  return static_cast<bool>(ini.writeString(kSektion, kBehaltenBasis, basis));
}

platform::IniFile::Wert BasisImArchivEintrag(const std::string& basis) { return {kSektion, kBehaltenBasis, basis}; }

std::optional<std::string> BasisImArchiv(const fs::path& archivData) { return Lesen(archivData, kBehaltenBasis); }

void PlanBasisSetzen(const std::string& basis) { Basis() = basis; }
// The reference shows later PlanBasisSetzen calls; copy it to keep the old basis.
const std::string& PlanBasis() { return Basis(); }

std::string GeraeteStempel() {
  const common::KavroZustand& z = common::Zustand();
  return z.iniGeraeteNr ? z.iniGeraeteNr->readString("Archiv", "XMLChanged") : std::string();
}

}  // namespace kavro::exchange
