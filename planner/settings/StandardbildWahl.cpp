/*
 * Filters the device memory for usable standard pictures, formats what the chooser shows and
 * stores the choice in the shared player list. The caller passes the firmware decision into the
 * filter as a flag.
 */
#include "planner/settings/StandardbildWahl.h"

#include <algorithm>
#include <charconv>

#include "common/DatenArraySortierung.h"
#include "common/FirmwareGrenzen.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"

namespace kavro::planner::settings {

common::PDatenArray StandardbildKandidaten(const common::PDatenArray& speicher, bool grossErlaubt,
                                           std::optional<common::TPlayerTyp> playerTyp) {
  common::PDatenArray auswahl;
  for (const common::DatenArray& d : speicher) {
    // Nr decides whether an entry is the operator's own, while the sort below uses BildNr.
    if (d.Nr >= kErsteFremdeNr) continue;
    if (!grossErlaubt && !(d.Grafik && d.Groesse <= kKleinesStandardbildKB)) continue;
    // P_None counts like a missing player type: the format is then not checked.
    if (playerTyp && *playerTyp != common::TPlayerTyp::P_None &&
        !common::FormatPasstZuPlayer(*playerTyp, d.GrafikFormat))
      continue;
    auswahl.push_back(d);
  }
  // Stable, so entries with equal numbers keep their order from the device memory.
  std::stable_sort(auswahl.begin(), auswahl.end(),
                   [](const common::DatenArray& a, const common::DatenArray& b) { return a.BildNr < b.BildNr; });
  return auswahl;
}

bool GrossesStandardbildErlaubt() {
  // Strictly above: firmware equal to the threshold still gets the small-picture rule.
  return common::Zustand().oKavro.Firmware > common::FirmwareVersion().FwStandardbildGross;
}

std::string GroesseInMB(std::int32_t kilobytes) {
  char puffer[32];
  // Yields the shortest decimal with a point in any locale: 1500 gives "1.5", 2000 gives "2".
  const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, kilobytes / 1000.0);
  std::string zahl = fehler == std::errc{} ? std::string(puffer, ende) : std::to_string(kilobytes / 1000);
  return zahl + texts::GetTextSprache(251);
}

std::string StandardbildFeldText(std::int32_t id, const std::string& name) {
  if (id == 0) return "0";
  return std::to_string(id) + " \"" + name + "\"";
}

void StandardbildUebernehmen(std::int32_t playerNr, std::int32_t id) {
  exchange::Plan().SendenNoetig(texts::GetTextSprache(1675) + std::to_string(id) + texts::GetTextSprache(1676));
  for (common::RPlayer& p : common::Zustand().Player)
    if (p.Nr == playerNr) p.Standardbild = id;
}

std::string GeraeteSpeicherListeText(common::PDatenArray& liste) {
  // Sorts the caller's own list, so its order stays changed after the call.
  common::DatenArraySortieren(liste, "BildNr", false);
  std::string text;
  for (const common::DatenArray& d : liste) {
    if (!text.empty()) text += '\n';
    text += std::to_string(d.BildNr) + " " + d.Name;
  }
  return text;
}

}  // namespace kavro::planner::settings
