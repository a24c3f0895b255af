#pragma once
// Stands in for the main window: while it lives, every member of
// planner::Hauptfenster() records its call; afterwards the hooks are as
// before.
#include <string>
#include <vector>

#include "planner/HauptfensterDienste.h"
#include "support/plandienste/AufrufProtokoll.h"

namespace kavro::test {

class HauptfensterFake {
 public:
  HauptfensterFake();
  ~HauptfensterFake();
  HauptfensterFake(const HauptfensterFake&) = delete;
  HauptfensterFake& operator=(const HauptfensterFake&) = delete;

  AufrufProtokoll protokoll;

  // What the catalogue's queries answer (each call is recorded too).
  bool sendeplanVerfuegbar = true;
  bool createEPG = false;
  planner::Wochenplanwahl wochenplan;
  bool blockKatalog = true;
  bool dateiKatalog = true;
  planner::KatalogFarben farben;
  // What the device actions' hooks answer.
  bool verbinden = false;
  bool sendeListeErstellt = true;
  std::vector<common::RGeraeteSpeicherAbgleichen> speicherVergleich;
  // The catalogue window's calls.
  std::vector<std::string> statusText = std::vector<std::string>(4);  // the status bar's panels
  bool istAktiv = false;
  int tagesSpaltenBreite = 120;
  int stundenPixel = 29;
  char ansicht = 'I';  // the ticked view
  // Block composition: what the plan answers.
  bool blockzeitLoeschen = true;       // BlockzeitLoeschen succeeds
  std::int32_t laufendeEintragID = 0;  // the entry playing now
  std::int32_t aktuelleEintragID = 0;  // today's script's current entry
  planner::TagesRaster* tagesraster = nullptr;
  // Block commands: the blocks playing now (BlockIstAktuell answers true).
  std::vector<std::int32_t> aktuelleBloecke;
  std::string statusMessage;  // the last StatusMessage text
  // Manual block starts: the play-status view is switched on.
  bool sendestatusAngezeigt = false;
  // The blocks the catalogue put on the helper line, call by call.
  std::vector<std::vector<planner::HilfslinienEintrag>> hilfslinie;

 private:
  planner::HauptfensterDienste vorher_;
};

}  // namespace kavro::test
