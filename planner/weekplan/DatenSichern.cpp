/*
 * Copies a device's data into a newly made folder by one of two exclusive paths. An open plan or a
 * running restore goes through the caller's save callback, then the page files and the INI follow;
 * otherwise the archive's files are copied. A file that fails is logged and added to the result's
 * text while the remaining ones are still tried.
 */
#include "planner/weekplan/DatenSichern.h"

#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "planner/weekplan/Seiteneditor.h"
#include "platform/Files.h"

namespace kavro::planner::weekplan {

namespace fs = std::filesystem;

namespace {

constexpr int kTextGesichert = 760;

// A failed copy adds one line to fehler and returns normally, so the caller's loop goes on; a
// success leaves fehler untouched.
void Kopieren(const fs::path& quelle, const fs::path& ziel, std::string& fehler) {
  if (common::DateiKopieren(quelle, ziel)) return;
  common::LogSchreiben("Backup: " + quelle.string() + " could not be copied to " + ziel.string());
  fehler += (fehler.empty() ? "" : "\n") + quelle.string();
}

// The device clock names the folder; before any device was read the PC's
// clock stands in (a folder of year 1970 would sort before every other).
std::chrono::local_seconds Uhrzeit() {
  const common::DatumZeit geraet = common::Zustand().GeraeteZeit;
  return geraet == common::DatumZeit{} ? common::PcZeitJetzt() : geraet;
}

}  // namespace

DatenSichernErgebnis DatenSichern(const DatenSichernEingaben& e, const PlanSichern& planSichern) {
  DatenSichernErgebnis ergebnis;
  const common::KavroZustand& z = common::Zustand();
  const bool mitPlan = e.planOffen || e.wiederherstellung;
  // Returning before the folder is made leaves ordner unset and no empty backup folder behind.
  if (!mitPlan && e.archivOrdner.empty()) return ergebnis;

  auto ordner = common::SicherungsOrdnerErstellen(z.pfad.ztsave, e.geraeteNummer, Uhrzeit());
  if (!ordner) {
    ergebnis.fehler = ordner.error().text;
    common::LogSchreiben("Backup: " + ergebnis.fehler);
    return ergebnis;
  }
  const fs::path b = *ordner;
  ergebnis.ordner = b;

  if (mitPlan) {
    // A missing callback counts as a failed save. Either way the pages and the INI are still
    // copied, and the folder's path becomes the first line of fehler.
    if (!planSichern || !planSichern(b)) {
      common::LogSchreiben("Backup: the plan tables could not be stored in " + b.string());
      ergebnis.fehler = b.string();
    }
    for (const std::string& name : BrauchbareSeitenNamen(z.ZTWDateien)) {
      const auto seite = platform::findNoCase(z.pfad.KavroPage, name + ".ztw");
      if (seite) Kopieren(*seite, b / (name + ".ztw"), ergebnis.fehler);
    }
    const std::string ini = std::to_string(e.geraeteNummer) + ".ini";
    std::error_code ec;
    if (fs::exists(fs::path(z.pfad.Data) / ini, ec)) Kopieren(fs::path(z.pfad.Data) / ini, b / ini, ergebnis.fehler);
    return ergebnis;
  }

  std::error_code ec;
  // The error code turns a folder that cannot be opened into an empty loop instead of an
  // exception. Subfolders are not entered.
  for (const auto& eintrag : fs::directory_iterator(fs::path(e.archivOrdner) / "Data", ec)) {
    std::error_code art;
    if (eintrag.is_regular_file(art)) Kopieren(eintrag.path(), b / eintrag.path().filename(), ergebnis.fehler);
  }
  if (ec) common::LogSchreiben("Backup: the archive folder cannot be read: " + ec.message());
  return ergebnis;
}

std::string SicherungsMeldung(const fs::path& ordner) {
  return texts::GetTextSprache(kTextGesichert) + " " + ordner.string();
}

}  // namespace kavro::planner::weekplan
