/*
 * Carries a new block duration into the day grids: it rewrites the matching cells, lays their
 * chained rows end to end, cuts them at the next block and adapts the row heights.
 * BlockDauerInRastern drives this, first for the guide line objects and then for each chosen day,
 * while Grenze finds the frame a cell may reach, if need be in a later day's grid. The days looked
 * at on the way are reported through tagMerken.
 */
#include "planner/catalogue/BlockDauer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/PlanZeitRechnung.h"

namespace kavro::planner::catalogue {

namespace {

constexpr std::int64_t kTag = common::FramesProTag;
constexpr std::int64_t kOffen = std::numeric_limits<std::int64_t>::max() / 4;  // no later block limits it

// At least one pixel, so even a very short cell keeps a visible row.
std::int32_t Pixel(std::int64_t frames) { return std::max<std::int32_t>(1, common::FramesInPixel(frames)); }

// Sub-blocks and cells without text do not limit a block, so its own chain and the filler rows are
// passed over.
bool Begrenzt(const TagesZelle* z) { return z && !z->Text.empty() && !z->bUnterblock; }

// The start of the next shown block after row `zeile` of grid g: in the same
// grid, else from the first row of the following day grids (a day further
// each), noting the days it passes. Open when none of the seven has one.
std::int64_t Grenze(TagesRaster& raster, int g, int zeile,
                    const std::function<void(std::int32_t, std::int32_t)>& tagMerken) {
  for (int r = zeile + 1; r < raster.ZeilenAnzahl(g); ++r) {
    const TagesZelle* z = raster.Zelle(g, r);
    if (Begrenzt(z)) {
      tagMerken(z->Tag, z->SenderID);
      return z->Zeit;
    }
  }
  tagMerken(raster.RasterTag(g), 0);
  std::int64_t versatz = 0;
  int i = g;
  // The seventh step comes back to grid g, now a week later, so a block that stands alone in the
  // week is limited by its own next occurrence.
  for (int schritt = 0; schritt < 7; ++schritt) {
    i = i >= 6 ? 0 : i + 1;
    versatz += kTag;
    if (i >= raster.RasterAnzahl()) break;
    for (int r = 0; r < raster.ZeilenAnzahl(i); ++r) {
      const TagesZelle* z = raster.Zelle(i, r);
      if (Begrenzt(z)) {
        tagMerken(z->Tag, z->SenderID);
        return z->Zeit + versatz;
      }
    }
    tagMerken(raster.RasterTag(i), 0);
  }
  return kOffen;
}

void Hoehe(TagesRaster& raster, int g, int r, TagesZelle& z, std::int32_t pixel) {
  z.iHoehe = pixel;
  raster.ZeilenHoeheSetzen(g, r, pixel);
}

}  // namespace

void BlockDauerInRastern(TagesRaster& raster, const BlockDauerAuftrag& a,
                         const std::function<void(std::int32_t, std::int32_t)>& tagMerken) {
  if (a.BlockID == 0) return;
  const std::int32_t d = a.Dauer;
  const std::int32_t h = Pixel(d);

  for (int i = 0; i < raster.HilfslinienAnzahl(); ++i) {
    TagesZelle* z = raster.Hilfslinienobjekt(i);
    if (!z || z->BlockID != a.BlockID) continue;
    z->iDauer = z->iDauerOriginal = d;
    raster.HilfslinienBoxHoeheSetzen(i, h);
  }

  for (std::int32_t tag = 1; tag <= 7; ++tag) {
    if (!a.Tage[static_cast<std::size_t>(tag)]) continue;
    for (int g = 0; g < raster.RasterAnzahl(); ++g) {
      if (raster.RasterTag(g) != tag) continue;
      bool neuZeichnen = false;
      for (int r = 0; r < raster.ZeilenAnzahl(g); ++r) {
        TagesZelle* zelle = raster.Zelle(g, r);
        if (!zelle || zelle->BlockID != a.BlockID) continue;
        // A cell that already has this duration ends the whole run, other days included; a grid
        // changed before that is still redrawn.
        if (zelle->iDauerOriginal == d) {
          if (neuZeichnen) raster.Neuzeichnen(g);
          return;
        }
        // Repeating and running cells keep their duration.
        if (zelle->iWiederholen != 0 || zelle->bLaeuft) continue;
        neuZeichnen = true;
        zelle->iDauer = zelle->iDauerOriginal = d;
        zelle->iEnde = zelle->Zeit + d;
        std::int64_t c = zelle->Zeit;
        if (zelle->bFortsetzung) {
          // Only the part after midnight shows in this day.
          zelle->iDauerOriginal = static_cast<std::int32_t>(zelle->Zeit + static_cast<std::int64_t>(d) - kTag);
          zelle->iDauer = zelle->iDauerOriginal;
          Hoehe(raster, g, r, *zelle, Pixel(zelle->iDauerOriginal));
          c = 0;
        } else {
          Hoehe(raster, g, r, *zelle, h);
        }
        // Called before the bNurName test, so the days are reported for such cells too.
        const std::int64_t limit = Grenze(raster, g, r, tagMerken);
        if (zelle->bNurName) continue;

        // The cell and its chained rows, one after another from its start.
        std::vector<int> zeilen{r};
        for (int k = r + 1; k < raster.ZeilenAnzahl(g); ++k) {
          const TagesZelle* u = raster.Zelle(g, k);
          if (!u || !((u->HauptBlockID == zelle->HauptBlockID && u->bUnterblock) || u->ID == zelle->ID)) break;
          zeilen.push_back(k);
        }
        bool geschnitten = false;
        // Each row starts where the one before ended. With c = 1,000, an own length of 500 and a
        // limit of 1,200, the row is cut to 200 and marked, and the next one starts at the limit.
        for (const int k : zeilen) {
          TagesZelle& u = *raster.Zelle(g, k);
          u.Zeit = static_cast<std::int32_t>(c);
          const std::int64_t ende = c + u.iDauerOriginal;
          if (ende > limit) {
            u.iDauer = static_cast<std::int32_t>(limit - c);
            u.bUeberschnitten = true;
          } else if (ende < limit) {
            u.iDauer = u.iDauerOriginal;
            u.bUeberschnitten = false;
          } else if (u.bUeberschnitten) {
            u.iDauer = static_cast<std::int32_t>(limit - c);
          }
          geschnitten = geschnitten || u.bUeberschnitten;
          Hoehe(raster, g, k, u, Pixel(u.iDauer));
          c += u.iDauer;
        }
        // The filler row below takes up what is left up to the next block.
        const int naechste = zeilen.back() + 1;
        // The grid's last row is not used as filler. The height comes straight from FramesInPixel,
        // without the one pixel minimum.
        if (naechste < raster.ZeilenAnzahl(g) - 1) {
          TagesZelle* f = raster.Zelle(g, naechste);
          if (f && f->Text.empty()) {
            if (geschnitten)
              Hoehe(raster, g, naechste, *f, 0);
            else if (limit != kOffen)
              Hoehe(raster, g, naechste, *f, common::FramesInPixel(limit - c));
          }
        }
        // Continues behind the chain, whose rows are already placed.
        r = zeilen.back();
      }
      if (neuZeichnen) raster.Neuzeichnen(g);
    }
  }
}

}  // namespace kavro::planner::catalogue
