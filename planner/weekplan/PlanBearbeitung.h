#pragma once
// The plan editing of the program's week plan: its selection, the
// insertion of entries and the undo stack, over the one week plan model,
// and the main window's hooks that the other rooms call for them
// (BlockEinfuegenErlaubt, BlockzeitAnlegen, DataSetUndoAdd,
// UndoZuruecksetzen, UndoAnzahlSetzen).
#include "planner/weekplan/BlockEinfuegen.h"
#include "planner/weekplan/PlanSelektion.h"
#include "planner/weekplan/PlanUndo.h"
#include "planner/weekplan/Wochenplan.h"

namespace kavro::planner::weekplan {

struct PlanBearbeitung {
  explicit PlanBearbeitung(Wochenplan& modell);
  PlanBearbeitung(const PlanBearbeitung&) = delete;
  PlanBearbeitung& operator=(const PlanBearbeitung&) = delete;

  Wochenplan& Modell;
  PlanSelektion Selektion;
  BlockEinfuegen Einfuegen;
  PlanUndo Undo;
};

// The sources every part reads from the open plan and the seams: the plan
// table, the view, the chosen week plan, the status bar, the catalogue.
PlanSelektionQuellen SelektionsQuellen(Wochenplan& modell);
EinfuegenQuellen EinfuegeQuellen(PlanBearbeitung& b);
PlanUndoQuellen UndoQuellen(PlanBearbeitung& b);

// The editing of WochenplanModell(), made on first use.
PlanBearbeitung& PlanBearbeitungModell();

// Wires the main window's hooks to b (which must outlive them).
void PlanBearbeitungVerdrahten(PlanBearbeitung& b);

}  // namespace kavro::planner::weekplan
