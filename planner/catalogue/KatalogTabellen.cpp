/*
 * Answers small lookups for the catalogue from the database tables and turns a failed or empty
 * read into 0, false or nullopt, so callers need no error path. Counting and thumbnail reading set
 * a filter on the form's table and leave it set; the item and logo lookups load a cDaten record
 * instead.
 */
#include "planner/catalogue/KatalogTabellen.h"

#include "common/Records.h"
#include "common/TabellenZugriff.h"
#include "common/cDaten.h"
#include "common/Zeitfunktionen.h"

namespace kavro::planner::catalogue {

using common::Filter;

int ZeilenZaehlen(common::Tabelle tabelle, const Filter& filter) {
  common::DataSet* d = common::zugriff::FormTabelle(tabelle);
  if (!common::zugriff::Offen(d)) return 0;
  common::zugriff::FilterSetzen(*d, filter);
  return d->recordCount();
}

int PlanEintraege(std::int32_t blockID) {
  // Entries with a negative Farbe or HauptBlockID are not counted.
  const Filter f =
      Filter::bedingung("Farbe", Filter::Vergleich::GroesserGleich, common::Wert{std::int32_t{0}}) &&
      Filter::bedingung("HauptBlockID", Filter::Vergleich::GroesserGleich, common::Wert{std::int32_t{0}}) &&
      Filter::gleich("BlockID", blockID);
  return ZeilenZaehlen(common::Tabelle::Blockzeit, f);
}

std::int32_t NummerAusText(const std::string& text) {
  const auto anfang = text.find_first_not_of(" \t");
  const auto ende = text.find_last_not_of(" \t");
  // Blank text must leave here, since substr would throw on npos. For a tab, a space, "42" and a
  // space, anfang is 2 and ende is 3, which cuts out "42".
  if (anfang == std::string::npos) return 0;
  auto zahl = common::TextInZahl(std::string_view(text).substr(anfang, ende - anfang + 1));
  return zahl.ok() ? zahl.value() : 0;
}

std::optional<std::string> MiniaturLesen(std::int32_t datenID) {
  common::DataSet* d = common::zugriff::FormTabelle(common::Tabelle::Thumbs);
  if (!common::zugriff::Offen(d)) return std::nullopt;
  common::zugriff::FilterSetzen(*d, Filter::gleich("DatenID", datenID));
  if (d->recordCount() == 0) return std::nullopt;
  d->first();
  std::string bytes = common::zugriff::WertOder(d->asString("Thumbnail"), std::string());
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

bool NichtAbgleichenGesetzt(std::int32_t datenID) {
  common::cDaten daten;
  return daten.LadenDatenID(datenID) && daten.NichtAbgleichen;
}

std::optional<LogoEintrag> LogoLesen(std::int32_t n) {
  if (n <= 0) return std::nullopt;
  common::cDaten daten;
  // Logo numbers start at 1, so logo 1 is stored under ErsteLogoNr itself.
  if (!daten.LadenDatenID(n + common::ErsteLogoNr - 1)) return std::nullopt;
  return LogoEintrag{daten.Name, daten.Format};
}

}  // namespace kavro::planner::catalogue
