#include "planner/catalogue/BlockDialogPlan.h"

#include <algorithm>

namespace kavro::planner::catalogue {

namespace {

constexpr std::int32_t kFueller = -2;  // BlockID of top rows and fillers

std::int32_t Folgetag(std::int32_t t) { return t % 7 + 1; }
std::int32_t Vortag(std::int32_t t) { return t == 1 ? 7 : t - 1; }

class Ring {
 public:
  Ring(TagesRaster& r, std::int32_t heute) : r_(r), heute_(heute) {}

  bool HatGrid7() const { return r_.RasterAnzahl() > kRasterNaechsteWoche; }
  int Zeilen(int g) const { return g >= 0 && g < r_.RasterAnzahl() ? r_.ZeilenAnzahl(g) : 0; }
  const TagesZelle* Zelle(int g, int z) const { return z >= 0 && z < Zeilen(g) ? r_.Zelle(g, z) : nullptr; }
  bool Laeuft(int g, int z) const {
    const TagesZelle* c = Zelle(g, z);
    return c && c->bLaeuft;
  }
  bool HeutigesGrid(const RingStelle& s) const { return s.Grid == heute_ - 1; }

  // Today's own grid, entered from grid 7: the running row, else row 3 (or
  // the last row when there are fewer).
  RingStelle HeuteEinstieg() const {
    const int g = heute_ - 1;
    if (Laeuft(g, 2)) return {heute_, g, 2};
    return {heute_, g, std::min(3, Zeilen(g) - 1)};
  }
  // The last entry of grid 7: the row above its final empty row.
  RingStelle Grid7Ende() const { return {heute_, kRasterNaechsteWoche, Zeilen(kRasterNaechsteWoche) - 2}; }

  // A row the dialog stops at.
  bool Halt(const RingStelle& s) {
    if (s.Zeile < 1) return false;
    const TagesZelle* c = Zelle(s.Grid, s.Zeile);
    if (!c || c->iHoehe <= 0 || r_.ZeilenHoehe(s.Grid, s.Zeile) <= 0) return false;
    if (s.Grid == kRasterNaechsteWoche && c->BlockID == kFueller) return false;
    if (HeutigesGrid(s) && s.Zeile <= 2) return s.Zeile == 2 && c->bLaeuft;
    return true;
  }

  RingStelle Vor(RingStelle s) const {
    ++s.Zeile;
    if (s.Grid == kRasterNaechsteWoche && s.Zeile >= Zeilen(s.Grid) - 1) return HeuteEinstieg();
    if (s.Zeile < Zeilen(s.Grid)) return s;
    const std::int32_t d = Folgetag(s.Tag);
    if (d == heute_) return HatGrid7() ? RingStelle{d, kRasterNaechsteWoche, 1} : HeuteEinstieg();
    return {d, d - 1, 1};
  }

  RingStelle Zurueck(RingStelle s) const {
    --s.Zeile;
    if (HeutigesGrid(s) && s.Zeile <= 2 && !(s.Zeile == 2 && Laeuft(s.Grid, 2))) {
      if (HatGrid7()) return Grid7Ende();
      s.Zeile = 0;  // without grid 7 the ring goes on with yesterday
    }
    if (s.Zeile >= 1) return s;
    const std::int32_t d = Vortag(s.Tag);
    return {d, d - 1, Zeilen(d - 1) - 1};
  }

 private:
  TagesRaster& r_;
  std::int32_t heute_;
};

}  // namespace

std::optional<RingStelle> RingSchritt(TagesRaster& raster, std::int32_t heute, RingStelle stelle, bool vor) {
  if (heute < 1 || heute > 7 || stelle.Grid < 0 || stelle.Grid >= raster.RasterAnzahl()) return std::nullopt;
  Ring ring(raster, heute);
  // Each row of the week at most once, with room for the jumps.
  int grenze = 16;
  for (int g = 0; g < raster.RasterAnzahl(); ++g) grenze += raster.ZeilenAnzahl(g);
  RingStelle s = stelle;
  for (int i = 0; i < grenze; ++i) {
    s = vor ? ring.Vor(s) : ring.Zurueck(s);
    if (ring.Halt(s)) return s;
  }
  return std::nullopt;
}

std::int32_t AutoBlockFuerSender(std::int32_t senderID) {
  return senderID >= 0 && senderID <= 3 ? -(senderID + 1) : -1;
}

void PlatzierungInRastern(TagesRaster& raster, const PlatzierungsWerte& w) {
  if (w.ID == 0) return;
  bool hilfslinie = false;
  for (int i = 0; i < raster.HilfslinienAnzahl(); ++i) {
    TagesZelle* o = raster.Hilfslinienobjekt(i);
    if (!o || o->ID != w.ID) continue;
    o->iWiederholen = w.Wiederholen;
    raster.StartWerteSetzen(*o, w.NachClipende, w.NachBlockende, w.Audio, w.Audiokanal);
    hilfslinie = true;
  }
  if (hilfslinie) return;
  for (int g = 0; g < raster.RasterAnzahl(); ++g) {
    bool geaendert = false;
    for (int z = 1; z < raster.ZeilenAnzahl(g); ++z) {
      TagesZelle* c = raster.Zelle(g, z);
      if (!c || c->ID == 0 || (c->ID != w.ID && c->HauptBlockID != w.ID)) continue;
      // Chained rows repeat with their main entry and keep their own start.
      const bool eigene = c->ID == w.ID;
      c->iWiederholen = w.Wiederholen == -1 || c->iDauerOriginal == -1 ? -1 : 0;
      raster.StartWerteSetzen(*c, eigene && w.NachClipende, eigene && w.NachBlockende, w.Audio, w.Audiokanal);
      geaendert = true;
    }
    if (geaendert) raster.Neuzeichnen(g);
  }
}

}  // namespace kavro::planner::catalogue
