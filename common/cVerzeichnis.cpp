/*
 * Loads, lists, saves and deletes folders and item-to-folder links in tables that several objects
 * share. Each object holds one row's values; before an operation it turns its filter or its IDs
 * into the table's filter, which often stays set afterwards. The list calls build one child object
 * per row on the same table, and binding a child clears that table's filter, so the rows are
 * copied out first. Folder names are stored as HTML text and held as plain text in the members.
 */
#include "common/cVerzeichnis.h"

#include <strings.h>

#include "common/DataSetSortierung.h"
#include "common/DataSets.h"
#include "common/TabellenZugriff.h"
#include "common/DatenLog.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "common/Textfunktionen.h"

namespace kavro::common {
namespace {

// Ordinary items below 8000 and the special items "S0", "S1", "A".."D".
Filter bereich() {
  using V = Filter::Vergleich;
  // Example: 7999 and 65283 pass, 8000 and 65284 do not.
  return Filter::bedingung("DatenID", V::Kleiner, Wert{8000}) ||
         (Filter::bedingung("DatenID", V::GroesserGleich, Wert{ErsteSonderNr}) &&
          Filter::bedingung("DatenID", V::KleinerGleich, Wert{65283}));
}

}  // namespace

// ----------------------------------------------------------- cVerzeichnis

cVerzeichnis::cVerzeichnis() { SetDataSet(zugriff::FormTabelle(Tabelle::Verzeichnis)); }

// Binding drops the child list and the ID and clears the table's filter for everyone using that
// table; the object's own filter member stays.
bool cVerzeichnis::SetDataSet(TabellenDaten* d) {
  DataSet = d;
  Verzeichnisse.clear();
  VerzeichnisID = 0;
  if (d) d->setFilter({});
  return true;
}

void cVerzeichnis::SetFilter(Filter f) {
  VerzeichnisID = 0;
  filter = std::move(f);
}

// A set filter wins over VerzeichnisID; with neither, the table keeps the filter it has. Returns
// the ID of the first matching row, or 0 for a closed table or no match, and then Name and
// VerzeichnisID keep their values.
std::int32_t cVerzeichnis::Laden() {
  if (!zugriff::Offen(DataSet)) return 0;
  TabellenDaten& d = *DataSet;
  if (!filter.leer()) {
    d.setFilter(filter);
  } else if (VerzeichnisID != 0) {
    d.setFilter(Filter::gleich("VerzeichnisID", VerzeichnisID));
  }
  d.setFiltered(true);
  if (d.recordCount() == 0) return 0;
  d.first();
  Name = HtmlInText(zugriff::WertOder(d.asString("Name"), std::string()));
  VerzeichnisID = zugriff::WertOder(d.asInteger("VerzeichnisID"), 0);
  return VerzeichnisID;
}

std::int32_t cVerzeichnis::LadenVerzeichnisID(std::int32_t nummer) {
  VerzeichnisID = nummer;
  return Laden();
}

bool cVerzeichnis::AlleLaden() {
  if (!zugriff::Offen(DataSet)) return false;
  TabellenDaten& d = *DataSet;
  zugriff::FilterSetzen(d, {});
  Verzeichnisse.clear();
  // Noted first: a new object binds the shared table and resets its filter.
  std::vector<std::pair<std::int32_t, std::string>> zeilen;
  for (d.first(); !d.eof(); d.next()) {
    zeilen.emplace_back(zugriff::WertOder(d.asInteger("VerzeichnisID"), 0),
                        HtmlInText(zugriff::WertOder(d.asString("Name"), std::string())));
  }
  for (auto& [id, name] : zeilen) {
    auto v = std::make_unique<cVerzeichnis>();
    // Binding has to come before the ID is assigned, because SetDataSet sets VerzeichnisID back to
    // 0.
    v->SetDataSet(DataSet);
    v->VerzeichnisID = id;
    v->Name = std::move(name);
    Verzeichnisse.push_back(std::move(v));
  }
  return !Verzeichnisse.empty();
}

// Neu decides between adding a row and changing the first row that filter matches. VerzeichnisID
// is not consulted for a change, so an empty filter yields 0.
int cVerzeichnis::Speichern() {
  if (!zugriff::Offen(DataSet)) return 0;
  TabellenDaten& d = *DataSet;
  d.setLogChanges(false);
  d.mergeChangeLog();
  if (Neu) {
    d.setFilter({});
    if (!d.insert()) return 0;
  } else {
    if (filter.leer()) return 0;
    zugriff::FilterSetzen(d, filter);
    if (d.recordCount() == 0) return 0;
    d.first();
    if (!d.edit()) return 0;
  }
  (void)d.setValue("Name", Wert{TextInHtml(Name)});
  if (!d.post()) {
    d.cancel();
    return 0;
  }
  if (Neu) {
    VerzeichnisID = zugriff::WertOder(d.asInteger("VerzeichnisID"), VerzeichnisID);
    Neu = false;
  }
  return 1;
}

bool cVerzeichnis::Loeschen() {
  if (!zugriff::Offen(DataSet)) return false;
  TabellenDaten& d = *DataSet;
  d.setLogChanges(false);
  d.mergeChangeLog();
  // The caller clears the filter of an earlier operation first.
  if (!d.filter().leer()) return false;
  // Here VerzeichnisID wins over the filter, the reverse of Laden. If both are empty, the loop
  // below is skipped, which keeps the whole table from being emptied.
  const Filter f = VerzeichnisID != 0 ? Filter::gleich("VerzeichnisID", VerzeichnisID) : filter;
  zugriff::FilterSetzen(d, f);
  while (!f.leer() && d.recordCount() > 0) {
    d.first();
    if (!d.deleteRecord()) return false;
  }
  d.setFilter({});
  return true;
}

void cVerzeichnis::SetSortierung(std::string spalten, bool absteigend) {
  SortFeld = std::move(spalten);
  SortAbsteigend = absteigend;
  Sortieren();
}

void cVerzeichnis::Sortieren() {
  if (DataSet) (void)DataSetSortieren(*DataSet, SortFeld, SortAbsteigend);
}

bool cVerzeichnis::FelderPruefen() const { return zugriff::FelderPassen(DataSet, Tabelle::Verzeichnis); }

// ------------------------------------------------------ cDatenVerzeichnis

cDatenVerzeichnis::cDatenVerzeichnis() { SetDataSet(zugriff::FormTabelle(Tabelle::DatenVerzeichnis)); }

bool cDatenVerzeichnis::SetDataSet(TabellenDaten* d) {
  DataSet = d;
  Verknuepfungen.clear();
  DatenID = VerzeichnisID = 0;
  if (d) d->setFilter({});
  return true;
}

Filter cDatenVerzeichnis::abfrage() const {
  // A set filter sees every item; the built one only the folder range.
  if (!filter.leer()) return filter;
  Filter f;
  // An ID of 0 adds no condition: DatenID 12 with VerzeichnisID 0 asks for all folders of item 12.
  if (DatenID != 0) f = Filter::gleich("DatenID", DatenID);
  if (VerzeichnisID != 0) f = f && Filter::gleich("VerzeichnisID", VerzeichnisID);
  return f && bereich();
}

int cDatenVerzeichnis::GetDatenVerzeichnis() {
  if (!zugriff::Offen(DataSet)) return 0;
  TabellenDaten& d = *DataSet;
  zugriff::FilterSetzen(d, abfrage());
  Verknuepfungen.clear();
  // Noted first: a new object binds the shared table and resets its filter.
  std::vector<std::pair<std::int32_t, std::int32_t>> zeilen;
  for (d.first(); !d.eof(); d.next()) {
    zeilen.emplace_back(zugriff::WertOder(d.asInteger("DatenID"), 0), zugriff::WertOder(d.asInteger("VerzeichnisID"), 0));
  }
  for (const auto& [datenID, verzeichnisID] : zeilen) {
    auto v = std::make_unique<cDatenVerzeichnis>();
    v->SetDataSet(DataSet);
    v->DatenID = datenID;
    v->VerzeichnisID = verzeichnisID;
    Verknuepfungen.push_back(std::move(v));
  }
  // Binding the children cleared the shared table's filter, so the query is set again and the
  // table is left showing the listed links.
  zugriff::FilterSetzen(d, abfrage());
  return static_cast<int>(Verknuepfungen.size());
}

int cDatenVerzeichnis::GetDatenVerzeichnisIDs(std::int32_t datenID, std::int32_t verzeichnisID) {
  DatenID = datenID;
  VerzeichnisID = verzeichnisID;
  return GetDatenVerzeichnis();
}

int cDatenVerzeichnis::Anzahl() {
  if (!zugriff::Offen(DataSet)) return 0;
  zugriff::FilterSetzen(*DataSet, abfrage());
  return DataSet->recordCount();
}

// Stores a pair once. The check uses both IDs without the folder range, so an existing link of
// item 9000 is found too; 0 can mean a duplicate as well as a failure.
int cDatenVerzeichnis::Speichern() {
  if (!zugriff::Offen(DataSet)) return 0;
  TabellenDaten& d = *DataSet;
  d.setLogChanges(false);
  d.mergeChangeLog();
  zugriff::FilterSetzen(d, Filter::gleich("DatenID", DatenID) && Filter::gleich("VerzeichnisID", VerzeichnisID));
  if (d.recordCount() > 0) return 0;
  d.setFilter({});
  if (!d.insert() || !d.setValue("DatenID", Wert{DatenID}) || !d.setValue("VerzeichnisID", Wert{VerzeichnisID}) ||
      !d.post()) {
    d.cancel();
    return 0;
  }
  return 1;
}

void cDatenVerzeichnis::Loeschen() {
  if (!zugriff::Offen(DataSet)) return;
  TabellenDaten& d = *DataSet;
  d.setLogChanges(false);
  d.mergeChangeLog();
  Filter f = filter;
  // The range of abfrage is not applied, so links of items outside it go as well. One ID alone
  // removes all links of that item or folder; with no filter and both IDs 0 nothing is deleted.
  if (f.leer()) {
    if (DatenID != 0) f = Filter::gleich("DatenID", DatenID);
    if (VerzeichnisID != 0) f = f && Filter::gleich("VerzeichnisID", VerzeichnisID);
  }
  if (!f.leer()) {
    zugriff::FilterSetzen(d, f);
    while (d.recordCount() > 0) {
      d.first();
      // Without the break, a row that cannot be deleted would keep the count above 0 and the loop
      // would not end.
      if (!d.deleteRecord()) break;
    }
  }
  d.setFilter({});
}

bool cDatenVerzeichnis::FelderPruefen() const {
  return zugriff::FelderPassen(DataSet, Tabelle::DatenVerzeichnis);
}

}  // namespace kavro::common
