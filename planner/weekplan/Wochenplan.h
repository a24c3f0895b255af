#pragma once
// The week plan model of the main window: the eight day grids, the redraw
// list of days waiting for a rebuild, and the plan editing lists that hold
// cells across rebuilds. A change notes the days it touched
// (BlockArrayAdd, BlockzeitTageMerken, FolgetageMerken) and has them rebuilt
// once (BlockArrayZeichnen); opening a plan, a colour or week-plan change and
// undo rebuild everything (WochenplanLaden with bNeu).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "planner/weekplan/TagesGrid.h"
#include "planner/weekplan/WochenplanEingaben.h"

namespace kavro::planner::weekplan {

// What the model reads from the window and the plan; the window wires it.
struct WochenplanQuellen {
  // The plan may be shown: view "Sendeplan" ticked, the device lets its send
  // plan be edited, and it makes an EPG or the session has a plan.
  std::function<bool()> Darf;
  // Every input of a build, read once per call (tables, clock, records).
  std::function<WochenplanEingaben()> Eingaben;
  // Hourglass cursor on (true) and off around the rebuild of noted days.
  std::function<void(bool)> Sanduhr;
  // After a build: grids shown or hidden by their weekday, panels sized,
  // the floating block panel hidden.
  std::function<void(bool neu)> Gebaut;
  // The ends a build found for the playing block and the running manual
  // start, and the selection it extended, go back to their owners.
  std::function<void(const WochenplanEingaben&)> Zurueck;
};

class Wochenplan {
 public:
  explicit Wochenplan(WochenplanQuellen quellen);

  // Builds the day grids: bNeu all eight anew; otherwise in place, every
  // column (iTagAnz 0 or above 8) or column iTagAnz (1..8). Rebuilding
  // today's weekday rebuilds column 8 too. planGeaendert false (zoom,
  // colours, weekday view) leaves the play script's outdated mark alone.
  void WochenplanLaden(bool bNeu, int iTagAnz, bool planGeaendert = true);
  // Notes a day (1..7) for rebuild; day 0 and a noted pair are ignored.
  void BlockArrayAdd(std::int32_t tag, std::int32_t senderID);
  // Rebuilds the noted days in their order and empties the list.
  void BlockArrayZeichnen();
  // Notes the days an entry reaches beyond its own; returns the last day a
  // run past midnight reaches, else 0. erzwingen: also the days up to the
  // next entry of the plan (renames and time marks).
  std::int32_t BlockzeitTageMerken(std::int32_t id, bool erzwingen = false);
  // Notes the days after tag that show (entfernt) or must now show (not
  // entfernt) the continuation of the day's last, repeating block.
  void FolgetageMerken(std::int32_t tag, bool entfernt);
  // Rewrites every cell of a block after its name, colour or audio changed.
  void BlockAnzeigeAktualisieren(std::int32_t blockID, const BlockAngaben& block, bool audio, bool audioGesetzt,
                                 std::int32_t audioNr);
  // Drops every grid with the cells only it still holds.
  void TagesGridsFreigeben();

  AGrids Grids;  // AGrids: index = column - 1
  ZeichnenListe Liste;
  // Plan editing state: cells kept across rebuilds.
  std::vector<TabellenObjekt> SelektierteObjekte;
  std::vector<TabellenObjekt> KopierteObjekte;
  std::vector<TabellenObjekt> AusgeschnitteneObjekte;
  std::vector<TabellenObjekt> HilfslinienObjekte;
  std::vector<PBlockArray> EingefuegteBlockzeiten;
  // The columns built since the last redraw began (1..8, in build order).
  std::vector<int> Gebaut;

 private:
  WochenplanQuellen q_;
  std::int32_t farbeHintergrund_ = 0xFFFFFF;
};

}  // namespace kavro::planner::weekplan
