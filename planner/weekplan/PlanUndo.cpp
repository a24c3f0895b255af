#include "planner/weekplan/PlanUndo.h"

#include "common/GeaenderteTabellen.h"
#include "common/Log.h"

namespace kavro::planner::weekplan {

void PlanUndo::knoepfe() const {
  if (q_.Knoepfe) q_.Knoepfe(UndoMoeglich(), RedoMoeglich());
}

void PlanUndo::DataSetUndoAdd() {
  if (q_.PlanAngezeigt && !q_.PlanAngezeigt()) return;
  common::DataSet* tabelle = q_.Tabelle ? q_.Tabelle() : nullptr;
  if (tabelle == nullptr || !tabelle->active()) return;
  const int d = Tiefe();
  if (UndoIndex + 1 > d) {
    // Full: only the newest D - 1 stay, the new one makes D.
    const auto weg = static_cast<std::ptrdiff_t>(UndoDataSets.size()) - (d - 1);
    if (weg > 0) UndoDataSets.erase(UndoDataSets.begin(), UndoDataSets.begin() + weg);
    UndoIndex = d - 1;
  } else {
    ++UndoIndex;
  }
  UndoDataSets.resize(static_cast<std::size_t>(UndoIndex));
  UndoDataSets.push_back(tabelle->zeilenKopieren());
  knoepfe();
}

void PlanUndo::UndoZuruecksetzen() {
  UndoDataSets.clear();
  UndoIndex = -1;
  DataSetUndoAdd();
  if (q_.Knoepfe) q_.Knoepfe(false, false);
}

bool PlanUndo::zurueckholen(int index) {
  common::DataSet* tabelle = q_.Tabelle ? q_.Tabelle() : nullptr;
  if (tabelle == nullptr) return false;
  tabelle->zeilenWiederherstellen(UndoDataSets[static_cast<std::size_t>(index)]);
  // Putting rows back posts nothing, so it marks the table itself: the
  // device may hold the plan this step leaves (a send took it), or not.
  common::XMLGeaendertSetzen(tabelle->name());
  if (q_.Wiederhergestellt) q_.Wiederhergestellt();
  return true;
}

bool PlanUndo::imgUndoClick() {
  if (!UndoMoeglich()) return false;
  if (!zurueckholen(UndoIndex - 1)) {
    common::LogSchreiben("Error while UNDO: no plan table is open");
    return false;
  }
  --UndoIndex;
  knoepfe();
  return true;
}

bool PlanUndo::imgRedoClick() {
  if (!RedoMoeglich()) {
    knoepfe();
    return false;
  }
  if (!zurueckholen(UndoIndex + 1)) {
    common::LogSchreiben("Error while REDO: no plan table is open");
    return false;
  }
  ++UndoIndex;
  knoepfe();
  return true;
}

}  // namespace kavro::planner::weekplan
