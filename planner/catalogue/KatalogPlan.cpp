// What the catalogue does to the week plan when blocks change: noting the
// days that show a block, taking a block out of the plan, and the plan count
// and mark of a block's heading.
#include <algorithm>
#include <set>

#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/catalogue/BlockDauer.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"

namespace kavro::planner::catalogue {

using common::Filter;
using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

// The plan entries matching the filter, in the table's order.
std::vector<std::unique_ptr<common::cBlockZeiten>> Eintraege(Filter f) {
  common::cBlockZeiten z;
  z.SetFilter(std::move(f));
  z.AlleLaden();
  // BlockZeiten is a member, so the move must be explicit: unique_ptr elements cannot be copied,
  // and the caller becomes their owner.
  return std::move(z.BlockZeiten);
}

void TagMerken(std::int32_t tag, std::int32_t sender) {
  exchange::Rufen(Hauptfenster().BlockArrayAdd, "HauptfensterDienste.BlockArrayAdd", tag, sender);
}

}  // namespace

// With iBlock 0 the blocks are gathered from the item's rows, each block once; otherwise iBlock
// alone is used and iDaten appears only in the progress text. Entries on days 1 to 7 are noted at
// once, those on day 0 through their main entries after the loop. A cancel returns early and keeps
// the days already noted.
void Katalog::PlanDatenBlockID(std::int32_t iDaten, std::int32_t iBlock, bool bLoeschenVisible) {
  std::vector<std::int32_t> bloecke;
  if (iBlock == 0) {
    common::cDatenBlock zeilen;
    zeilen.SetFilter(Filter::gleich("DatenID", iDaten));
    zeilen.AlleLaden();
    for (const auto& z : zeilen.DatenBlockAlle)
      if (std::find(bloecke.begin(), bloecke.end(), z->BlockID) == bloecke.end()) bloecke.push_back(z->BlockID);
  } else {
    bloecke.push_back(iBlock);
  }
  auto abgebrochen = [&] {
    return bLoeschenVisible && exchange::Rufen(Fortschritt.Abgebrochen, "Fortschrittsbox.Abgebrochen", false);
  };
  std::vector<std::int32_t> hauptEintraege;
  for (const std::int32_t block : bloecke) {
    const auto eintraege = Eintraege(Filter::gleich("BlockID", block));
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
      if (abgebrochen()) return;
      if (bLoeschenVisible)
        exchange::Rufen(Fortschritt.Zeigen, "Fortschrittsbox.Zeigen",
                        GetTextSprache(1392) + std::to_string(iDaten) + GetTextSprache(1959) + std::to_string(block) +
                            GetTextSprache(2483) + std::to_string(i));
      const common::cBlockZeiten& e = *eintraege[i];
      if (e.Tag >= 1 && e.Tag <= 7) {
        TagMerken(e.Tag, e.SenderID);
        exchange::Rufen(Hauptfenster().FolgetageMerken, "HauptfensterDienste.FolgetageMerken", e.Tag, false);
      } else if (e.Tag == 0 && e.HauptBlockID != 0) {
        // HauptBlockID is matched below against the ID of a plan entry, not against a block ID.
        // Day 0 is no weekday to note, so the main entry has to supply one.
        hauptEintraege.push_back(e.HauptBlockID);
      }
    }
  }
  for (const std::int32_t haupt : hauptEintraege) {
    for (const auto& e : Eintraege(Filter::gleich("ID", haupt))) {
      if (abgebrochen()) return;
      if (e->Tag >= 1 && e->Tag <= 7) TagMerken(e->Tag, e->SenderID);
    }
  }
}

// The result turns false when a deletion reports failure, which does not stop the loop, or when
// the user cancels inside the loop. An entry kept because it is running or current leaves the
// result alone and is reported only through laufendBehalten, which may be null.
bool Katalog::BlockAusSendePlanEntfernen(std::int32_t iBlock, bool bLoeschenVisible, bool* laufendBehalten) {
  if (laufendBehalten) *laufendBehalten = false;
  auto abgebrochen = [&] {
    return bLoeschenVisible && exchange::Rufen(Fortschritt.Abgebrochen, "Fortschrittsbox.Abgebrochen", false);
  };
  if (abgebrochen()) return true;
  auto eintraege = Eintraege(Filter::bedingung("Farbe", Filter::Vergleich::GroesserGleich, common::Wert{std::int32_t{0}}) &&
                             Filter::bedingung("Tag", Filter::Vergleich::Groesser, common::Wert{std::int32_t{-1}}) &&
                             Filter::gleich("BlockID", iBlock));
  // Day 0 passes the filter and sorts first. An entry on day 1 at time 900 comes before one on day
  // 2 at time 500.
  std::stable_sort(eintraege.begin(), eintraege.end(), [](const auto& a, const auto& b) {
    return a->Tag != b->Tag ? a->Tag < b->Tag : a->Zeit < b->Zeit;
  });
  if (bLoeschenVisible)
    exchange::Rufen(Fortschritt.AbbrechenFreigeben, "Fortschrittsbox.AbbrechenFreigeben", true);
  const HauptfensterDienste& h = Hauptfenster();
  const std::int32_t laufend = exchange::Rufen(h.LaufendeEintragID, "HauptfensterDienste.LaufendeEintragID", 0);
  const std::int32_t aktuell = exchange::Rufen(h.AktuelleEintragID, "HauptfensterDienste.AktuelleEintragID", 0);
  bool ergebnis = true;
  for (const auto& e : eintraege) {
    if (abgebrochen()) return false;
    if (bLoeschenVisible)
      exchange::Rufen(Fortschritt.Zeigen, "Fortschrittsbox.Zeigen",
                      GetTextSprache(2499) + std::to_string(e->Tag) + GetTextSprache(2500) +
                          common::FramesInZeitMitTag(e->Zeit, 25));
    // 0 is the fallback passed for both IDs, so without the first test an entry with ID 0 would
    // match it and be kept.
    if (e->ID != 0 && (e->ID == laufend || e->ID == aktuell)) {
      if (laufendBehalten) *laufendBehalten = true;
      continue;
    }
    if (!exchange::Rufen(h.BlockzeitLoeschen, "HauptfensterDienste.BlockzeitLoeschen", false, e->ID)) ergebnis = false;
    exchange::Rufen(h.SelektionEntfernen, "HauptfensterDienste.SelektionEntfernen", e->ID);
  }
  if (abgebrochen()) return ergebnis;
  exchange::Rufen(h.HilfslinieBlockEntfernen, "HauptfensterDienste.HilfslinieBlockEntfernen", iBlock);
  return ergebnis;
}

void Katalog::BlockDauerAktualisieren(std::int32_t blockID) {
  if (blockID == 0) return;
  TagesRaster* raster = exchange::Rufen(Hauptfenster().Tagesraster, "HauptfensterDienste.Tagesraster",
                                        static_cast<TagesRaster*>(nullptr));
  if (!raster) return;
  BlockDauerAuftrag a;
  a.BlockID = blockID;
  common::cDatenBlock zeilen;
  a.Dauer = zeilen.DauerErmittelnBlockID(blockID);
  // The weekdays it stands on: its own entries, and the main entries of its
  // chained ones.
  for (const auto& e : Eintraege(Filter::gleich("BlockID", blockID))) {
    if (e->Tag >= 1 && e->Tag <= 7) {
      // Tage is indexed by the weekday itself, so day 7 sets index 7. The range test guards the
      // index, and several entries on one day just set the same flag again.
      a.Tage[static_cast<std::size_t>(e->Tag)] = true;
    } else if (e->Tag == 0 && e->HauptBlockID != 0) {
      for (const auto& haupt : Eintraege(Filter::gleich("ID", e->HauptBlockID)))
        if (haupt->Tag >= 1 && haupt->Tag <= 7) a.Tage[static_cast<std::size_t>(haupt->Tag)] = true;
    }
  }
  BlockDauerInRastern(*raster, a, TagMerken);
}

// The rows of a block are taken to stand together below its heading, so the loop stops at the
// first row of another block once the heading was found. Without immer, nothing happens unless the
// block catalogue is shown.
void Katalog::BlockImPlanAktualisieren(std::int32_t iBlock, bool immer) {
  if (iBlock == 0 || (!immer && !blockKatalogAngezeigt())) return;
  const TTabelle& t = TabelleBlock;
  bool geaendert = false;
  bool gefunden = false;
  for (int r = 1; r < grdBlock.RowCount(); ++r) {
    TTabObjekt* o = grdBlock.Objekt(r);
    if (!o) continue;
    if (o->blockid != iBlock) {
      if (gefunden) break;
      continue;
    }
    if (o->block) {
      gefunden = true;
      const int anzahl = PlanEintraege(iBlock);
      const std::string marke = anzahl > 0 ? GetTextSprache(896) : std::string();
      // With 3 entries the cell reads "3" followed by text 837 and the mark is text 896; with none
      // both are empty, which clears what an earlier count left.
      const std::string text = anzahl > 0 ? std::to_string(anzahl) + GetTextSprache(837) : std::string();
      if (grdBlock.Cell(t.ColEnde, r) != text) {
        grdBlock.SetCell(t.ColEnde, r, text);
        geaendert = true;
      }
      // The mark depends only on whether the count is above zero. Going from 2 to 3 entries
      // changes the cell text but not the mark, so the usages are not shown anew.
      if (o->MarkeP != marke) {
        o->MarkeP = marke;
        grdBlock.SetCell(t.ColP, r, marke);
        grdBlock.Row = r;
        geaendert = true;
        if (dateiKatalogAngezeigt()) AlleVerwendungenAnzeigen();
      }
    } else {
      common::cDatenBlock z;
      // If the row cannot be loaded, the old logo number stays.
      if (z.LadenDatenBlockID(o->id) && o->Logo != z.LogoNr) {
        o->Logo = z.LogoNr;
        geaendert = true;
      }
    }
  }
  if (geaendert) grdBlock.Neuzeichnen();
}

}  // namespace kavro::planner::catalogue
