#include "planner/catalogue/KatalogTabellen.h"

#include "common/TabellenZugriff.h"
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
  const Filter f =
      Filter::bedingung("Farbe", Filter::Vergleich::GroesserGleich, common::Wert{std::int32_t{0}}) &&
      Filter::bedingung("HauptBlockID", Filter::Vergleich::GroesserGleich, common::Wert{std::int32_t{0}}) &&
      Filter::gleich("BlockID", blockID);
  return ZeilenZaehlen(common::Tabelle::Blockzeit, f);
}

std::int32_t NummerAusText(const std::string& text) {
  const auto anfang = text.find_first_not_of(" \t");
  const auto ende = text.find_last_not_of(" \t");
  if (anfang == std::string::npos) return 0;
  auto zahl = common::TextInZahl(std::string_view(text).substr(anfang, ende - anfang + 1));
  return zahl.ok() ? zahl.value() : 0;
}

}  // namespace kavro::planner::catalogue
