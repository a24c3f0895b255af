#pragma once
// Small helpers that the table-access classes share: the data form's table
// of a kind, the open check, setting a filter the way every operation does
// (filter text, then filtering on), a column read with its fallback, the
// file-name check of FelderPruefen, and digit formatting.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/DataSet.h"
#include "common/DataSets.h"
#include "common/Tabellen.h"
#include "common/Textfunktionen.h"

namespace kavro::common::zugriff {

inline DataSet* FormTabelle(Tabelle t) {
  TDataSets* form = DatenForm();
  return form ? &form->dSet(t) : nullptr;
}

inline bool Offen(const DataSet* d) { return d && d->active(); }

inline void FilterSetzen(DataSet& d, const Filter& f) {
  d.setFilter(f);
  d.setFiltered(true);
}

template <class T>
T WertOder(const platform::Result<T>& r, T ersatz) {
  return r ? r.value() : ersatz;
}

// The table's file is the given one (without case) and its columns are
// accepted by the table's access class.
inline bool FelderPassen(const DataSet* d, Tabelle t) {
  if (!d || !GleichOhneGross(d->fileName().filename().string(), Schema(t).datei)) return false;
  return SpaltenPassen(Schema(t), d->felder());
}

// printf-style digits ("%.2lld", "%.4lld" ...).
inline std::string Ziffernfolge(const char* muster, long long wert) {
  char puffer[32];
  std::snprintf(puffer, sizeof puffer, muster, wert);
  return puffer;
}

}  // namespace kavro::common::zugriff
