#pragma once
// Every new plan entry is made here: where a main entry may start
// (BlockEinfuegenErlaubt), writing one entry (BlockzeitAnlegen), making room
// in a chain (ZeilenVerschieben), pasting copied or cut entries at a time or
// behind a block (BloeckeEinfuegen) and placing one catalogue block
// (BlockAusKatalogEinfuegen). Every insertion ends the same way: the touched
// days noted for a rebuild, the new entries marked, the catalogue rows of
// the blocks refreshed, an undo snapshot taken.
#include <cstdint>
#include <functional>
#include <string>

#include "planner/HauptfensterDienste.h"
#include "planner/weekplan/PlanSelektion.h"
#include "planner/weekplan/Wochenplan.h"

namespace kavro::planner::weekplan {

// May a main entry of week plan senderID start at day tag, frame zeit? No
// when a main entry of that plan starts there already (grund: text 916), or
// today inside the send lead time from now (grund empty). A device of
// cluster size 1 takes every start. Reads the plan table, the device clock
// and the device's lead time.
bool BlockEinfuegenErlaubt(std::int32_t tag, std::int32_t zeit, std::string& grund, std::int32_t senderID);

// Writes one plan entry; appends it to the model's EingefuegteBlockzeiten
// and notes its day (a chained entry: its main entry's day) for a rebuild.
// The new entry's ID (0 when it could not be written).
std::int32_t BlockzeitAnlegen(const NeueBlockzeit& neu, Wochenplan& modell);

// Renumbers the chained entries of main entry haupt whose Zeile is at least
// von: first, first + 1, ... in Zeile order.
void ZeilenVerschieben(std::int32_t haupt, std::int32_t von, std::int32_t erste);

struct EinfuegenQuellen {
  // The chosen week plan's SenderID.
  std::function<std::int32_t()> SenderID;
  // The start type of a new block of the chosen week plan (0, 1, 2).
  std::function<std::int32_t()> StartStandard;
  // The catalogue's row of a block shows whether it is placed.
  std::function<void(std::int32_t blockID)> KatalogZeile;
  // An undo snapshot of the plan.
  std::function<void()> UndoAdd;
  // The move box of a catalogue drag is hidden.
  std::function<void()> ZugVerstecken;
  // Busy cursor on and off.
  std::function<void(bool)> Sanduhr;
  // A status text (panel 0 cleared after a paste).
  std::function<void(int panel, const std::string& text)> Status;
};

class BlockEinfuegen {
 public:
  BlockEinfuegen(PlanSelektion& selektion, EinfuegenQuellen q);
  void QuellenSetzen(EinfuegenQuellen q) { q_ = std::move(q); }

  // Pastes KopierteObjekte or, when entries were cut, AusgeschnitteneObjekte
  // (a move): with zielHaupt 0 at day zielTag, frame zielZeit (keeping the
  // layout when all come from one day, else stacked); otherwise behind
  // Zeile zeileBeginn of that main entry's chain (the target being
  // ZielObjekt). False when the day end or a refused chain stopped it. The
  // caller rebuilds the noted days.
  bool BloeckeEinfuegen(std::int32_t zielZeit, std::int32_t zielTag, std::int32_t zielHaupt, std::int32_t zeileBeginn);

  // Places catalogue block iBlock (duration dauer frames): behind
  // ZielObjekt when set, else at MausTag / MausZeit. The new entry's ID, 0
  // when nothing was inserted.
  std::int32_t BlockAusKatalogEinfuegen(std::int32_t iBlock, std::int32_t dauer);
  // A catalogue block dropped on the plan that holds no items (its heading
  // shows 00:00:00:00) would stand there without length and play nothing:
  // the operator is told so in a box, the move box goes, and true says that
  // the drop places nothing. false for a block with items (and for an
  // autostart block, named by a negative number).
  bool LeererKatalogblock(std::int32_t iBlock);

  // The check of the model's chosen week plan.
  bool Erlaubt(std::int32_t tag, std::int32_t zeit, std::string& grund) const;

 private:
  std::int32_t sender() const;
  void zugVerstecken();

  PlanSelektion& sel_;
  Wochenplan& m_;
  EinfuegenQuellen q_;
};

}  // namespace kavro::planner::weekplan
