/*
 * Connects the parts that edit the week plan (selection, insertion, undo) with the model, the
 * tables and the main window. The functions returning sources build callbacks that look up shared
 * state when called, not when wired. PlanBearbeitungVerdrahten goes the other way and lets the
 * main window's hooks reach into the editing object. Many of these callbacks hold references to
 * the model or to the PlanBearbeitung, so both must outlive them.
 */
#include "planner/weekplan/PlanBearbeitung.h"

#include <algorithm>

#include "common/Records.h"
#include "common/TabellenZugriff.h"
#include "common/Zeitfunktionen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/weekplan/WochenplanTabellen.h"

namespace kavro::planner::weekplan {

// Insertion starts with empty sources because its real ones refer to the whole object; they and
// the undo sources capture *this, so a PlanBearbeitung must stay at its address.
PlanBearbeitung::PlanBearbeitung(Wochenplan& modell)
    : Modell(modell), Selektion(modell, SelektionsQuellen(modell)), Einfuegen(Selektion, {}) {
  Einfuegen.QuellenSetzen(EinfuegeQuellen(*this));
  Undo.QuellenSetzen(UndoQuellen(*this));
}

PlanSelektionQuellen SelektionsQuellen(Wochenplan& modell) {
  PlanSelektionQuellen q;
  q.Status = [](int panel, const std::string& text) {
    exchange::Rufen(Hauptfenster().StatusText, "HauptfensterDienste.StatusText", panel, text);
  };
  // The running block's number goes through EintragZumScript to find the entry, while the manual
  // block's number is used directly, with negative values turned into 0.
  q.LaufendeID = [&modell] { return modell.EintragZumScript(exchange::Plan().LaufenderBlock.ScriptNr); };
  q.ManuelleID = [] { return std::max(exchange::Plan().ManuellerBlock.ScriptNr, 0); };
  q.HeuteTag = [] { return common::WochentagHeute(); };
  return q;
}

EinfuegenQuellen EinfuegeQuellen(PlanBearbeitung& b) {
  EinfuegenQuellen q;
  q.SenderID = [] {
    const Wochenplanwahl wahl = exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl",
                                                Wochenplanwahl{});
    return std::max(wahl.Gewaehlt(), 0);
  };
  // The default block start of the chosen week plan's player (0..3 are
  // players 1..4).
  q.StartStandard = [sender = q.SenderID] {
    // Week plan 0 belongs to player 1, hence the + 1; without a player of that number the start is
    // 0. sender is captured as a copy, so the lambda does not depend on the local q.
    const std::int32_t nr = sender() + 1;
    for (const common::RPlayer& p : common::Zustand().Player)
      if (p.Nr == nr) return static_cast<std::int32_t>(p.BlockStart);
    return std::int32_t{0};
  };
  q.KatalogZeile = [](std::int32_t blockID) {
    exchange::Rufen(exchange::Dienste().BlockImPlanAktualisieren, "PlanDienste.BlockImPlanAktualisieren", blockID);
  };
  q.UndoAdd = [&b] { b.Undo.DataSetUndoAdd(); };
  q.ZugVerstecken = [] { exchange::Rufen(Fenster().VerschiebeBoxBeenden, "Fensterfabrik.VerschiebeBoxBeenden"); };
  q.Status = [](int panel, const std::string& text) {
    exchange::Rufen(Hauptfenster().StatusText, "HauptfensterDienste.StatusText", panel, text);
  };
  return q;
}

PlanUndoQuellen UndoQuellen(PlanBearbeitung& b) {
  PlanUndoQuellen q;
  q.Tabelle = [] { return common::zugriff::FormTabelle(common::Tabelle::Blockzeit); };
  q.PlanAngezeigt = [] { return Ansicht().SendeplanAngezeigt; };
  // The selection is lifted before the plan is loaded again, so that it does not carry over to the
  // restored rows; the catalogue follows last.
  q.Wiederhergestellt = [&b] {
    b.Selektion.SelektionAufheben();
    b.Modell.WochenplanLaden(false, 0);
    exchange::Rufen(Katalog().KatalogNachUndo, "KatalogDienste.KatalogNachUndo");
  };
  return q;
}

PlanBearbeitung& PlanBearbeitungModell() {
  static PlanBearbeitung b(WochenplanModell());
  return b;
}

void PlanBearbeitungVerdrahten(PlanBearbeitung& b) {
  HauptfensterDienste& h = Hauptfenster();
  h.BlockEinfuegenErlaubt = [&b](std::int32_t tag, std::int32_t zeit, std::string& grund) {
    return b.Einfuegen.Erlaubt(tag, zeit, grund);
  };
  h.BlockzeitAnlegen = [&b](const NeueBlockzeit& neu) { return BlockzeitAnlegen(neu, b.Modell); };
  h.DataSetUndoAdd = [&b] { b.Undo.DataSetUndoAdd(); };
  h.UndoZuruecksetzen = [&b] { b.Undo.UndoZuruecksetzen(); };
  h.UndoAnzahlSetzen = [&b](std::int32_t anzahl) { b.Undo.UndoAnzahl = anzahl; };
  h.SelektionEntfernen = [&b](std::int32_t id) { b.Selektion.SelektionEntfernen(id); };
  h.SelektionAufheben = [&b] { b.Selektion.SelektionAufheben(); };
  // raster and zeile are positions in the grids as they stand at the time of the call; a negative
  // or too large one, or an empty grid slot, is ignored and the selection stays as it was.
  h.BlockSelektieren = [&b](std::int32_t id, int raster, int zeile) {
    const AGrids& grids = b.Modell.Grids;
    if (raster < 0 || static_cast<std::size_t>(raster) >= grids.size() || !grids[static_cast<std::size_t>(raster)]) return;
    const std::shared_ptr<TagesGrid>& grid = grids[static_cast<std::size_t>(raster)];
    if (zeile < 0 || static_cast<std::size_t>(zeile) >= grid->Zeilen.size()) return;
    b.Selektion.BlockSelektieren(id, grid, false, true, grid->Zeilen[static_cast<std::size_t>(zeile)].Objekt);
  };
}

}  // namespace kavro::planner::weekplan
