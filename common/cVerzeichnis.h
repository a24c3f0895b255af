#pragma once
// Access classes of the catalogue's own folders (Verzeichnis) and of the
// links of content items to folders (DatenVerzeichnis; an item may lie in
// several folders). Unless a filter is set, link queries only see ordinary
// items below 8000 and the special items 65024-65283.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/DatenFilter.h"
#include "common/cDaten.h"

namespace kavro::common {

class cVerzeichnis {
 public:
  cVerzeichnis();

  TabellenDaten* DataSet = nullptr;
  std::int32_t VerzeichnisID = 0;
  std::string Name;
  bool Neu = false;
  Filter filter;
  std::string SortFeld;
  bool SortAbsteigend = false;
  std::vector<std::unique_ptr<cVerzeichnis>> Verzeichnisse;

  bool SetDataSet(TabellenDaten* d);
  void SetFilter(Filter f);
  std::int32_t Laden();
  std::int32_t LadenVerzeichnisID(std::int32_t nummer);
  bool AlleLaden();
  int Speichern();
  bool Loeschen();
  void SetSortierung(std::string spalten, bool absteigend);
  void Sortieren();
  bool FelderPruefen() const;
};

class cDatenVerzeichnis {
 public:
  cDatenVerzeichnis();

  TabellenDaten* DataSet = nullptr;
  std::int32_t VerzeichnisID = 0;
  std::int32_t DatenID = 0;
  std::vector<std::unique_ptr<cDatenVerzeichnis>> Verknuepfungen;
  Filter filter;

  bool SetDataSet(TabellenDaten* d);
  void SetFilter(Filter f) { filter = std::move(f); }
  int GetDatenVerzeichnis();
  int GetDatenVerzeichnisIDs(std::int32_t datenID, std::int32_t verzeichnisID);
  int Anzahl();
  int Speichern();
  void Loeschen();
  bool FelderPruefen() const;

 private:
  Filter abfrage() const;
};

}  // namespace kavro::common
