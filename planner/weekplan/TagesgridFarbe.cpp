#include "planner/weekplan/TagesgridFarbe.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kWochentage = 7;

// The grid of a weekday among the seven day columns; -1 when none shows it.
int GridDesTages(const AGrids& grids, std::int32_t tag) {
  for (int i = 0; i < kWochentage && i < static_cast<int>(grids.size()); ++i)
    if (grids[static_cast<std::size_t>(i)] && grids[static_cast<std::size_t>(i)]->Tag == tag) return i;
  return -1;
}

// The last cell that carries a block (fillers and the top row carry none).
TTabellenObject* LetzteZelle(TagesGrid& g) {
  for (auto it = g.Zeilen.rbegin(); it != g.Zeilen.rend(); ++it) {
    TTabellenObject* o = it->Objekt.get();
    if (o && !o->bLeer && o->iGridZeile >= 0 && o->BlockID > 0) return o;
  }
  return nullptr;
}

// The first row below the top row; nullptr when the grid has none.
TTabellenObject* ErsteZelle(TagesGrid& g) {
  for (GridZeile& z : g.Zeilen) {
    TTabellenObject* o = z.Objekt.get();
    if (o && o->iGridZeile >= 0) return o;
  }
  return nullptr;
}

bool GleicherEintrag(const TTabellenObject& a, const TTabellenObject& b) {
  if (b.bLeer || a.BlockID != b.BlockID) return false;
  return a.ScriptID != 0 ? a.ScriptID == b.ScriptID : a.ID == b.ID;
}

}  // namespace

std::vector<int> TagesgridFarbeUebernehmen(AGrids& grids, std::int32_t tag) {
  std::vector<int> geaendert;
  const int start = GridDesTages(grids, tag);
  if (start < 0) return geaendert;
  geaendert.push_back(start);
  const TTabellenObject* letzte = LetzteZelle(*grids[static_cast<std::size_t>(start)]);
  if (!letzte || letzte->iFarbe < 0) return geaendert;
  const bool laeuftWeiter = letzte->bFolgetag || letzte->iEnde >= kFramesProTag || letzte->iWiederholen == -1;
  if (!laeuftWeiter) return geaendert;
  std::int32_t t = tag;
  for (int schritt = 1; schritt < kWochentage; ++schritt) {
    t = t % kWochentage + 1;
    const int i = GridDesTages(grids, t);
    if (i < 0) break;
    TTabellenObject* erste = ErsteZelle(*grids[static_cast<std::size_t>(i)]);
    if (!erste || !GleicherEintrag(*letzte, *erste)) break;
    erste->iFarbe = letzte->iFarbe;
    erste->iSchriftFarbe = letzte->iSchriftFarbe;
    geaendert.push_back(i);
  }
  return geaendert;
}

}  // namespace kavro::planner::weekplan
