/*
 * Fills the block dialog from the stored block and, when it was opened on a placement, from that
 * placement's record, writes edits back and moves on to a neighbouring block. The ids, day, time
 * and grid position kept in the object are the shared state: a browse step changes them, and the
 * next Anzeigen loads what they name. Uebernehmen loads the records afresh, compares them with the
 * input and, only after storing a difference, tells the plan state, the catalogue, the day grids
 * and the main window.
 */
#include "planner/catalogue/BlockEigenschaften.h"

#include <algorithm>

#include "common/Records.h"
#include "common/cBlock.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"
#include "planner/catalogue/BlockDialogPlan.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"

namespace kavro::planner::catalogue {

namespace {

// The block of iBlockID: a player's autostart block for 0 and below.
bool BlockLaden(common::cBlock& b, std::int32_t iBlockID) {
  // The sign is dropped for the search: -2 looks up the autostart block of player 2. Success is
  // judged by the BlockID found, since the search may leave b empty.
  if (iBlockID <= 0) {
    b.AutostartBlockSuchen(-iBlockID);
    // Stored again by its BlockID, never by the name it was found under.
    b.SetFilter({});
    return b.BlockID != 0;
  }
  return b.LadenBlockID(iBlockID);
}

std::int32_t StartTypVon(const common::cBlockZeiten& z) { return z.StartClipende ? 1 : z.StartBlockende ? 2 : 0; }

// Entry rows carry a blockid too, so a match counts only on a heading row. Row 0 holds the titles,
// which frees 0 to mean not found.
int KopfzeileVon(const KatalogGrid& g, std::int32_t blockID) {
  for (int r = 1; r < g.RowCount(); ++r)
    if (const common::TTabObjekt* o = g.Objekt(r); o && o->block && o->blockid == blockID) return r;
  return 0;
}

// The next heading row from row r in direction schritt; 0 when none.
int NachbarKopf(const KatalogGrid& g, int r, int schritt) {
  // With headings in rows 1, 4 and 9, a step of 1 from row 4 passes 5 to 8 and returns 9; from row
  // 9 it runs off the end and gives 0.
  for (int i = r + schritt; i >= 1 && i < g.RowCount(); i += schritt)
    if (const common::TTabObjekt* o = g.Objekt(i); o && o->block) return i;
  return 0;
}

}  // namespace

BlockAngaben BlockEigenschaften::Anzeigen() {
  BlockAngaben a;
  common::cBlock b;
  if (!BlockLaden(b, iBlockID)) return a;
  a.Name = b.Name;
  a.Titel = b.EPGTitel.empty() ? b.Name : b.EPGTitel;
  a.Untertitel = b.EPGUntertitel.empty() ? b.Name : b.EPGUntertitel;
  a.Beschreibung = b.EPGBeschreibung.empty() ? b.Name : b.EPGBeschreibung;
  a.Farbe = b.Farbe;
  a.Audiokanal = b.AudioGesetzt ? b.Audiokanal : 0;
  common::cBlock autostart;
  // A block opened by its own positive BlockID can still be an autostart block, so its player's
  // one is looked up and compared. b.Player counts from 0 and the search from 1: Player 0 asks for
  // 1.
  a.NameGesperrt = iBlockID <= 0 || autostart.AutostartBlockSuchen(b.Player + 1) == b.BlockID;
  if (mitPlatzierung()) {
    common::cBlockZeiten z;
    z.LadenID(iBlockZeitID);
    // A placement that can't be loaded leaves MitPlatzierung false and the block's own audio
    // channel in the answer.
    if (z.ID != 0) {
      a.MitPlatzierung = true;
      // With bNurName set, the day and time the caller or PlanBlaettern put here are kept instead
      // of the record's.
      if (!bNurName) {
        iTag = z.Tag;
        iZeit = z.Zeit;
      }
      a.StartTyp = StartTypVon(z);
      a.Wiederholen = z.Wiederholen == -1 && !bWiederholenGesperrt;
      a.Audiokanal = z.AudioGesetzt ? z.Audiokanal : 0;
    }
  }
  a.Tag = iTag;
  a.Zeit = iZeit;
  return a;
}

bool BlockEigenschaften::Uebernehmen(const BlockAngaben& e, Katalog* katalog) {
  // BlockLaden would take 0 for an autostart search, so 0 has to be turned away before it.
  if (iBlockID == 0) return false;
  common::cBlock b;
  if (!BlockLaden(b, iBlockID)) return false;  // a block that is gone is not made anew
  const bool platz = mitPlatzierung();
  common::cBlockZeiten z;
  std::int32_t alterStart = 0, alteWiederholung = 0, alterAudio = b.AudioGesetzt ? b.Audiokanal : 0;
  const std::int32_t neueWiederholung = e.Wiederholen && !bWiederholenGesperrt ? -1 : 0;
  if (platz) {
    z.LadenID(iBlockZeitID);
    alterStart = StartTypVon(z);
    alteWiederholung = z.Wiederholen;
    alterAudio = z.AudioGesetzt ? z.Audiokanal : 0;
  }
  // Without a placement the start type and repeat have nowhere to be stored, so they count as
  // unchanged and can't cause a write on their own.
  const bool startGleich = !platz || e.StartTyp == alterStart;
  // Only -1 means repeating; any other stored value equals an unchecked box.
  const bool wiederholungGleich = !platz || (neueWiederholung == -1) == (alteWiederholung == -1);
  if (e.Beschreibung == b.EPGBeschreibung && e.Titel == b.EPGTitel && e.Untertitel == b.EPGUntertitel &&
      e.Farbe == b.Farbe && e.Name == b.Name && e.Audiokanal == alterAudio && startGleich && wiederholungGleich)
    return false;

  b.Name = e.NameGesperrt ? b.Name : e.Name;
  // The texts are cut when stored, after the comparison above has used them whole: a title of 50
  // bytes keeps its first 40.
  b.EPGBeschreibung = e.Beschreibung.substr(0, EPGBeschreibungLaenge);
  b.EPGTitel = e.Titel.substr(0, EPGTitelLaenge);
  b.EPGUntertitel = e.Untertitel.substr(0, EPGUntertitelLaenge);
  b.Farbe = e.Farbe;
  // The audio channel belongs to the placement when there is one. The block's own channel then
  // stays as loaded, and the choice goes into z further down.
  if (!platz) {
    b.Audiokanal = e.Audiokanal;
    b.AudioGesetzt = e.Audiokanal != 0;
  }
  b.Speichern();
  exchange::PlanZustand& plan = exchange::Plan();
  plan.bDatenGeaendert = true;

  const HauptfensterDienste& h = Hauptfenster();
  if (platz && z.ID != 0) {
    // Must run before z is stored, while the record still holds the old repeat. The matching call
    // further down covers the new one, so a placement that stops repeating is reported here and
    // one that starts repeating is reported there.
    if (alteWiederholung == -1)
      exchange::Rufen(h.BlockzeitTageMerken, "HauptfensterDienste.BlockzeitTageMerken", 0, z.ID);
    z.Wiederholen = neueWiederholung;
    z.StartClipende = e.StartTyp == 1;
    z.StartBlockende = e.StartTyp == 2;
    z.Audiokanal = e.Audiokanal;
    z.AudioGesetzt = e.Audiokanal > 0;
    z.Speichern();
  }
  // A planned block's script must be made again; storing never clears it.
  if (PlanEintraege(b.BlockID) > 0) plan.bPlaySCRVeraltet = true;
  if (katalog) katalog->AnzahlImGridAktualisieren(katalog->grdBlock, b.BlockID);
  // The grids take the values from z after it was stored, so cells and table agree. No grid object
  // means nothing to update.
  if (platz && z.ID != 0) {
    if (TagesRaster* raster = exchange::Rufen(h.Tagesraster, "HauptfensterDienste.Tagesraster",
                                              static_cast<TagesRaster*>(nullptr)))
      PlatzierungInRastern(*raster, {z.ID, z.StartClipende, z.StartBlockende, z.Wiederholen, z.AudioGesetzt,
                                     z.Audiokanal});
  }
  exchange::Rufen(h.BlockAnzeigeAktualisieren, "HauptfensterDienste.BlockAnzeigeAktualisieren", b.BlockID);
  if (platz && z.ID != 0) {
    if (neueWiederholung == -1)
      exchange::Rufen(h.BlockzeitTageMerken, "HauptfensterDienste.BlockzeitTageMerken", 0, z.ID);
    if (!wiederholungGleich) {
      exchange::Rufen(h.BlockArrayAdd, "HauptfensterDienste.BlockArrayAdd", z.Tag, z.SenderID);
      exchange::Rufen(h.BlockArrayZeichnen, "HauptfensterDienste.BlockArrayZeichnen");
    }
    exchange::Rufen(h.DataSetUndoAdd, "HauptfensterDienste.DataSetUndoAdd");
  }
  exchange::Rufen(Transfer().BlockKombosFreigeben, "TransferDienste.BlockKombosFreigeben");
  return true;
}

BlockEigenschaften::Freigabe BlockEigenschaften::BlaetternFreigeben(const Katalog* katalog) const {
  const bool wochenplan =
      exchange::Rufen(Hauptfenster().SendeplanVerfuegbar, "HauptfensterDienste.SendeplanVerfuegbar", false);
  // The settings dialog comes first: both buttons stay off there, even on a placement or without a
  // week plan.
  if (bAusEinstellungen) return {};
  // Browsing from the plan goes on over empty cells, which show no placement.
  if (mitPlatzierung() || PanelSichtbar || !wochenplan || !katalog) return {true, true};
  const int kopf = KopfzeileVon(katalog->grdBlock, iBlockID);
  // A block with no heading in the grid has no neighbours to step to, so both directions are off.
  if (kopf == 0) return {};
  return {NachbarKopf(katalog->grdBlock, kopf, -1) != 0, NachbarKopf(katalog->grdBlock, kopf, 1) != 0};
}

bool BlockEigenschaften::KatalogBlaettern(Katalog& katalog, bool vor) {
  KatalogGrid& g = katalog.grdBlock;
  const int kopf = KopfzeileVon(g, iBlockID);
  if (kopf == 0) return false;
  const int ziel = NachbarKopf(g, kopf, vor ? 1 : -1);
  if (ziel == 0) return false;
  // Each row is set, not just the old and the new one, so a mark left anywhere else goes as well.
  for (int r = 1; r < g.RowCount(); ++r)
    if (common::TTabObjekt* o = g.Objekt(r)) o->Markiert = r == ziel;
  g.Row = ziel;
  g.Neuzeichnen();
  iBlockID = g.Objekt(ziel)->blockid;
  return true;
}

bool BlockEigenschaften::PlanBlaettern(TagesRaster& raster, std::int32_t heute, bool vor) {
  // Both checks come before the first change to the object or the selection, which is what lets
  // false mean that nothing moved.
  const auto halt = RingSchritt(raster, heute, {iTag, iGrid, iZeile}, vor);
  if (!halt) return false;
  const TagesZelle* c = raster.Zelle(halt->Grid, halt->Zeile);
  if (!c) return false;
  const HauptfensterDienste& h = Hauptfenster();
  exchange::Rufen(h.SelektionAufheben, "HauptfensterDienste.SelektionAufheben");
  iTag = halt->Tag;
  iGrid = halt->Grid;
  iZeile = halt->Zeile;
  bNurName = c->bNurName;
  // Fillers are the plan's empty cells: what plays there is the player's
  // autostart block, from where the row above ends.
  const bool leer = (c->BlockID == 0 && !raster.Inaktiv(halt->Grid, halt->Zeile)) || c->BlockID == -2;
  // A negative block id with placement id 0 makes mitPlatzierung false, so Anzeigen and
  // Uebernehmen then work on the autostart block alone. No cell is selected on this path; the old
  // selection is already lifted.
  if (leer) {
    iBlockID = AutoBlockFuerSender(c->SenderID);
    iBlockZeitID = 0;
    if (const TagesZelle* oben = raster.Zelle(halt->Grid, halt->Zeile - 1)) {
      iTag = oben->Tag;
      // A row above at 90000 lasting 1500 gives 91500. A negative duration adds nothing, so the
      // time stays at 90000.
      iZeit = oben->Zeit + std::max(oben->iDauer, 0);
    }
    return true;
  }
  iBlockID = c->BlockID;
  iBlockZeitID = c->ID;
  // The 0 survives the next Anzeigen, which skips the record's time while bNurName is set.
  iZeit = bNurName ? 0 : c->Zeit;
  exchange::Rufen(h.BlockSelektieren, "HauptfensterDienste.BlockSelektieren", c->ID, halt->Grid, halt->Zeile);
  return true;
}

}  // namespace kavro::planner::catalogue
