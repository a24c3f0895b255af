#pragma once
// Taking placements out of the week plan. Removing an entry never touches
// the catalogue's block: its Blockzeit row goes, the entries chained to it
// stay (the first of them takes its place as the main entry), and a running
// manual start is ended on the device before its row goes. The same
// BlockzeitLoeschen removes the source of every move and the entries of a
// block the catalogue takes out of the plan (HauptfensterDienste).
//
// Playing entries are protected: the row of the block now playing and of
// the running manual start (bLaeuft) is never deleted.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exchange/PlanZustand.h"
#include "planner/weekplan/PlanSelektion.h"
#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

// The row is the block now playing or the running manual start.
inline bool BlockWirdAusgespielt(const TTabellenObject& o) { return o.bLaeuft; }

// Whether an entry may be deleted; every entry may.
bool BlockLoeschenPruefen(std::int32_t iBlockZeit);

// The instant line that ends a running manual start: " /C" (it was started
// after the current clip, Zeile 0) or " /B" (after the current block).
std::string ManuellerStartEndeZeile(std::int32_t zeile);

// Drops every helper-line object of plan entry id (and the queued cell that
// sending would turn into a manual start); the rest keep their order and
// their box index (Zeile) is counted 0, 1, ... again. False when none had
// that ID.
bool HilfslinieEintragEntfernen(std::int32_t id, std::vector<TabellenObjekt>& objekte,
                                exchange::PlanZustand& plan);

struct LoeschenQuellen {
  // Connects for the end of a manual start (not as the first connection,
  // with messages); true only with the device itself connected. Unset: the
  // session's connect.
  std::function<bool()> Verbinden;
  std::function<void()> Trennen;
  // Sends a play script holding only the instant line to every player.
  // Unset: exchange::SendeListeErstellen.
  std::function<bool(const std::string& instant)> InstantSenden;
  // Today's weekday 1..7 (a main entry without a day is redrawn there).
  std::function<std::int32_t()> HeuteTag;
  // The catalogue's row of a block shows its plan count again.
  std::function<void(std::int32_t blockID)> KatalogZeile;
  // The file catalogue's usage marks follow.
  std::function<void()> Verwendungen;
  // The delete question was asked through the command's single-entry
  // caption (text 809 "Block löschen", set by the block panel's "..."):
  // the question names the entry.
  std::function<bool()> EinzelnGefragt;
  std::function<void()> UndoAdd;
  std::function<void(bool)> Sanduhr;
  std::function<void(int panel, const std::string& text)> Status;
  // The hover panel goes once an entry was deleted: it may show a deleted
  // entry, and its menu must not act on one.
  std::function<void()> PanBlockVerstecken;
};

class PlanLoeschen {
 public:
  PlanLoeschen(PlanSelektion& selektion, LoeschenQuellen q);
  void QuellenSetzen(LoeschenQuellen q) { q_ = std::move(q); }

  // Deletes plan entry id; false when id is 0 or unknown, or when a manual
  // start could not be ended on the device (no connection, write-protected
  // plan, script not accepted): the entry stays then. The touched days are
  // noted for a rebuild; the caller rebuilds them.
  bool BlockzeitLoeschen(std::int32_t id);

  // The delete command on the marked entries (the block pop-up, Del on the
  // block panel, the main menu's "Entfernen" for a day grid): asks (unless
  // [Einstellungen] LoeschenNachfragen is off), keeps playing entries with
  // a message and deletes the others, then rebuilds the noted days, empties
  // the marking and takes an undo snapshot.
  void popBlockloeschenClick();

 private:
  bool manuellenStartBeenden(std::int32_t zeile);
  void tagMerken(std::int32_t tag, std::int32_t senderID);

  PlanSelektion& sel_;
  Wochenplan& m_;
  LoeschenQuellen q_;
};

}  // namespace kavro::planner::weekplan
