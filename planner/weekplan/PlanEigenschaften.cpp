/*
 * Carries out three commands on a placement: the properties dialog, the time-mark dialog and the
 * shift of a start by one minute. The dialogs work on an entry of the selection and get their day
 * and start through one shared helper, while the shift takes the current entry, loads its stored
 * record and saves it itself. A source function that is set goes before the general dialog
 * factory. After a change the affected days are redrawn through the week plan model.
 */
#include "planner/weekplan/PlanEigenschaften.h"

#include <tuple>

#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "planner/weekplan/PlanLoeschen.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kTextNichtVerschiebbar = 757;  // "Der Block kann nicht verschoben werden!"
constexpr int kTextVerschiebenLaeuft = 758;  // "Der Block oder ein zugehöriger Block wird aktuell ausgespielt."
constexpr int kTextVerschiebenNicht = 759;   // "Der Block kann nicht verschoben werden!"
constexpr int kTextZeitmarkeNicht = 762;     // "Die Zeitmarke dieses Blocks kann nicht geändert werden!"
constexpr int kTextZeitmarkeLaeuft = 763;    // "Dieser oder ein zugehöriger Block werden aktuell ausgespielt."
constexpr int kTextBeginn = 882;             // "Beginn:"
constexpr int kModalOk = 1;

const std::string kZeilenwechsel = "\r\n";

std::string T(int nr) { return texts::GetTextSprache(nr); }

// In a grid cell a main entry carries its own ID as HauptBlockID; the stored record may also hold
// 0 there, which is why BlockVorNach1Minute accepts both.
bool Hauptzeile(const TTabellenObject& o) { return o.HauptBlockID == o.ID; }

}  // namespace

PlanEigenschaften::PlanEigenschaften(PlanSelektion& selektion, EigenschaftenQuellen q)
    : sel_(selektion), q_(std::move(q)) {}

std::int32_t PlanEigenschaften::heute() const { return q_.HeuteTag ? q_.HeuteTag() : common::WochentagHeute(); }

std::pair<std::int32_t, std::int32_t> PlanEigenschaften::lage(const TTabellenObject& o) const {
  if (o.bHilfslinienObjekt) return {heute(), o.Zeit};
  if (o.bFortsetzung && Hauptzeile(o)) {
    // The stored record counts only if it was found and has a weekday; otherwise the cell's own
    // values are handed on. Example: a block that starts on day 2 and runs on into day 3 gives day
    // 2 and its real start from the cell on day 3 as well.
    common::cBlockZeiten e;
    e.LadenID(o.ID);
    if (e.ID == o.ID && e.Tag >= 1 && e.Tag <= 7) return {e.Tag, e.Zeit};
  }
  return {o.Tag, o.Zeit};
}

void PlanEigenschaften::popEigenschaftenClick() {
  const TabellenObjekt p = sel_.PopupObjekt;
  if (!p) return;
  Fensterfabrik::BlockDialogDaten d;
  d.iBlockID = p->BlockID;
  d.iBlockZeitID = p->ID;
  d.iZeile = p->iGridZeile;
  d.iGrid = p->iGrid;
  std::tie(d.iTag, d.iZeit) = lage(*p);
  d.bWiederholenGesperrt = p->bHilfslinienObjekt;
  d.Platzierung = true;
  d.EPG = false;
  if (q_.Audio) d.Audio = q_.Audio();
  if (q_.BlockDialog) {
    q_.BlockDialog(d);
  } else {
    exchange::Rufen(Fenster().BlockDialog, "Fensterfabrik.BlockDialog", d);
  }
}

int PlanEigenschaften::popZeitmarkeClick() {
  if (const TabellenObjekt a = sel_.AktuellesObjekt; a && BlockWirdAusgespielt(*a)) {
    texts::MsgBox(T(kTextZeitmarkeNicht) + kZeilenwechsel + T(kTextZeitmarkeLaeuft));
    return 0;
  }
  Wochenplan& m = sel_.Modell();
  Fensterfabrik::ZeitmarkeDaten d;
  const std::size_t markiert = m.SelektierteObjekte.size();
  if (markiert <= 1) {
    const TabellenObjekt p = sel_.PopupObjekt;
    if (!p) return 0;
    std::tie(d.iTag, d.iZeit) = lage(*p);
    d.iBlockZeitID = p->ID;
    d.iBlockID = p->BlockID;
    d.iDauer = p->iDauerOriginal;
  } else {
    for (const TabellenObjekt& o : m.SelektierteObjekte) {
      if (!o || !Hauptzeile(*o)) continue;
      std::tie(d.iTag, d.iZeit) = lage(*o);
      d.iBlockZeitID = o->ID;
      d.iBlockID = o->BlockID;
      d.iDauer = o->iDauer;
      sel_.PopupObjekt = o;
      break;
    }
  }
  // The dialog's entry becomes the current one too, so a later shift by BlockVorNach1Minute acts
  // on the same entry.
  sel_.AktuellesObjekt = sel_.PopupObjekt;
  // Catches several marked chained entries without a main entry among them, where the loop above
  // filled nothing.
  if (d.iBlockZeitID == 0) return 0;
  d.bMitUnterbloecken = markiert > 1;
  if (q_.StartStandard) d.iStartStandard = q_.StartStandard();
  if (q_.Audio) d.Audio = q_.Audio();
  const int ergebnis =
      q_.Zeitmarke ? q_.Zeitmarke(d) : exchange::Rufen(Fenster().Zeitmarke, "Fensterfabrik.Zeitmarke", 0, d);
  if (ergebnis == kModalOk) m.BlockArrayZeichnen();
  return ergebnis;
}

Verschiebung PlanEigenschaften::BlockVorNach1Minute(bool bolVor) {
  const TabellenObjekt o = sel_.AktuellesObjekt;
  if (!o || o->ID <= 0) return Verschiebung::Nichts;
  if (BlockWirdAusgespielt(*o)) {
    texts::MsgBox(T(kTextNichtVerschiebbar) + kZeilenwechsel + T(kTextVerschiebenLaeuft));
    return Verschiebung::Laeuft;
  }
  if (q_.DateienVerbergen) q_.DateienVerbergen();
  // The shift starts from the stored record, not from the cell, whose time need not be the entry's
  // own start when it runs in from the day before.
  common::cBlockZeiten e;
  e.LadenID(o->ID);
  // Only a main entry of a weekday has a start of its own: a chained entry
  // follows its main entry, the helper line and manual starts follow the
  // device.
  if (e.ID != o->ID || e.Tag < 1 || e.Tag > 7 || (e.HauptBlockID != 0 && e.HauptBlockID != e.ID) || e.Farbe < 0)
    return Verschiebung::Nichts;
  e.ZeitText.clear();
  // At 25 frames a second one minute is 60 * 25 = 1500 frames: a start at 90000 (01:00:00) becomes
  // 91500 or 88500.
  const std::int32_t z = e.Zeit + (bolVor ? 1500 : -1500);
  std::string grund;
  if (!BlockEinfuegenErlaubt(e.Tag, z, grund, e.SenderID)) {
    texts::MsgBox(T(kTextVerschiebenNicht) + kZeilenwechsel + grund);
    return Verschiebung::Abgelehnt;
  }
  // A start before midnight or from the next midnight on lies outside the day.
  if (z < 0 || z >= kFramesProTag) return Verschiebung::Nichts;
  Wochenplan& m = sel_.Modell();
  // The days are noted twice, here while the old start is still stored and again after saving.
  // Without this first call a day the entry no longer reaches would keep its old cell.
  m.BlockzeitTageMerken(e.ID);
  e.Zeit = z;
  e.Speichern();
  if (q_.Status) q_.Status(0, o->Name + " " + T(kTextBeginn) + " " + common::FramesInZeit(z, 25));
  if (q_.PanBlockVerstecken) q_.PanBlockVerstecken();
  m.BlockArrayAdd(e.Tag, e.SenderID);
  m.BlockzeitTageMerken(e.ID);
  m.BlockArrayZeichnen();
  // Taken after saving, so that the snapshot holds the shifted start.
  if (q_.UndoAdd) q_.UndoAdd();
  return Verschiebung::Verschoben;
}

}  // namespace kavro::planner::weekplan
