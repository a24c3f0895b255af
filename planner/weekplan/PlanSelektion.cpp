/*
 * Keeps the marking of plan entries, which lives in two places at once: the bMarkiert flag of the
 * cells and the model's list SelektierteObjekte. BlockSelektieren is the centre: it follows an
 * entry over midnight into the neighbouring day grids, and both the rubber band and the clearing
 * of the marking go through it. SelektionNachfuehren brings the list into line with a cell's flag,
 * so the flag has to be set first. SelektionAnzeigen then reports the count to the status bar. Two
 * free functions sort cells and describe a block in words.
 */
#include "planner/weekplan/PlanSelektion.h"

#include <algorithm>

#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kTextEinBlock = 859;      // "1 Block markiert"
constexpr int kTextBloecke = 860;       // "Blöcke markiert"
constexpr int kTextStart = 861;         // "Start:"
constexpr int kTextDauer = 862;         // "Dauer:"
constexpr int kTextEnde = 863;          // "Ende:"

bool Hauptzeile(const TTabellenObject& o) { return o.HauptBlockID == o.ID; }

}  // namespace

PlanSelektion::PlanSelektion(Wochenplan& modell, PlanSelektionQuellen q) : m_(modell), q_(std::move(q)) {}

// Columns count from 1 while Grids counts from 0; a column outside the range gives null, which
// ends the walks over midnight.
std::shared_ptr<TagesGrid> PlanSelektion::GridSpalte(int c) const {
  if (c < 1 || static_cast<std::size_t>(c) > m_.Grids.size()) return nullptr;
  return m_.Grids[static_cast<std::size_t>(c - 1)];
}

std::shared_ptr<TagesGrid> PlanSelektion::GridHeute() const {
  const std::int32_t heute = q_.HeuteTag ? q_.HeuteTag() : common::WochentagHeute();
  for (const auto& g : m_.Grids)
    if (g && g->Tag == heute) return g;
  return nullptr;
}

// A row outside the grid gives null, so the backward walk may ask for the last-but-one row even in
// a grid with a single row.
TabellenObjekt PlanSelektion::ObjektIn(const TagesGrid& g, int zeile) {
  if (zeile < 0 || static_cast<std::size_t>(zeile) >= g.Zeilen.size()) return nullptr;
  return g.Zeilen[static_cast<std::size_t>(zeile)].Objekt;
}

bool PlanSelektion::Markierbar(const TTabellenObject& o) const {
  if (o.Text.empty() || o.bLaeuft || o.ID == 0) return false;
  // An unset source or the value 0 means that nothing is running and excludes no entry.
  const std::int32_t laufend = q_.LaufendeID ? q_.LaufendeID() : 0;
  const std::int32_t manuell = q_.ManuelleID ? q_.ManuelleID() : 0;
  return !(laufend != 0 && o.ID == laufend) && !(manuell != 0 && o.ID == manuell);
}

void PlanSelektion::SelektionNachfuehren(const TabellenObjekt& o) {
  if (!o) return;
  auto& liste = m_.SelektierteObjekte;
  if (o->bMarkiert) {
    // Compared by ID, not by pointer: an entry running over midnight has several cells but one
    // place in the list, so it counts as one block.
    const bool da = std::any_of(liste.begin(), liste.end(), [&](const TabellenObjekt& s) { return s && s->ID == o->ID; });
    if (!da) liste.push_back(o);
  } else {
    SelektionEntfernen(o->ID);
  }
}

void PlanSelektion::markieren(const std::shared_ptr<TagesGrid>& g, const TabellenObjekt& o, bool an) {
  o->bMarkiert = an;
  SelektionNachfuehren(o);
  if (g && m_.GridNeuzeichnen) m_.GridNeuzeichnen(g->Index);
}

void PlanSelektion::BlockSelektieren(std::int32_t id, const std::shared_ptr<TagesGrid>& grid, bool bKette,
                                     bool bMarkieren, const TabellenObjekt& o) {
  if (!grid || !o || o->Text.empty() || o->bLaeuft) return;
  o->bMarkiert = bMarkieren;

  // The mark is carried to the helper-line cells with the same ID; the walk over midnight and the
  // chain are skipped.
  if (o->bHilfslinienObjekt) {
    for (const TabellenObjekt& h : m_.HilfslinienObjekte) {
      if (!h || h->ID != o->ID) continue;
      h->bMarkiert = bMarkieren;
      SelektionNachfuehren(h);
    }
    SelektionNachfuehren(o);
    if (q_.HilfslinieNeuzeichnen) q_.HilfslinieNeuzeichnen();
    SelektionAnzeigen();
    if (m_.GridNeuzeichnen) m_.GridNeuzeichnen(grid->Index);
    return;
  }
  SelektionNachfuehren(o);

  // Forward over midnight: the run continues in row 1 of the next days
  // while the row is one of the last two of its grid. A week holds seven
  // days, so a block repeating all week stops after them.
  {
    TabellenObjekt p = o;
    std::int32_t d = grid->Tag;
    for (int schritt = 0; schritt < 7; ++schritt) {
      const auto pg = p->oGrid.lock();
      const auto zeilen = static_cast<std::int32_t>(pg ? pg->Zeilen.size() : 0);
      // Example: in a grid of 6 rows, rows 4 and 5 pass and row 3 ends the walk. A cell whose grid
      // is gone counts 0 rows and ends it as well.
      if (zeilen != p->iGridZeile + 1 && zeilen != p->iGridZeile + 2) break;
      d = d % 7 + 1;
      const auto g = GridSpalte(d);
      if (!g) break;
      const TabellenObjekt n = ObjektIn(*g, 1);
      // Another entry's cell ends the run, and so does coming back to the starting cell after a
      // full round of the week.
      if (!n || n->ID != id || n == o) break;
      markieren(g, n, bMarkieren);
      p = n;
    }
  }
  // Backward over midnight: from row 1 into the last block row of the days
  // before (the last-but-one row, the last one when that is a filler).
  {
    TabellenObjekt p = o;
    std::int32_t d = grid->Tag;
    for (int schritt = 0; schritt < 7 && p->iGridZeile == 1; ++schritt) {
      d = d == 1 ? 7 : d - 1;
      const auto g = GridSpalte(d);
      if (!g || g->Zeilen.empty()) break;
      const int letzte = static_cast<int>(g->Zeilen.size()) - 1;
      TabellenObjekt v = ObjektIn(*g, letzte - 1);
      if (!v || v->BlockID == -2) v = ObjektIn(*g, letzte);
      if (!v || v->ID != id || v == o) break;
      markieren(g, v, bMarkieren);
      p = v;
    }
  }
  // Column 8 shows today's weekday a week ahead.
  if (const auto g8 = GridSpalte(iSpaltenAnzahl); g8 && g8 != grid) {
    const TabellenObjekt n = ObjektIn(*g8, 1);
    if (n && n->ID == id && n != o) markieren(g8, n, bMarkieren);
  }
  SelektionAnzeigen();

  if (bKette) {
    // The chain's cells are collected first and then marked with bKette false, so the recursion
    // goes only one level deep. Only rows of this grid whose mark still differs are taken; each
    // then follows its own way over midnight.
    std::vector<TabellenObjekt> kette;
    for (const GridZeile& z : grid->Zeilen)
      if (z.Objekt && z.Objekt != o && z.Objekt->HauptBlockID == o->HauptBlockID &&
          z.Objekt->bMarkiert != bMarkieren)
        kette.push_back(z.Objekt);
    for (const TabellenObjekt& k : kette) BlockSelektieren(k->ID, grid, false, bMarkieren, k);
  }
  if (m_.GridNeuzeichnen) m_.GridNeuzeichnen(grid->Index);
}

void PlanSelektion::SelektionAufheben() {
  for (const auto& g : m_.Grids) {
    if (!g) continue;
    bool geaendert = false;
    for (const GridZeile& z : g->Zeilen) {
      if (!z.Objekt || !z.Objekt->bMarkiert) continue;
      BlockSelektieren(z.Objekt->ID, g, false, false, z.Objekt);
      // Needed because BlockSelektieren returns early for a playing or textless cell and leaves
      // its flag set.
      z.Objekt->bMarkiert = false;
      geaendert = true;
    }
    if (geaendert && m_.GridNeuzeichnen) m_.GridNeuzeichnen(g->Index);
  }
  // BlockSelektieren does nothing without a grid, so today's is lent to the helper-line entries.
  // If there is none, their flag is just cleared and the list is emptied further down.
  const auto heute = GridHeute();
  for (const TabellenObjekt& h : m_.HilfslinienObjekte)
    if (h && h->bMarkiert) {
      if (heute) BlockSelektieren(h->ID, heute, false, false, h);
      h->bMarkiert = false;
    }
  if (q_.HilfslinieNeuzeichnen) q_.HilfslinieNeuzeichnen();
  if (q_.PanBlockVerstecken) q_.PanBlockVerstecken();
  // Cells a rebuild detached from their grid stay in the list; they lose
  // their mark with it.
  for (const TabellenObjekt& s : m_.SelektierteObjekte)
    if (s) s->bMarkiert = false;
  m_.EingefuegteBlockzeiten.clear();
  m_.SelektierteObjekte.clear();
  SelektionAnzeigen();
}

// With nothing marked the text is empty, which clears the marking message in panel 3.
int PlanSelektion::SelektionAnzeigen() {
  const int n = static_cast<int>(m_.SelektierteObjekte.size());
  std::string text;
  if (n == 1)
    text = texts::GetTextSprache(kTextEinBlock);
  else if (n >= 2)
    text = std::to_string(n) + " " + texts::GetTextSprache(kTextBloecke);
  if (q_.Status) q_.Status(3, text);
  return n;
}

// Puts each marked main entry directly before its chained ones, with the main entries in the order
// they had. Example: A2 (chained to A), B, A becomes B, A, A2.
void PlanSelektion::SelektionOrdnen() {
  const std::vector<TabellenObjekt> c = m_.SelektierteObjekte;
  std::vector<bool> genommen(c.size(), false);
  std::vector<TabellenObjekt> neu;
  while (neu.size() < c.size()) {
    std::size_t h = c.size();
    for (std::size_t i = 0; i < c.size(); ++i)
      if (!genommen[i] && c[i] && Hauptzeile(*c[i])) {
        h = i;
        break;
      }
    // No main entry is left to take. Without this exit the loop would never end when a chained
    // entry remains, since neu could not grow any further.
    if (h == c.size()) break;
    genommen[h] = true;
    neu.push_back(c[h]);
    const std::int32_t haupt = c[h]->ID;
    for (std::size_t i = 0; i < c.size(); ++i)
      if (!genommen[i] && c[i] && c[i]->HauptBlockID == haupt) {
        genommen[i] = true;
        neu.push_back(c[i]);
      }
  }
  // A chained entry whose main entry is not marked: the order stays.
  m_.SelektierteObjekte = neu.size() == c.size() ? std::move(neu) : c;
}

void PlanSelektion::RahmenBeginnen() {
  RahmenIDs.clear();
  RahmenAktiv = true;
}

// Takes the band's present rows in either direction. Example: drawn from row 5 to row 2 it marks 2
// to 5; drawn back to row 4 it gives back 2 and 3. Entries marked before the band reached them are
// not in RahmenIDs and keep their mark.
void PlanSelektion::RahmenZiehen(const std::shared_ptr<TagesGrid>& g, int von, int bis) {
  if (!g) return;
  if (von > bis) std::swap(von, bis);
  von = std::max(von, 0);
  bis = std::min(bis, static_cast<int>(g->Zeilen.size()) - 1);
  std::vector<std::int32_t> drin;
  for (int r = von; r <= bis; ++r) {
    const TabellenObjekt o = ObjektIn(*g, r);
    if (!o || o->Name.empty()) continue;
    // Noted before the mark is tested, because rows the band marked on an earlier call must still
    // count as covered.
    drin.push_back(o->ID);
    if (o->bMarkiert || !Markierbar(*o)) continue;
    BlockSelektieren(o->ID, g, false, true, o);
    if (std::find(RahmenIDs.begin(), RahmenIDs.end(), o->ID) == RahmenIDs.end()) RahmenIDs.push_back(o->ID);
  }
  // Rows the band marked and covers no longer are given back.
  for (std::int32_t& id : RahmenIDs) {
    if (id == 0 || std::find(drin.begin(), drin.end(), id) != drin.end()) continue;
    for (const GridZeile& z : g->Zeilen)
      if (z.Objekt && z.Objekt->ID == id && z.Objekt->bMarkiert) BlockSelektieren(id, g, false, false, z.Objekt);
    // Zero empties the place without erasing it, which would invalidate the running loop. If the
    // band returns to the entry, its ID is simply appended again.
    id = 0;
  }
}

void PlanSelektion::RahmenBeenden() {
  RahmenAktiv = false;
  RahmenIDs.clear();
}

// Shell sort in place by iSortierung over the cells 0 to hoch, hoch included and cut to the size
// of the list; later cells stay where they are. With 5 cells the gaps are 2 and then 1. A null
// cell sorts as 0, and cells with equal keys may change places.
void ObjekteNachSortierung(std::vector<TabellenObjekt>& a, int hoch) {
  const int n = std::min(hoch + 1, static_cast<int>(a.size()));
  if (n < 2) return;
  const auto schluessel = [](const TabellenObjekt& o) { return o ? o->iSortierung : 0; };
  if (n == 2) {
    if (schluessel(a[0]) > schluessel(a[1])) std::swap(a[0], a[1]);
    return;
  }
  for (int luecke = n / 2; luecke > 0; luecke /= 2)
    for (int i = luecke; i < n; ++i)
      for (int j = i - luecke; j >= 0 && schluessel(a[static_cast<std::size_t>(j)]) >
                                          schluessel(a[static_cast<std::size_t>(j + luecke)]);
           j -= luecke)
        std::swap(a[static_cast<std::size_t>(j)], a[static_cast<std::size_t>(j + luecke)]);
}

// Start, duration and end are frame counts at 25 a second, so an iDauer of 1500 is one minute.
std::string BlockInformation(const TTabellenObject& o) {
  return "\"" + o.Name + "\" " + texts::GetTextSprache(kTextStart) + " " + common::FramesInZeit(o.Zeit, 25) + " " +
         texts::GetTextSprache(kTextDauer) + " " + common::FramesInZeitMitTag(o.iDauer, 25) + " " +
         texts::GetTextSprache(kTextEnde) + " " + common::FramesInZeit(o.iEnde, 25);
}

}  // namespace kavro::planner::weekplan
