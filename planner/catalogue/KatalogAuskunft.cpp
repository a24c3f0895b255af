// What other rooms ask of the catalogue's rows and tables: the transfer
// window's folder and block choices and its number check, the file
// properties dialog stepping through a grid and writing back what it stored,
// and the settings' send-plan page switching channels, logos and banners.
#include <algorithm>

#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/catalogue/Katalog.h"

namespace kavro::planner::catalogue {

using common::TTabObjekt;

std::vector<exchange::KatalogVerzeichnis> Katalog::VerzeichnisListe() const {
  common::cVerzeichnis ordner;
  ordner.SetSortierung("Name", false);
  ordner.AlleLaden();
  std::vector<exchange::KatalogVerzeichnis> liste;
  for (const auto& v : ordner.Verzeichnisse) liste.push_back({v->VerzeichnisID, v->Name});
  return liste;
}

std::vector<exchange::KatalogBlock> Katalog::BlockListe() const {
  common::cBlock bloecke;
  bloecke.SetSortierung("Name", false);
  bloecke.AlleLaden();
  std::vector<exchange::KatalogBlock> liste;
  for (const auto& b : bloecke.Bloecke) liste.push_back({b->BlockID, b->Name, b->Player});
  return liste;
}

bool Katalog::DatenVorhanden(std::int32_t datenID) { return common::cDaten().LadenDatenID(datenID); }

// Row 0, rows past the end and rows without an object give a default result, so the caller need
// not check the row number first. The last value is the block row's ID, which DateiInBlock stores
// in id; for the graphics grid it stays 0.
exchange::KatalogZeile Katalog::ZeileLesen(bool blockGrid, int zeile) const {
  const KatalogGrid& g = blockGrid ? grdBlock : grdGrafik;
  if (zeile < 1 || zeile >= g.RowCount()) return {};
  const TTabObjekt* o = g.Objekt(zeile);
  if (!o) return {};
  return {true, o->block, o->DatenID, blockGrid ? o->id : 0};
}

// Acts on item rows only; block and folder headers are left alone. The stored content's name wins,
// and the name passed in is used only when the record cannot be loaded. The time is a frame count
// at the item's own rate, hence the formatting with iFPS.
void Katalog::ZeileAktualisieren(bool blockGrid, int zeile, std::int32_t zeit, const std::string& name) {
  KatalogGrid& g = blockGrid ? grdBlock : grdGrafik;
  const TTabelle& t = blockGrid ? TabelleBlock : TabelleGrafik;
  if (zeile < 1 || zeile >= g.RowCount()) return;
  TTabObjekt* o = g.Objekt(zeile);
  if (!o || o->block) return;
  common::cDaten inhalt;
  o->Name = inhalt.LadenDatenID(o->DatenID) ? inhalt.Name : name;
  o->Zeit = zeit;
  g.SetCell(t.ColName, zeile, o->Name);
  g.SetCell(t.ColZeit, zeile, common::FramesInZeit(zeit, o->iFPS));
  g.Neuzeichnen();
}

void Katalog::DateiZeitenSetzen(std::int32_t datenID, std::int32_t zeit) {
  bool geaendert = false;
  // One content item can stand in several rows, so the search goes on after a match. The grid is
  // redrawn once at the end, and not at all without a match.
  for (int r = 1; r < grdGrafik.RowCount(); ++r) {
    TTabObjekt* o = grdGrafik.Objekt(r);
    if (!o || o->block || o->DatenID != datenID) continue;
    o->Zeit = zeit;
    grdGrafik.SetCell(TabelleGrafik.ColZeit, r, common::FramesInZeit(zeit, o->iFPS));
    geaendert = true;
  }
  if (geaendert) grdGrafik.Neuzeichnen();
}

void Katalog::AudioMarkenLoeschen(const std::vector<std::int32_t>& bloecke) {
  bool geaendert = false;
  for (int r = 1; r < grdBlock.RowCount(); ++r) {
    TTabObjekt* o = grdBlock.Objekt(r);
    // Only header rows match. Flag and number are cleared together, in the grid objects alone;
    // nothing is saved here.
    if (!o || !o->block || std::find(bloecke.begin(), bloecke.end(), o->blockid) == bloecke.end()) continue;
    o->Audio = false;
    o->AudioNr = 0;
    geaendert = true;
  }
  if (geaendert) grdBlock.Neuzeichnen();
}

void Katalog::SonderVerzeichnisEntfernen(std::int32_t verzeichnisID) {
  // kopfzeile gives 0 when the folder is not listed, which is never a folder's row because row 0
  // is the grid's heading.
  const int kopf = kopfzeile(grdGrafik, verzeichnisID);
  if (kopf == 0) return;
  grdGrafik.ZeilenLoeschen(kopf, kopfEnde(grdGrafik, kopf) - 1);
  // The current row may now lie past the end. With rows 5 to 7 of 8 gone and Row at 6, RowCount is
  // 5 and Row becomes 4; the lower limit of 1 keeps it off the heading.
  if (grdGrafik.Row >= grdGrafik.RowCount()) grdGrafik.Row = std::max(1, grdGrafik.RowCount() - 1);
  grdGrafik.Neuzeichnen();
}

void Katalog::PlayerBannerOrdner(bool zeigen) {
  if (!zeigen) {
    SonderVerzeichnisEntfernen(VerzBanner);
    return;
  }
  // BannerLaden has to come first, so that the folder is built after the banners have been loaded.
  exchange::Rufen(Hauptfenster().BannerLaden, "HauptfensterDienste.BannerLaden");
  SonderVerzeichnisLaden(true, VerzBanner);
}

}  // namespace kavro::planner::catalogue
