#pragma once
// Stands in for the catalogue as the file properties dialog calls it: a
// grid of rows the test lays out (row 0 the title row), its current row and
// selection; every call is recorded. While it lives the dialog hooks of
// exchange::Dienste() point here; afterwards they are as before.
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/PlanDienste.h"
#include "support/plandienste/AufrufProtokoll.h"

namespace kavro::test {

class KatalogGridFake {
 public:
  KatalogGridFake();
  ~KatalogGridFake();
  KatalogGridFake(const KatalogGridFake&) = delete;
  KatalogGridFake& operator=(const KatalogGridFake&) = delete;

  AufrufProtokoll protokoll;
  // The grid the dialog was opened from: rows[i] is row i.
  std::vector<exchange::KatalogZeile> zeilen;
  int aktuell = 1;  // the grid's current row

  // Helpers to lay out a grid: the title row, then headings and items.
  void titel() { zeilen.push_back({}); }
  void kopf() { zeilen.push_back({true, true, 0, 0}); }
  void datei(std::int32_t datenID, std::int32_t datenBlockID = 0) { zeilen.push_back({true, false, datenID, datenBlockID}); }

 private:
  exchange::PlanDienste vorher_;
};

}  // namespace kavro::test
