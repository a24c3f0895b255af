#pragma once
// Undo and redo of the week plan: an own stack of in-memory copies of the
// plan table's rows. Every change of the plan ends with a snapshot
// (DataSetUndoAdd); undo and redo put a snapshot's rows back into the open
// table, mark it changed (to be sent) and have the plan rebuilt. The file "Blockzeit.xml"
// is never touched here: the normal save writes what undo or redo left.
//
// UndoIndex is the snapshot that matches the plan now (-1: empty stack);
// those above it are the redo tail. With depth D the stack holds at most
// D + 1 snapshots, so at most D steps go back.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/DataSet.h"

namespace kavro::planner::weekplan {

struct PlanUndoQuellen {
  // The plan table (dSetBlockZeit); nullptr while no plan is open.
  std::function<common::DataSet*()> Tabelle;
  // The view "Sendeplan" is shown: only then are snapshots taken.
  std::function<bool()> PlanAngezeigt;
  // The undo and redo controls follow the stack.
  std::function<void(bool undo, bool redo)> Knoepfe;
  // After rows were put back: selection cleared, every day rebuilt, the
  // catalogue's in-plan marks refreshed.
  std::function<void()> Wiederhergestellt;
};

class PlanUndo {
 public:
  PlanUndo() = default;
  explicit PlanUndo(PlanUndoQuellen q) : q_(std::move(q)) {}
  void QuellenSetzen(PlanUndoQuellen q) { q_ = std::move(q); }
  // The window's undo and redo controls.
  void KnoepfeSetzen(std::function<void(bool undo, bool redo)> k) { q_.Knoepfe = std::move(k); }

  // Pushes a snapshot of the plan table; drops the redo tail.
  void DataSetUndoAdd();
  // Empties the stack, pushes the plan as its base; undo and redo off.
  void UndoZuruecksetzen();
  // imgUndoClick / imgRedoClick: one step back or forth; false when there
  // is none (nothing changes then).
  bool imgUndoClick();
  bool imgRedoClick();

  bool UndoMoeglich() const { return UndoIndex > 0; }
  bool RedoMoeglich() const { return UndoIndex + 1 < static_cast<int>(UndoDataSets.size()); }
  int Anzahl() const { return static_cast<int>(UndoDataSets.size()); }
  int Index() const { return UndoIndex; }
  // [Einstellungen] UndoAnzahl; 0 or less counts as 10.
  std::int32_t UndoAnzahl = 10;
  std::int32_t Tiefe() const { return UndoAnzahl <= 0 ? 10 : UndoAnzahl; }

 private:
  bool zurueckholen(int index);
  void knoepfe() const;

  PlanUndoQuellen q_;
  std::vector<common::DataSet::Zeilenstand> UndoDataSets;
  int UndoIndex = -1;
};

}  // namespace kavro::planner::weekplan
