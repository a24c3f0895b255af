#pragma once
// Stands in for the catalogue, the main window and the settings dialog as
// the transfer window calls them: while it lives, the transfer hooks of
// exchange::Dienste() record their calls and answer what the test set here;
// afterwards the hooks are as before.
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/PlanDienste.h"
#include "support/plandienste/AufrufProtokoll.h"

namespace kavro::test {

class TransferHakenFake {
 public:
  TransferHakenFake();
  ~TransferHakenFake();
  TransferHakenFake(const TransferHakenFake&) = delete;
  TransferHakenFake& operator=(const TransferHakenFake&) = delete;

  AufrufProtokoll protokoll;

  // What the catalogue answers.
  std::vector<exchange::KatalogVerzeichnis> verzeichnisse;
  std::vector<exchange::KatalogBlock> bloecke;
  std::vector<std::int32_t> katalogDaten;  // DatenIDs of catalogue items
  exchange::KatalogFtp ftp;
  std::int32_t neuerBlock = 0;  // NeuerBlockERstellen's answer
  std::string neuerBlockName;
  // What the main window answers.
  std::string sendenGrund;
  std::string kanalbildHinweis;
  bool panelAn = false;  // toggled by Dateibertragung1Click

 private:
  exchange::PlanDienste vorher_;
};

}  // namespace kavro::test
