// Items into a block: copying or moving them from the grids or the catalogue
// clipboard to a row of a block, and keeping every block's rows numbered
// 1, 2, 3 ... without gaps.
#include <algorithm>
#include <cctype>
#include <set>

#include "common/DatenArraySortierung.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/ClipName.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "platform/TextCodec.h"

namespace kavro::planner::catalogue {

using platform::foldCaseUtf8;

using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

// The step number tells which pass of InBlockSpeichern wrote a row: 1 for rows that keep their
// place, 2 for new rows, 3 for rows behind the insertion point. Grund(2, 7, 120, 4) gives
// "InBlockSpeichern(2)->BlockID:7 DatenID:120 iZeile:4".
std::string Grund(int schritt, std::int32_t block, std::int32_t daten, std::int32_t zeile) {
  return "InBlockSpeichern(" + std::to_string(schritt) + ")->BlockID:" + std::to_string(block) +
         " DatenID:" + std::to_string(daten) + " iZeile:" + std::to_string(zeile);
}

// Rows of a block in their order.
std::vector<std::unique_ptr<common::cDatenBlock>> ZeilenDesBlocks(std::int32_t block) {
  common::cDatenBlock zeilen;
  zeilen.SetSortierung("Zeile", false);
  zeilen.AlleLadenBlockID(block);
  auto liste = std::move(zeilen.DatenBlockAlle);
  // The numbering passes count through this list, so it has to be in the order of Zeile; rows that
  // share a number keep the order in which they were loaded.
  std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) { return a->Zeile < b->Zeile; });
  return liste;
}

// The items of a marked heading row, with the times and logos their
// source gives them.
void KopfEinsammeln(const TTabObjekt& kopf, bool blockGrid, std::vector<InBlockEintrag>& liste) {
  const std::int32_t id = kopf.blockid;
  if (blockGrid) {
    // A block row brings its own time and logo instead of the item's, and its DatenBlockID as the
    // source row, which lets a move delete it later. Rows whose item has no record are left out.
    for (const auto& z : ZeilenDesBlocks(id)) {
      common::cDaten d;
      if (!d.LadenDatenID(z->DatenID)) continue;
      if (id == -1 && d.BildNr == "0") continue;
      liste.push_back({z->DatenID, d.BildNr, d.Name, z->DatenBlockID, id, d.Grafik, z->ZeitBlock, z->LogoNr});
    }
  } else if (id != VerzGeraetespeicher) {
    common::cDatenVerzeichnis links;
    links.VerzeichnisID = id;
    links.GetDatenVerzeichnis();
    for (const auto& l : links.Verknuepfungen) {
      common::cDaten d;
      if (!d.LadenDatenID(l->DatenID)) continue;
      if (id == VerzModule && d.BildNr == "0") continue;
      // Source row 0 marks an entry that comes from no block: InBlockSpeichern then has no old row
      // to delete, even on a move.
      liste.push_back({d.DatenID, d.BildNr, d.Name, 0, id, d.Grafik, d.Zeit, 0});
    }
  } else {
    for (const common::DatenArray& e : common::Zustand().Geraetespeicher) {
      if (e.BildNr >= 8000) continue;
      // The time falls back to Frames when Zeit is 0. If the catalogue has a record of the item,
      // its name and time replace both values below.
      InBlockEintrag neu{e.BildNr, std::to_string(e.BildNr), exchange::ClipName(e.Name), 0, VerzGeraetespeicher,
                         e.Grafik, e.Zeit != 0 ? e.Zeit : e.Frames, 0};
      common::cDaten d;
      if (d.LadenDatenID(e.BildNr)) {
        neu.Name = d.Name;
        neu.Zeit = d.Zeit;
      }
      liste.push_back(std::move(neu));
    }
  }
}

}  // namespace

// An item that already has a record is left untouched. Otherwise one is built from the entry, with
// the text of DatenID as BildNr, so that the block row or folder link just stored has an item to
// refer to.
void InhaltSatzSicherstellen(const InBlockEintrag& e) {
  common::cDaten inhalt;
  if (inhalt.LadenDatenID(e.DatenID)) return;
  common::cDaten d;
  d.Neu = true;
  d.DatenID = e.DatenID;
  d.BildNr = std::to_string(e.DatenID);
  d.Name = exchange::ClipName(e.Name);  // from the device memory list when the catalogue lacks it
  d.Grafik = e.Grafik;
  d.Video = !e.Grafik;
  d.Zeit = e.Zeit;
  d.Speichern();
}

void Katalog::DatenBlockAktualisieren(std::int32_t iBlock, std::int32_t iStart) {
  // Counting starts at iStart itself, the number of a row that has gone: with iStart 3 and rows 1,
  // 2, 4, 5, rows 4 and 5 become 3 and 4. With 0 it starts at 1. Rows numbered iStart or lower are
  // passed over.
  std::int32_t n = iStart == 0 ? 1 : iStart;
  for (const auto& z : ZeilenDesBlocks(iBlock)) {
    if (z->Zeile <= iStart) continue;
    // Rows that already have the right number are not written again.
    if (z->Zeile != n) {
      z->Zeile = n;
      z->BlockName = "DatenBlockAktualisieren-> iBlock=" + std::to_string(iBlock) + " iZeile=" + std::to_string(n);
      z->DatenDesBlocksSpeichern();
    }
    ++n;
  }
}

void Katalog::InBlockSpeichern(std::int32_t ziel, std::int32_t nach, KatalogGrid& quelle, bool ganzeKoepfe,
                               bool verschieben, bool ausZwischenablage) {
  // 1. The target's rows; an older data set's single autostart block is -1.
  auto vorhanden = ZeilenDesBlocks(ziel);
  {
    common::cBlock b;
    if (b.LadenBlockID(ziel) && foldCaseUtf8(b.Name) == foldCaseUtf8(GetTextSprache(890))) ziel = -1;
  }

  // 2. Rows up to "nach" keep their place; the others follow the new ones.
  std::int32_t n = 1;
  std::vector<std::int32_t> folgende;
  // "nach" is a DatenBlockID, not a row number; 0 puts the new rows first. With rows a, b, c and
  // nach = b, a and b become 1 and 2, c waits in "folgende" and the new rows start at 3. If no row
  // has that ID, all rows keep their place and the new ones go to the end.
  bool hinterEinfuege = nach == 0;
  for (const auto& z : vorhanden) {
    if (hinterEinfuege) {
      folgende.push_back(z->DatenBlockID);
      continue;
    }
    z->Zeile = n;
    z->BlockName = Grund(1, ziel, z->DatenID, n);
    z->DatenDesBlocksSpeichern();
    ++n;
    if (z->DatenBlockID == nach) hinterEinfuege = true;
  }

  // 3. What goes in.
  const bool blockQuelle = istBlockGrid(quelle);
  std::vector<InBlockEintrag> liste;
  if (ausZwischenablage) {
    // Taken by value, so that clearing the logo leaves the clipboard's own entry as it was for the
    // next paste.
    for (InBlockEintrag e : Zwischenablage) {
      e.Logo = 0;
      liste.push_back(std::move(e));
    }
  } else if (ganzeKoepfe) {
    for (int r = 1; r < quelle.RowCount(); ++r) {
      const TTabObjekt* o = quelle.Objekt(r);
      if (o && o->block && o->Markiert) KopfEinsammeln(*o, blockQuelle, liste);
    }
  } else {
    for (int r = 1; r < quelle.RowCount(); ++r) {
      const TTabObjekt* o = quelle.Objekt(r);
      if (!o || !o->Markiert) continue;
      if (o->block) {
        // Marked headings go in whole, by a store of their own.
        InBlockSpeichern(ziel, 0, quelle, true, verschieben, false);
        // The nested call collects all marked headings by itself, so the loop must stop here;
        // going on would store them again at the next marked heading.
        break;
      }
      if (!o->Sichtbar) continue;
      InBlockEintrag e;
      e.DatenID = o->DatenID;
      // Banners taken from the file grid get the device's GrafikStandzeit; a row from the block
      // grid keeps the time it has there.
      e.Zeit = !blockQuelle && o->blockid == VerzBanner ? common::Zustand().oKavro.GrafikStandzeit : o->Zeit;
      e.BildNr = std::to_string(o->BildNr);
      e.Name = o->Name;
      e.QuellDatenBlockID = blockQuelle ? o->id : 0;
      e.QuellID = o->blockid;
      e.Grafik = o->Grafik;
      e.Logo = blockQuelle ? o->Logo : 0;
      liste.push_back(std::move(e));
    }
  }
  // 4.
  if (liste.empty()) return;

  // 5. The target's heading and whether its rows are built.
  const int kopf = kopfzeile(grdBlock, ziel);
  const TTabObjekt* kopfObjekt = kopf != 0 ? grdBlock.Objekt(kopf) : nullptr;
  const bool zeilenGeladen = kopfObjekt && kopfObjekt->ZeilenGeladen;
  const RZustand* zustand = zustandSuchen(Blockzustand, ziel);
  const bool offen = zustand && zustand->Minus;

  // 6. Many items: the block grid stays hidden meanwhile.
  const bool viele = liste.size() > 99;
  if (viele) grdBlock.Visible = false;

  // 7. Whole folders come in the file grid's order.
  if (ganzeKoepfe && !blockQuelle && !ausZwischenablage) {
    if (const TSortieren* s = quelle.AktiveSortierung()) {
      common::PDatenArray sortiert;
      const bool marke = s->Feld == "V" || s->Feld == "B" || s->Feld == "P";
      for (std::size_t i = 0; i < liste.size(); ++i) {
        common::DatenArray a;
        // Nr carries the index in "liste" through the sort, since DatenArray does not hold the
        // source fields. For C, A, B sorted by name it comes back as 1, 2, 0, and the entries are
        // picked in that order.
        a.Nr = static_cast<std::int32_t>(i);
        a.Name = liste[i].Name;
        a.BildNr = NummerAusText(liste[i].BildNr);
        a.Zeit = liste[i].Zeit;
        // The usage marks are looked up per item, so this is done only when the sort needs them.
        if (marke) {
          const Verwendung m = VerwendungErmitteln(liste[i].DatenID, liste[i].QuellID);
          a.V = m.V;
          a.B = m.B;
          a.P = m.P;
        }
        sortiert.push_back(std::move(a));
      }
      common::DatenArraySortieren(sortiert, s->Feld, s->Absteigend);
      std::vector<InBlockEintrag> neu;
      for (const common::DatenArray& a : sortiert) neu.push_back(liste[static_cast<std::size_t>(a.Nr)]);
      liste = std::move(neu);
    }
  }

  // 8. The new rows.
  bool andereGeaendert = false;
  std::set<std::int32_t> quellZeilen;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    const InBlockEintrag& e = liste[i];
    const bool ausBlock = e.QuellDatenBlockID != 0;
    if (verschieben && ausBlock) {
      quellZeilen.insert(e.QuellDatenBlockID);
      if (e.QuellID != ziel) andereGeaendert = true;
    } else if (ausBlock) {
      quellZeilen.insert(e.QuellDatenBlockID);
    }
    common::cDatenBlock neu;
    neu.Neu = true;
    neu.DatenID = e.DatenID;
    neu.BlockID = ziel;
    neu.Zeile = n;
    neu.ZeileFlag = e.Grafik;
    neu.ZeitBlock = e.Zeit;
    neu.LogoNr = static_cast<std::uint8_t>(e.Logo);
    neu.BlockName = Grund(2, ziel, e.DatenID, n);
    const bool gespeichert = neu.DatenDesBlocksSpeichern() != 0;
    const std::int32_t neueID = neu.DatenBlockID;

    InhaltSatzSicherstellen(e);

    if (verschieben && ausBlock) {
      common::cDatenBlock alt;
      alt.DatenBlockID = e.QuellDatenBlockID;
      alt.DatenDesBlocksLoeschen();
      // The old row leaves the grid before the new row's position is looked up below; a row
      // deleted above that position afterwards would shift it.
      if (const int r = DatenBlockZeileSuchen(e.QuellDatenBlockID); r != 0) grdBlock.ZeileLoeschen(r);
      if (!viele) VerwendungAnzeigen(e.DatenID, 0, GridWahl::Block);
    }

    if (gespeichert && zeilenGeladen) {
      int basis = nach != 0 ? DatenBlockZeileSuchen(nach) : 0;
      if (basis == 0) basis = kopfzeile(grdBlock, ziel);
      // The i rows inserted before this one already stand behind the base row: with "nach" in grid
      // row 5 the first new row goes to 6 and the second to 7. Without a base row the heading
      // serves, which puts them directly below it.
      const int zeile = basis + static_cast<int>(i) + 1;
      grdBlock.ZeileEinfuegen(zeile);
      DateiInBlock(neueID, zeile, offen, e.Logo);
    }
    ++n;
    // With more than 99 items the marks are not updated one by one; step 10 reads them all again
    // in one pass if the file catalogue is shown.
    if (!viele) VerwendungAnzeigen(e.DatenID, 0, GridWahl::Datei);
  }

  // 9. Blocks the rows were moved out of show a new duration in the plan.
  std::vector<std::int32_t> quellBloecke;
  if (verschieben) {
    // Only neighbouring repeats are dropped: sources 4, 4, 6, 4 give 4, 6, 4. The loops over this
    // list therefore keep a set of the blocks they have already handled.
    for (const InBlockEintrag& e : liste)
      if (e.QuellDatenBlockID != 0 && (quellBloecke.empty() || quellBloecke.back() != e.QuellID))
        quellBloecke.push_back(e.QuellID);
  }
  if (andereGeaendert) {
    std::set<std::int32_t> gesehen;
    for (const std::int32_t b : quellBloecke)
      if (b != ziel && gesehen.insert(b).second) PlanDatenBlockID(0, b);
  }
  // Only a move inside the one block keeps its duration.
  bool nurUmsortiert = verschieben;
  // Moving two rows of block 5 within block 5 leaves its total time alone; a single entry from a
  // folder or from another block is enough to have the duration worked out again.
  for (const InBlockEintrag& e : liste)
    if (e.QuellDatenBlockID == 0 || e.QuellID != ziel) nurUmsortiert = false;
  const bool dauerGeaendert = !nurUmsortiert;

  // 10.
  if (viele) {
    grdBlock.Visible = true;
    if (dateiKatalogAngezeigt()) AlleVerwendungenAnzeigen();
  }

  // 11. The rows behind the insertion point follow the new ones.
  for (const std::int32_t id : folgende) {
    if (quellZeilen.count(id) != 0) continue;
    common::cDatenBlock z;
    if (!z.LadenDatenBlockID(id)) continue;
    z.Zeile = n;
    z.BlockName = Grund(3, ziel, z.DatenID, n);
    // The number advances only after a successful save, so a row that could not be stored leaves
    // no gap behind it.
    if (z.DatenDesBlocksSpeichern() != 0) ++n;
  }

  // 12. No gaps, whatever was left over.
  DatenBlockAktualisieren(ziel, 0);
  AnzahlImGridAktualisieren(grdBlock, ziel);

  // 13.
  if (dauerGeaendert) BlockDauerAktualisieren(ziel);

  // 14. The blocks the rows left: their rows close up, their headings and
  // durations follow.
  if (verschieben && !quellBloecke.empty()) {
    std::set<std::int32_t> gesehen;
    for (const std::int32_t b : quellBloecke) {
      if (b == ziel || !gesehen.insert(b).second) continue;
      DatenBlockAktualisieren(b, 0);
      AnzahlImGridAktualisieren(grdBlock, b);
    }
    if (quellBloecke.back() != ziel) {
      BlockDauerAktualisieren(quellBloecke.back());
      BlockImPlanAktualisieren(quellBloecke.back(), false);
    }
  }

  // 15.
  if (dauerGeaendert)
    exchange::Rufen(Hauptfenster().BlockArrayZeichnen, "HauptfensterDienste.BlockArrayZeichnen");

  // 16.
  exchange::Plan().bDatenGeaendert = true;
  BlockImPlanAktualisieren(ziel, false);
}

}  // namespace kavro::planner::catalogue
