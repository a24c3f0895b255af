/*
 * Flattens the marked rows of a grid into item entries and hands them to a later paste. The
 * entries go into the catalogue's own list and, in another record form, into the program-wide
 * clipboard; a cut also fills one of two lists, chosen by the source grid. Whether that list still
 * holds entries is what makes a paste a move. The pastes themselves only work out the target from
 * the clicked row and pass the work on.
 */
#include "planner/catalogue/KatalogZwischenablage.h"

#include "common/Records.h"
#include "exchange/ZwischenablageGlobal.h"
#include "planner/catalogue/KatalogOrdner.h"

namespace kavro::planner::catalogue {

using common::TTabObjekt;

KatalogZwischenablage::KatalogZwischenablage(Katalog& katalog, KatalogOrdner& ordner)
    : katalog_(katalog), ordner_(ordner) {
  // InVerzeichnisEinfuegen does not empty the cut list itself; this callback does. It holds this,
  // so the object must outlive every call of it.
  ordner_.AusschnittEingefuegt = [this] { ZwischenablageAusVerzeichnis.clear(); };
}

bool KatalogZwischenablage::Leer() const { return katalog_.Zwischenablage.empty(); }

void KatalogZwischenablage::DateienInZwischenablage(bool verschieben, GridArt quelle) {
  auto& global = exchange::ZwischenablageGlobal();
  katalog_.Zwischenablage.clear();
  ZwischenablageAusBlock.clear();
  ZwischenablageAusVerzeichnis.clear();
  global.clear();

  const bool ausBlock = quelle == GridArt::Block;
  const KatalogGrid& g = ausBlock ? katalog_.grdBlock : katalog_.grdGrafik;
  bool sammeln = false;
  bool begonnen = false;
  bool mitItem = false;  // the selection began with an item row
  for (int r = 1; r < g.RowCount(); ++r) {
    const TTabObjekt* o = g.Objekt(r);
    if (!o) continue;
    if (o->Markiert) {
      // A marked heading in row 3 collects the unmarked items in rows 4 to 6 and stops at the next
      // unmarked heading. If the first marked row is an item, each unmarked row stops collecting.
      if (!begonnen) mitItem = !o->block;
      begonnen = true;
      sammeln = true;
    } else if (mitItem || o->block) {
      sammeln = false;
    }
    if (!sammeln || o->block) continue;
    InBlockEintrag e;
    e.DatenID = o->DatenID;
    e.Zeit = o->Zeit;
    e.BildNr = std::to_string(o->BildNr);
    e.Name = o->Name;
    e.QuellDatenBlockID = ausBlock ? o->id : 0;
    e.QuellID = o->blockid;
    e.Grafik = o->Grafik;
    e.Logo = ausBlock ? o->Logo : 0;
    katalog_.Zwischenablage.push_back(e);
    if (verschieben) (ausBlock ? ZwischenablageAusBlock : ZwischenablageAusVerzeichnis).push_back(e);
    common::DatenArray a;
    a.Nr = e.DatenID;
    a.BildNr = o->BildNr;
    a.Name = e.Name;
    a.Zeit = e.Zeit;
    a.DatenBlockID = e.QuellDatenBlockID;
    a.BlockID = e.QuellID;
    a.Grafik = e.Grafik;
    global.push_back(std::move(a));
  }
}

void KatalogZwischenablage::InBlockEinfuegen(int zeile) {
  const TTabObjekt* o = katalog_.grdBlock.Objekt(zeile);
  if (!o || Leer()) return;
  const std::int32_t ziel = o->blockid;
  const std::int32_t nach = o->block ? 0 : o->id;
  const bool verschieben = !ZwischenablageAusBlock.empty();
  katalog_.InBlockSpeichern(ziel, nach, katalog_.grdBlock, false, verschieben, true);
  // Only the cut list is emptied. The catalogue's list stays filled, so the next paste finds
  // verschieben false.
  ZwischenablageAusBlock.clear();
}

void KatalogZwischenablage::InVerzeichnisEinfuegen(int zeile) {
  const TTabObjekt* o = katalog_.grdGrafik.Objekt(zeile);
  if (!o || Leer()) return;
  ordner_.InVerzeichnisSpeichern(o->blockid, !ZwischenablageAusVerzeichnis.empty(), true, false);
}

void KatalogZwischenablage::NachZiehenSpeichern(int zeile, bool verschieben, std::int32_t quellBlock) {
  const TTabObjekt* o = katalog_.grdBlock.Objekt(zeile);
  if (!o) return;
  const std::int32_t ziel = o->blockid;
  const std::int32_t nach = o->block ? 0 : o->id;
  katalog_.InBlockSpeichern(ziel, nach, katalog_.grdBlock, false, verschieben, false);
  if (verschieben) {
    katalog_.AnzahlImGridAktualisieren(katalog_.grdBlock, ziel);
    // Within one block a single recount is enough.
    if (quellBlock != ziel) katalog_.AnzahlImGridAktualisieren(katalog_.grdBlock, quellBlock);
  }
}

}  // namespace kavro::planner::catalogue
