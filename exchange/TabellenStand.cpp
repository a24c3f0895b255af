/*
 * Copies the rows of the data form's tables into one function-local static snapshot, keyed by data
 * set name, and later compares the live rows with it. The snapshot counts only together with the
 * form pointer stored beside it; without a match the change marks alone decide.
 */
#include "exchange/TabellenStand.h"

#include <map>
#include <optional>

#include "common/DataSets.h"
#include "common/GeaenderteTabellen.h"
#include "common/Tabellen.h"

namespace kavro::exchange {

namespace {

using Stand = std::map<std::string, std::vector<common::Zeile>, std::less<>>;

std::optional<Stand>& Gemerkt() {
  static std::optional<Stand> stand;
  return stand;
}

// The data form the rows were taken from: another form holds another plan.
const common::TDataSets*& GemerktAus() {
  static const common::TDataSets* form = nullptr;
  return form;
}

}  // namespace

void TabellenStandMerken() {
  common::TDataSets* form = common::DatenForm();
  if (!form) {
    Gemerkt().reset();
    return;
  }
  // Built in a local first, so an exception while copying leaves the earlier snapshot and its form
  // pointer paired.
  Stand stand;
  for (const common::Tabelle t : common::AlleTabellen) {
    const common::DataSet& d = form->dSet(t);
    stand[d.name()] = d.zeilenKopieren().zeilen;
  }
  Gemerkt() = std::move(stand);
  GemerktAus() = form;
}

void TabellenStandVergessen() {
  Gemerkt().reset();
  GemerktAus() = nullptr;
}

std::vector<std::string> AbweichendeTabellen() {
  const std::vector<std::string>& markiert = common::XMLGeaendertListe();
  common::TDataSets* form = common::DatenForm();
  // The stored pointer is only compared, not dereferenced, so the old form may be gone.
  if (!Gemerkt() || !form || form != GemerktAus()) return markiert;
  std::vector<std::string> abweichend;
  for (const common::Tabelle t : common::AlleTabellen) {
    const common::DataSet& d = form->dSet(t);
    if (!common::XMLGeaendert(d.name())) continue;
    const auto it = Gemerkt()->find(d.name());
    // The comparison includes row order: the same rows in another sequence count as different.
    if (it == Gemerkt()->end() || it->second != d.zeilenKopieren().zeilen) abweichend.push_back(d.name());
  }
  // A mark of a name outside the data form counts as it is.
  for (const std::string& name : markiert) {
    bool bekannt = false;
    for (const common::Tabelle t : common::AlleTabellen) bekannt = bekannt || form->dSet(t).name() == name;
    if (!bekannt) abweichend.push_back(name);
  }
  return abweichend;
}

}  // namespace kavro::exchange
