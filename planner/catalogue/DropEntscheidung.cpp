/*
 * Decides what a drag over a grid row would do, as a chain of cases that ends in an accepted
 * result or in a default one, which means refused. dropDecision resolves the row, settles FTP
 * files first, then routes by target grid to AufDateiGrid or, if there is a week plan, to
 * AufBlockGrid, which hands dragged logos on to LogoAufBlockGrid. Accepted results start from
 * Annehmen, and the branches then add target, position and flags. The grid is only read, so the
 * decision can be asked repeatedly during a drag.
 */
#include "planner/catalogue/DropEntscheidung.h"

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "planner/catalogue/Katalog.h"

namespace kavro::planner::catalogue {

using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

std::string InAnfuehrung(const std::string& s) { return "\"" + s + "\""; }

// The name of the heading a row belongs to (the row itself when it is one).
std::string KopfName(const KatalogGrid& g, int zeile) {
  // Walks upwards past items and rows without an object; row 0 is the title row and is not looked
  // at. Without a heading above, the name is empty.
  for (int r = zeile; r >= 1; --r) {
    const TTabObjekt* o = g.Objekt(r);
    if (o && o->block) return o->Name;
  }
  return {};
}

// Builds a fresh result, so assigning it to an existing one wipes flags set before. Callers
// therefore set Ziel, Nach and BlockMoveVerbergen afterwards.
DropErgebnis Annehmen(DropAktion aktion, std::string status) {
  DropErgebnis e;
  e.Akzeptiert = true;
  e.Aktion = aktion;
  e.Status = std::move(status);
  return e;
}

DropErgebnis AufDateiGrid(const ZiehQuelle& q, const KatalogGrid& g, int zeile, bool keineZeile,
                          const TTabObjekt* o, const DropLage& l) {
  const bool planFrei = l.SendeplanBearbeiten && l.SendeplanVerfuegbar;
  if (q.Art == ZiehQuellArt::BlockGrid) {
    DropErgebnis e;
    if (keineZeile) {
      if (q.Kopf && planFrei) e = Annehmen(DropAktion::BlockAlsVerzeichnis, GetTextSprache(1210));
    } else if (o && o->blockid > 0 && planFrei) {
      e = Annehmen(DropAktion::BlockInVerzeichnis, GetTextSprache(q.Kopf ? 1212 : 1211));
      e.Ziel = o->blockid;
    }
    // Set last because Annehmen replaces e, and set for refused drops too.
    e.BlockMoveVerbergen = true;
    return e;
  }
  // File grid onto the file grid; a dragged logo goes nowhere here.
  if (q.QuellID == VerzLogo) return {};
  if (keineZeile) return Annehmen(DropAktion::NeuesVerzeichnis, GetTextSprache(1844));
  if (!o) return Annehmen(DropAktion::NeuesVerzeichnis, GetTextSprache(1845));
  // Refuses folders with an id of 0 or less as well as the folder the drag came from.
  if (o->blockid <= 0 || o->blockid == q.QuellID) return {};
  DropErgebnis e;
  if (o->block) {
    e = Annehmen(DropAktion::InVerzeichnis, GetTextSprache(498) + " " + InAnfuehrung(o->Name));
    e.ZielKopf = true;
  } else if (o->Sichtbar && !o->Markiert) {
    // The pointer is on an item, but the files go into its folder, so the status names the heading
    // above.
    e = Annehmen(DropAktion::InVerzeichnis, GetTextSprache(499) + " " + InAnfuehrung(KopfName(g, zeile)));
  } else {
    return {};
  }
  e.Ziel = o->blockid;
  return e;
}

DropErgebnis LogoAufBlockGrid(const ZiehQuelle& q, const TTabObjekt* o, const DropLage& l) {
  if (!o || !(o->block || o->Sichtbar)) return {};
  // File number 0 skips the player checks; any other logo needs a player with a logo, without a
  // banner, and suitable firmware.
  const bool erlaubt = q.BildNr == 0 || (l.PlayerLogo && !l.PlayerBanner && l.LogoFirmware);
  if (!erlaubt) return {};
  DropErgebnis e = Annehmen(DropAktion::LogoSetzen, q.Name + GetTextSprache(2368));
  e.Ziel = o->blockid;
  e.ZielKopf = o->block;
  e.ZielMarkiert = !o->block && o->Markiert;
  // The logo goes to one item by its id; 0 stands for the heading.
  e.Nach = o->block ? 0 : o->id;
  return e;
}

DropErgebnis AufBlockGrid(const ZiehQuelle& q, bool keineZeile, const TTabObjekt* o, const DropLage& l) {
  if (q.Art == ZiehQuellArt::DateiGrid) {
    if (l.TitelKlick || !l.MausGedrueckt) return {};
    if (q.QuellID == VerzLogo) return keineZeile ? DropErgebnis{} : LogoAufBlockGrid(q, o, l);
    if (keineZeile) return Annehmen(DropAktion::NeuerBlockAusDateien, GetTextSprache(q.Kopf ? 1213 : 2207));
    if (!o) return {};
    DropErgebnis e;
    if (o->block) {
      // Only the closing quote is added, so the opening one has to come from the language text,
      // unlike the file grid's texts, which use InAnfuehrung.
      e = Annehmen(DropAktion::InBlock, GetTextSprache(500) + o->Name + "\"");
      e.ZielKopf = true;
    } else if (o->Sichtbar) {
      e = Annehmen(DropAktion::InBlock, GetTextSprache(501) + o->Name + "\"");
      e.Nach = o->id;
    } else {
      return {};
    }
    e.Ziel = o->blockid;
    return e;
  }

  // Block grid onto the block grid.
  DropErgebnis e;
  e.BlockMoveVerbergen = true;
  // A block drag reports its end through DragBeenden, whereas a file drag in the same situation is
  // merely refused.
  if (l.TitelKlick || !l.MausGedrueckt) {
    e.DragBeenden = true;
    return e;
  }
  if (keineZeile) {
    // Only a heading can be copied into empty space; a single item dropped there is refused.
    if (q.Kopf && q.StartZeile >= 1) {
      e = Annehmen(DropAktion::NeuerBlockKopie, GetTextSprache(1846));
      e.BlockMoveVerbergen = true;
    }
  } else if (o && o->block) {
    if (q.Kopf && o->blockid == q.QuellID) return e;
    // An item dropped within its own block is moved, anything else copied: from block 4 onto
    // heading 4 gives text 506 and Verschieben, onto heading 7 text 1729 and a copy.
    const bool gleich = o->blockid == q.QuellID && !q.Kopf;
    e = Annehmen(DropAktion::InBlock, GetTextSprache(gleich ? 506 : 1729) + o->Name + "\"");
    e.Ziel = o->blockid;
    e.ZielKopf = true;
    e.Verschieben = gleich;
    e.BlockMoveVerbergen = true;
  } else if (o) {
    // Not onto a marked row, nor onto the row the drag started on.
    if (o->Markiert || (!q.Kopf && o->id == q.DatenBlockID)) return e;
    // A heading never counts as the same block, so a block dropped on one of its own unmarked
    // items is accepted as a copy.
    const bool gleich = o->blockid == q.QuellID && !q.Kopf;
    e = Annehmen(DropAktion::InBlock, GetTextSprache(gleich ? 507 : 1730) + o->Name + "\"");
    e.Ziel = o->blockid;
    e.Nach = o->id;
    e.Verschieben = gleich;
    e.BlockMoveVerbergen = true;
  } else {
    return e;
  }
  // Only the action is swapped; target, position and Verschieben stay filled in for the menu's
  // choice.
  if (e.Akzeptiert && q.RechteTaste) e.Aktion = DropAktion::KopierenVerschiebenMenue;
  return e;
}

}  // namespace

DropErgebnis dropDecision(const ZiehQuelle& q, ZielGridArt ziel, const KatalogGrid& g, int zeile,
                          const DropLage& l) {
  const bool keineZeile = zeile < 1 || zeile >= g.RowCount();
  // Null also for a row in range that has no object, which is why the helpers test o separately
  // from keineZeile.
  const TTabObjekt* o = keineZeile ? nullptr : g.Objekt(zeile);

  if (q.Art == ZiehQuellArt::FtpDatei) {
    // The FTP panel queues the file itself; this says where to.
    if (!FtpDropErlaubt(ziel == ZielGridArt::BlockGrid, l.HatWochenplan)) return {};
    DropErgebnis e = Annehmen(DropAktion::FtpDatei, {});
    e.ZielBlockGrid = ziel == ZielGridArt::BlockGrid;
    if (ziel == ZielGridArt::DateiGrid) {
      // Without a row object the file goes to VerzModule here, while on the block grid the target
      // stays 0.
      e.Ziel = o ? o->blockid : VerzModule;
      e.ZielBildNr = o ? o->BildNr : 0;
    } else {
      e.Ziel = o ? o->blockid : 0;
    }
    return e;
  }
  if (ziel == ZielGridArt::DateiGrid) return AufDateiGrid(q, g, zeile, keineZeile, o, l);
  // Checked after the file grid branch, so drops there work without a week plan.
  if (!l.HatWochenplan) {
    DropErgebnis e;
    e.BlockMoveVerbergen = q.Art == ZiehQuellArt::BlockGrid;
    return e;
  }
  return AufBlockGrid(q, keineZeile, o, l);
}

}  // namespace kavro::planner::catalogue
