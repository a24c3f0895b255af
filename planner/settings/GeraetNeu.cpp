/*
 * Adds a device by number or by importing an export file, then selects it and opens its plan. Both
 * ways of adding write one "Geraet<n>" section of the device list through Schreiben and return its
 * number. That number is what NeuesGeraetOeffnen needs afterwards: it reloads the device array,
 * finds the section in it and drives the main window through its hooks. Sections are therefore the
 * lasting key, while list indexes hold only until the next reload.
 */
#include "planner/settings/GeraetNeu.h"

#include <system_error>

#include "common/GeraetelisteStempel.h"
#include "common/DateiFunktionen.h"
#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/GeraetPruefung.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::planner::settings {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNrStellen = 5;

std::string Sektion(std::int32_t n) { return "Geraet" + std::to_string(n); }

// Returns false when no device list INI is open or the write fails, and only the failed write is
// logged. GeraetelisteBearbeitet runs after each successful write, so a section of three keys
// reports three edits.
bool Schreiben(std::int32_t sektion, const std::string& schluessel, const std::string& wert) {
  const auto& deck = common::Zustand().iniKavroDeck;
  if (!deck) return false;
  auto r = deck->writeString(Sektion(sektion), schluessel, wert);
  if (!r) common::LogSchreiben("New device: [" + Sektion(sektion) + "] " + schluessel + ": " + r.error().text);
  if (r) common::GeraetelisteBearbeitet();
  return static_cast<bool>(r);
}

fs::path ArchivWurzel() { return fs::path(common::Zustand().pfad.Data) / "Archiv"; }

}  // namespace

std::optional<std::int32_t> GeraetNrAusEingabe(const std::string& eingabe) {
  // Cutting to five characters also keeps the sum below within 99999, so it cannot overflow.
  // "00042" gives 42 and "1234567" gives 12345, while "12 " is refused for its blank.
  const std::string nr = eingabe.substr(0, kNrStellen);
  if (nr.empty()) return std::nullopt;
  std::int32_t wert = 0;
  for (const char c : nr) {
    if (c < '0' || c > '9') return std::nullopt;
    wert = wert * 10 + (c - '0');
  }
  if (wert < 1) return std::nullopt;
  return wert;
}

std::optional<fs::path> ZipAusDrop(const std::vector<std::string>& lokaleDateien) {
  if (lokaleDateien.size() != 1 || lokaleDateien.front().empty()) return std::nullopt;
  const fs::path datei = lokaleDateien.front();
  // Folding the case first lets "Export.ZIP" pass as well.
  if (platform::foldCaseUtf8(datei.extension().string()) != ".zip") return std::nullopt;
  return datei;
}

std::optional<std::int32_t> GeraetAusNummerAnlegen(std::int32_t nr) {
  const std::int32_t n = common::FreieGeraeteSektion();
  const std::string text = std::to_string(nr);
  const fs::path archiv = ArchivWurzel() / text;
  std::error_code ec;
  // An archive folder that is there already is taken as it is.
  if (!fs::exists(archiv, ec)) fs::create_directories(archiv / "Data", ec);
  if (ec) common::LogSchreiben("New device: \"" + archiv.string() + "\": " + ec.message());
  // The first failed write ends the chain, so the keys after it are not attempted.
  if (!Schreiben(n, "DuplikatPfad", StandardArchiv(nr)) || !Schreiben(n, "Nr", text) ||
      !Schreiben(n, "Name", text))
    return std::nullopt;
  return n;
}

std::optional<std::int32_t> GeraetAusSicherungAnlegen(const fs::path& export_, const exchange::ImportStatus& status) {
  fs::path ordner = ArchivWurzel() / common::DatumZeitStempel(common::PcZeitJetzt());
  std::error_code ec;
  // The parent must exist before the unique folder is made inside it. The steps below use ordner
  // as that call leaves it.
  fs::create_directories(ArchivWurzel(), ec);
  if (!common::OrdnerEindeutigAnlegen(ordner)) {
    common::LogSchreiben("New device: no archive folder could be made in \"" + ArchivWurzel().string() + "\"");
    return std::nullopt;
  }
  fs::create_directories(ordner / "Data", ec);
  const std::int32_t n = common::FreieGeraeteSektion();
  (void)exchange::Importieren(true, status, export_, n, 0, ordner);
  // Written after the import, so the key names the new folder whatever the import left in the
  // section.
  if (!Schreiben(n, "DuplikatPfad", ordner.string())) return std::nullopt;
  return n;
}

int NeuesGeraetOeffnen(std::int32_t sektion) {
  // Reloading comes first because the index found below must fit both the array and the refilled
  // choice. With sections 3, 7 and 9 listed, section 7 gives index 1.
  common::GeraeteLaden();
  HauptfensterDienste& haupt = Hauptfenster();
  exchange::Rufen(haupt.GeraeteListeAnzeigen, "Hauptfenster.GeraeteListeAnzeigen");
  const auto& geraete = common::Zustand().oGeraete;
  int index = -1;
  for (std::size_t i = 0; i < geraete.size(); ++i)
    if (geraete[i].Sektion == sektion) index = static_cast<int>(i);
  if (index < 0) {
    common::LogSchreiben("New device: section " + std::to_string(sektion) + " is not in the device list");
    return -1;
  }
  exchange::Rufen(haupt.GeraeteAuswahlSetzen, "Hauptfenster.GeraeteAuswahlSetzen", index);
  exchange::Rufen(haupt.cmbKundenNrChange, "Hauptfenster.cmbKundenNrChange");
  // The change handler does not open a plan while this dialog is up.
  exchange::Rufen(haupt.DatenHolen, "Hauptfenster.DatenHolen");
  return index;
}

}  // namespace kavro::planner::settings
