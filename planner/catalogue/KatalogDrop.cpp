/*
 * Carries out a drag and drop on the catalogue grids once its outcome has been decided. A snapshot
 * of the dragged row and one of the surrounding situation describe the drag; Ausfuehren then takes
 * the source and the decided action and passes the work to the block commands, the folder
 * routines, the clipboard or the catalogue. Where a drop creates a block or folder, that comes
 * first, because its number is the target for the rows, and its heading is marked at the end. Logo
 * drops write to the block data directly and flag the plan as changed.
 */
#include "planner/catalogue/KatalogDrop.h"

#include <string>
#include <vector>

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogBlockBefehle.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "planner/catalogue/KatalogZwischenablage.h"
#include "planner/catalogue/MarkierEngine.h"
#include "platform/IniFile.h"

namespace kavro::planner::catalogue {

using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

// The play script must be made anew; the first reason stays until it is.
void PlaySCRVeraltet(const std::string& grund) {
  exchange::PlanZustand& p = exchange::Plan();
  if (!p.bPlaySCRVeraltet) p.sSendenGrundCaption = grund;
  p.bPlaySCRVeraltet = true;
}

// Player 1 uses the bare name, later players a suffix: "PlayerLogo" for 1, "PlayerLogo_3" for 3.
std::string EncoderSchluessel(const char* name, std::int32_t player) {
  return player <= 1 ? std::string(name) : std::string(name) + "_" + std::to_string(player);
}

}  // namespace

ZiehQuelle ZiehQuelleAus(const Katalog& katalog, GridArt grid, int startZeile, bool rechteTaste) {
  const KatalogGrid& g = grid == GridArt::Block ? katalog.grdBlock : katalog.grdGrafik;
  ZiehQuelle q;
  q.Art = grid == GridArt::Block ? ZiehQuellArt::BlockGrid : ZiehQuellArt::DateiGrid;
  q.StartZeile = startZeile;
  q.RechteTaste = rechteTaste;
  // A row without an object leaves the remaining fields at their defaults. For a heading QuellID
  // is its own block or folder number and DatenBlockID is 0; for an item QuellID names the block
  // or folder it lies in.
  if (const TTabObjekt* o = g.Objekt(startZeile)) {
    q.Kopf = o->block;
    q.QuellID = o->blockid;
    q.DatenBlockID = o->block ? 0 : o->id;
    q.BildNr = o->BildNr;
    q.Name = o->Name;
  }
  return q;
}

DropLage DropLageJetzt(const MarkierEngine& markierung, GridArt quelle) {
  const common::KavroZustand& z = common::Zustand();
  const HauptfensterDienste& h = Hauptfenster();
  const Wochenplanwahl wahl =
      exchange::Rufen(h.WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
  DropLage l;
  l.SendeplanBearbeiten = z.oKavro.SendeplanBearbeiten;
  l.SendeplanVerfuegbar = exchange::Rufen(h.SendeplanVerfuegbar, "HauptfensterDienste.SendeplanVerfuegbar", false);
  l.HatWochenplan = !wahl.iPlayerArray.empty();
  const std::int32_t plan = wahl.Gewaehlt();
  // The choice counts from 0 and the keys from 1, so choice 1 reads "PlayerLogo_2". Without the
  // device's ini file or a choice from 0 to 3 both flags keep their defaults.
  if (z.iniGeraeteNr && plan >= 0 && plan < 4) {
    l.PlayerLogo = !z.iniGeraeteNr->readString("Encoder", EncoderSchluessel("PlayerLogo", plan + 1)).empty();
    l.PlayerBanner = !z.iniGeraeteNr->readString("Encoder", EncoderSchluessel("PlayerBanner", plan + 1)).empty();
  }
  l.LogoFirmware = common::FirmwareAb(common::FirmwareVersion().FwLogo);
  // The click state is taken from the grid where the drag began, not from the one under the mouse.
  const TSelekt& s = quelle == GridArt::Block ? markierung.blockselekt : markierung.grafikselekt;
  l.TitelKlick = s.TitelKlick;
  l.MausGedrueckt = s.MausGedrueckt;
  return l;
}

KatalogDrop::KatalogDrop(Katalog& katalog, MarkierEngine& markierung, KatalogBlockBefehle& befehle,
                         KatalogOrdner& ordner, KatalogZwischenablage& ablage)
    : katalog_(katalog), markierung_(markierung), befehle_(befehle), ordner_(ordner), ablage_(ablage) {}

// Clears the marks of the whole grid first, so that the heading ends up as the only marked row. If
// the heading isn't found, nothing is marked.
void KatalogDrop::kopfMarkieren(GridArt art, std::int32_t id) {
  KatalogGrid& g = art == GridArt::Block ? katalog_.grdBlock : katalog_.grdGrafik;
  markierung_.ZeilenSelektieren(art, 1, g.RowCount() - 1, false);
  const int kopf = katalog_.KopfzeileSuchen(id, art == GridArt::Block);
  if (kopf > 0) markierung_.ZeilenSelektieren(art, kopf, kopf, true);
}

// True means that the drop was carried out in the catalogue. Refused drops, cancelled names, the
// copy or move menu and FTP files give false.
bool KatalogDrop::Ausfuehren(const ZiehQuelle& q, const DropErgebnis& e) {
  if (!e.Akzeptiert) return false;
  const bool ausBlock = q.Art == ZiehQuellArt::BlockGrid;
  switch (e.Aktion) {
    case DropAktion::Keine:
      return false;
    case DropAktion::BlockAlsVerzeichnis:
      return ordner_.BlockAlsVerzeichnis(q.StartZeile) != 0;
    case DropAktion::BlockInVerzeichnis:
      // The marked block rows travel through the catalogue clipboard, so it has to be filled
      // before the save. Its former content is replaced.
      ablage_.DateienInZwischenablage(false, GridArt::Block);
      ordner_.InVerzeichnisSpeichern(e.Ziel, false, true, false);
      return true;
    case DropAktion::NeuesVerzeichnis: {
      const std::int32_t id = ordner_.VerzeichnisNeu(q.Name, false);
      if (id == 0) return false;
      ordner_.InVerzeichnisSpeichern(id, false, false, q.Kopf);
      kopfMarkieren(GridArt::Datei, id);
      return true;
    }
    case DropAktion::InVerzeichnis:
      ordner_.InVerzeichnisSpeichern(e.Ziel, false, false, q.Kopf);
      return true;
    case DropAktion::NeuerBlockAusDateien: {
      std::string name = q.Name;
      // A dropped heading lends its name to the block without a question; for items the user is
      // asked, with the dragged name preset. Cancel gives -2 and a teletext-only device 0, and
      // both end here before anything is stored. The name is a local copy because the question
      // overwrites it.
      const std::int32_t id = q.Kopf ? befehle_.BlockNeu(name, false, 0) : befehle_.NeuerBlockERstellen(name);
      if (id <= 0) return false;
      katalog_.InBlockSpeichern(id, 0, katalog_.grdGrafik, q.Kopf, false, false);
      kopfMarkieren(GridArt::Block, id);
      return true;
    }
    case DropAktion::InBlock:
      // Rows can be moved only within the block grid; from the file grid they are always copied.
      if (ausBlock) {
        katalog_.InBlockSpeichern(e.Ziel, e.Nach, katalog_.grdBlock, false, e.Verschieben, false);
        katalog_.AnzahlImGridAktualisieren(katalog_.grdBlock, e.Ziel);
      } else {
        katalog_.InBlockSpeichern(e.Ziel, e.Nach, katalog_.grdGrafik, q.Kopf, false, false);
      }
      return true;
    case DropAktion::LogoSetzen:
      return logoSetzen(q, e);
    case DropAktion::NeuerBlockKopie:
      return neuerBlockKopie(q);
    case DropAktion::KopierenVerschiebenMenue:
      // The menu opens at the row dropped on, or at the block's heading if that row isn't found.
      if (KopierenVerschiebenMenue) KopierenVerschiebenMenue(katalog_.DatenBlockZeileSuchen(e.Nach) > 0
                                                                 ? katalog_.DatenBlockZeileSuchen(e.Nach)
                                                                 : katalog_.KopfzeileSuchen(e.Ziel, true));
      return false;
    case DropAktion::FtpDatei:
      // Nothing in the grids changes: the job list takes the file.
      if (EinstellungenSchliessen) EinstellungenSchliessen();
      if (FtpDateiAblegen) FtpDateiAblegen(q.Ftp, e);
      return false;
  }
  return false;
}

// Makes a new block with the dragged block's name, copies its settings and then its rows. If the
// source block can't be loaded, the new block is still made, with audio 0 and without the other
// settings.
bool KatalogDrop::neuerBlockKopie(const ZiehQuelle& q) {
  common::cBlock quelle;
  const bool hatQuelle = quelle.LadenBlockID(q.QuellID);
  const std::uint8_t audio = hatQuelle ? static_cast<std::uint8_t>(quelle.Audiokanal) : 0;
  const std::int32_t id = befehle_.BlockNeu(q.Name, false, audio);
  if (id <= 0) return false;
  if (hatQuelle) {
    common::cBlock neu;
    // The new block is loaded before its fields are set, so that saving keeps the values BlockNeu
    // gave it.
    if (neu.LadenBlockID(id)) {
      neu.AudioGesetzt = quelle.AudioGesetzt;
      neu.Audiokanal = quelle.Audiokanal;
      neu.LogoNr = quelle.LogoNr;
      neu.Kennung3 = quelle.Kennung3;
      neu.Kennung4 = quelle.Kennung4;
      neu.EPGTitel = quelle.EPGTitel;
      neu.EPGUntertitel = quelle.EPGUntertitel;
      neu.EPGBeschreibung = quelle.EPGBeschreibung;
      neu.Speichern();
    }
  }
  katalog_.InBlockSpeichern(id, 0, katalog_.grdBlock, q.Kopf, false, false);
  kopfMarkieren(GridArt::Block, id);
  return true;
}

bool KatalogDrop::logoSetzen(const ZiehQuelle& q, const DropErgebnis& e) {
  // Logo numbers are one above the picture number: picture 4 sets logo 5.
  const std::int32_t logo = q.BildNr + 1;
  KatalogGrid& g = katalog_.grdBlock;
  exchange::PlanZustand& plan = exchange::Plan();
  const auto zeileSetzen = [&](TTabObjekt& o, const std::string& wie) {
    common::cDatenBlock z;
    // The grid object gets the logo only after the row has been loaded and saved, so a row that
    // can't be loaded keeps showing its old logo.
    if (!z.LadenDatenBlockID(o.id)) return;
    z.LogoNr = static_cast<std::uint8_t>(logo);
    z.BlockName = "grdBlockDragDrop(" + wie + ")->BlockID:" + std::to_string(o.blockid) +
                  " DatenID:" + std::to_string(z.DatenID) + " Logo:" + std::to_string(logo);
    z.DatenDesBlocksSpeichern();
    o.Logo = logo;
  };

  if (e.ZielKopf) {
    common::cBlock b;
    // A negative target stands for an autostart entry and is first resolved to its real block. If
    // there is none, the drop ends before anything is written. The grid rows carry the negative
    // number, so the search further down uses e.Ziel again.
    const std::int32_t blockID = e.Ziel < 0 ? b.AutostartBlockSuchen(e.Ziel) : e.Ziel;
    if (blockID == 0 || !b.LadenBlockID(blockID)) return false;
    b.LogoNr = logo;
    b.Speichern();
    common::cDatenBlock reihen;
    reihen.AlleLadenBlockID(blockID);
    std::vector<std::int32_t> ids;
    for (const auto& r : reihen.DatenBlockAlle) ids.push_back(r->DatenBlockID);
    for (const std::int32_t id : ids) {
      common::cDatenBlock z;
      if (!z.LadenDatenBlockID(id)) continue;
      z.LogoNr = static_cast<std::uint8_t>(logo);
      z.BlockName = "grdBlockDragDrop(Logo to block)->BlockID:" + std::to_string(blockID) +
                    " DatenID:" + std::to_string(z.DatenID) + " Logo:" + std::to_string(logo);
      z.DatenDesBlocksSpeichern();
    }
    const int kopf = katalog_.KopfzeileSuchen(e.Ziel, true);
    // A block's items follow its heading without a gap, so the first heading or foreign row ends
    // the loop. If the heading isn't in the grid, the loop doesn't run at all.
    for (int r = kopf + 1; kopf > 0 && r < g.RowCount(); ++r) {
      TTabObjekt* o = g.Objekt(r);
      if (!o || o->block || o->blockid != e.Ziel) break;
      o->Logo = logo;
    }
    g.Neuzeichnen();
    PlaySCRVeraltet(GetTextSprache(2297) + std::to_string(logo) + GetTextSprache(2298) + std::to_string(blockID));
    plan.bDatenGeaendert = true;
    return true;
  }

  if (e.ZielMarkiert) {
    for (int r = 1; r < g.RowCount(); ++r) {
      TTabObjekt* o = g.Objekt(r);
      // Marked rows that are hidden in a closed block are left out.
      if (o && !o->block && o->Markiert && o->Sichtbar) zeileSetzen(*o, "Logo to Clip->Clip(s) selected");
    }
  } else {
    const int zeile = katalog_.DatenBlockZeileSuchen(e.Nach);
    TTabObjekt* o = g.Objekt(zeile);
    if (!o) return false;
    zeileSetzen(*o, "Logo to Clip->Clip not selected");
  }
  plan.bDatenGeaendert = true;
  PlaySCRVeraltet(GetTextSprache(2299) + std::to_string(logo) + GetTextSprache(2300) + std::to_string(e.Nach));
  g.Neuzeichnen();
  return true;
}

}  // namespace kavro::planner::catalogue
