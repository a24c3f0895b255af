/*
 * Turns keys and menu commands into calls of the PlanBefehle callbacks and changes no plan entry
 * itself. The key path works from the list of marked cells, the menu path from the grid name in
 * LetztesGrid. The shift and the block dialog receive no entry as argument, so AktuellesObjekt or
 * PopupObjekt is set before they are called.
 */
#include "planner/weekplan/PlanTasten.h"

#include <utility>

namespace kavro::planner::weekplan {

namespace {

// Calling an empty std::function throws, so the test is what makes each command optional.
template <typename F, typename... A>
void rufen(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

}  // namespace

bool Edit1KeyDown(PlanTaste taste, PlanSelektion& sel, const PlanBefehle& b) {
  Wochenplan& m = sel.Modell();
  bool genutzt = false;
  if (taste == PlanTaste::Entf && !m.SelektierteObjekte.empty()) {
    rufen(b.Loeschen);
    genutzt = true;
  } else if (taste == PlanTaste::Eingabe) {
    rufen(b.Bearbeiten);
    genutzt = true;
  }
  // The size is read after the callbacks above have run: if Loeschen emptied the list, the
  // function leaves here and front() is not reached.
  if (m.SelektierteObjekte.size() != 1) return genutzt;
  // The shift acts on the one marked entry, wherever the pointer is.
  const TabellenObjekt markiert = m.SelektierteObjekte.front();
  if (markiert != sel.AktuellesObjekt) {
    sel.AktuellesObjekt = markiert;
    rufen(b.PanBlockVerstecken);
  }
  if (taste == PlanTaste::Hoch) {
    rufen(b.Verschieben, false);
    genutzt = true;
  } else if (taste == PlanTaste::Runter) {
    rufen(b.Verschieben, true);
    genutzt = true;
  }
  return genutzt;
}

void MenueBefehlAusfuehren(MenueBefehl befehl, PlanSelektion& sel, const PlanBefehle& b) {
  const std::string grid = sel.LetztesGrid;
  const bool blockGrid = grid == kBlockGrid;
  const bool dateiGrid = grid == kDateiGrid;
  switch (befehl) {
    case MenueBefehl::Entfernen:
      if (blockGrid || dateiGrid) {
        rufen(b.KatalogEntfernen, grid);
      } else {
        rufen(b.Loeschen);
      }
      break;
    // With a day grid clicked last this command does nothing; only the two catalogue grids have a
    // deletion from the device.
    case MenueBefehl::Loeschen:
      if (blockGrid) {
        rufen(b.Sanduhr, true);
        rufen(b.BlockAusGeraetLoeschen);
        rufen(b.Sanduhr, false);
      } else if (dateiGrid) {
        rufen(b.VerzeichnisAusGeraetLoeschen);
      }
      break;
    case MenueBefehl::AllesMarkieren:
      // Marking everything is the catalogue grids' own; a day grid has no
      // such command.
      if (blockGrid || dateiGrid) rufen(b.AllesMarkieren, grid);
      break;
    case MenueBefehl::Eigenschaften:
      if (blockGrid) {
        rufen(b.KatalogEigenschaften);
      } else if (!dateiGrid) {
        sel.PopupObjekt = sel.AktuellesObjekt;
        rufen(b.Eigenschaften);
      }
      break;
  }
}

}  // namespace kavro::planner::weekplan
