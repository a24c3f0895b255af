/*
 * Changes the standard picture, the logos of block rows and the reconciliation flag of an item,
 * first in the stored records and then in the row objects of the grids. Records are loaded,
 * changed and saved one at a time, while the grids are only brought into line and repainted. The
 * commands report their change through the shared plan state: bDatenGeaendert for the standard
 * picture and the logos, bPlaySCRVeraltet for the logos and the reconciliation flag.
 */
#include "planner/catalogue/KatalogLogos.h"

#include <string>

#include "common/GeraeteChecks.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/Katalog.h"

namespace kavro::planner::catalogue {

using texts::GetTextSprache;

namespace {

// The standard-picture flag is the units digit of the item's ZT column,
// beside the teletext flag in the tens digit.
void StandardFlagSetzen(common::cDaten& d, bool an) {
  d.ZTEiner = an;
  d.ZTNurEins = false;
  d.Speichern();
}

// An item may stand in several folders or blocks, so all rows are searched. Headings are skipped,
// and repainting is left to the caller.
void RasterMarkieren(KatalogGrid& g, std::int32_t datenID, bool an) {
  for (int r = 1; r < g.RowCount(); ++r)
    if (common::TTabObjekt* o = g.Objekt(r); o && !o->block && o->DatenID == datenID) o->Standardbild = an;
}

}  // namespace

bool StandardLogoSetzen(Katalog& k, std::int32_t iDatenID, std::int32_t player) {
  common::KavroZustand& z = common::Zustand();
  common::TPlayerTyp typ = z.oKavro.PlayerTyp;
  // Players count from 1, so player 2 reads Player[1]; a number outside the list keeps the chosen
  // player's type.
  if (player >= 1 && static_cast<std::size_t>(player) <= z.Player.size())
    typ = z.Player[static_cast<std::size_t>(player - 1)].Typ;
  std::string fehler;
  // The check comes before the first write, so a refusal leaves the old standard picture in force.
  if (!common::StandardLogoPruefen(iDatenID, typ, fehler)) {
    texts::MsgBox(GetTextSprache(718) + " " + std::to_string(iDatenID) + " " + fehler, GetTextSprache(420),
                  texts::kMbIconInformation);
    return false;
  }
  common::cDaten alle;
  alle.AlleLaden();
  for (const auto& d : alle.AlleDaten) {
    // The new item is passed over here because it gets the flag after the loop, even if it had it
    // before.
    if (!d->ZTEiner || d->DatenID == iDatenID) continue;
    common::cDaten frei;
    if (!frei.LadenDatenID(d->DatenID)) continue;
    StandardFlagSetzen(frei, false);
    RasterMarkieren(k.grdGrafik, d->DatenID, false);
    RasterMarkieren(k.grdBlock, d->DatenID, false);
  }
  common::cDaten neu;
  if (neu.LadenDatenID(iDatenID)) StandardFlagSetzen(neu, true);
  z.oKavro.Standardbild = iDatenID;
  RasterMarkieren(k.grdGrafik, iDatenID, true);
  RasterMarkieren(k.grdBlock, iDatenID, true);
  k.grdGrafik.Neuzeichnen();
  k.grdBlock.Neuzeichnen();
  exchange::Plan().bDatenGeaendert = true;
  return true;
}

void LogoAusblenden(Katalog& k) {
  KatalogGrid& g = k.grdBlock;
  const int logoSpalte = TabelleBlock.ColLogo;
  const auto zeileOhneLogo = [&](int r) {
    if (common::TTabObjekt* o = g.Objekt(r)) o->Logo = 0;
    g.SetCell(logoSpalte, r, "0");
  };
  for (int r = 1; r < g.RowCount(); ++r) {
    common::TTabObjekt* o = g.Objekt(r);
    if (!o || !o->Markiert) continue;
    if (o->block) {
      common::cBlock b;
      if (b.LadenBlockID(o->blockid)) {
        b.LogoNr = 0;
        b.Speichern();
      }
      common::cDatenBlock zeilen;
      zeilen.AlleLadenBlockID(o->blockid);
      for (const auto& z : zeilen.DatenBlockAlle) {
        z->LogoNr = 0;
        z->BlockName = "mnuLogoAusblendenClick-> Block ID:" + std::to_string(o->blockid) +
                       " ID:" + std::to_string(z->DatenID);
        z->DatenDesBlocksSpeichern();
      }
      if (o->ZeilenGeladen) {
        // The item rows of a block stand directly below its heading, so the next heading, or a row
        // without an object, ends them.
        for (int i = r + 1; i < g.RowCount(); ++i) {
          const common::TTabObjekt* unten = g.Objekt(i);
          if (!unten || unten->block) break;
          zeileOhneLogo(i);
        }
      }
      g.Neuzeichnen();
    } else {
      common::cDatenBlock z;
      if (z.LadenDatenBlockID(o->id)) {
        z.LogoNr = 0;
        z.BlockName = "mnuLogoAusblendenClick-> Clip ID:" + std::to_string(o->DatenID);
        z.DatenDesBlocksSpeichern();
      }
      zeileOhneLogo(r);
    }
  }
  g.Neuzeichnen();
  exchange::PlanZustand& p = exchange::Plan();
  p.bDatenGeaendert = true;
  // The caption is set only when the flag changes from false to true; a caption set earlier stays.
  if (!p.bPlaySCRVeraltet) {
    p.sSendenGrundCaption = GetTextSprache(2305);
    p.bPlaySCRVeraltet = true;
  }
}

void AbgleichenIgnorieren(Katalog& k, int zeile, bool ignorieren) {
  // The title row and rows beyond the end count as no row, and the call then does nothing.
  const common::TTabObjekt* o = zeile >= 1 && zeile < k.grdGrafik.RowCount() ? k.grdGrafik.Objekt(zeile) : nullptr;
  if (!o) return;
  common::cDaten d;
  if (d.LadenDatenID(o->DatenID)) {
    d.NichtAbgleichen = ignorieren;
    d.Speichern();
  }
  k.grdGrafik.Neuzeichnen();
  exchange::Plan().bPlaySCRVeraltet = true;
}

}  // namespace kavro::planner::catalogue
