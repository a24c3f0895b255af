// The colour of a block running on past midnight carried into the first
// cells of the days it continues on, over hand-built day grids.
#include "planner/weekplan/TagesgridFarbe.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kavro::planner::weekplan;

namespace {

constexpr std::int32_t kBlau = 0xFF0000;
constexpr std::int32_t kWeiss = 0xFFFFFF;

// A row of a day grid: the top row, a filler, or a block's cell.
TabellenObjekt Zelle(std::int32_t id, std::int32_t block, std::int32_t farbe, std::int32_t ende = 0,
                     std::int32_t wiederholen = 0) {
  auto o = std::make_shared<TTabellenObject>();
  o->ID = id;
  o->ScriptID = id;
  o->BlockID = block;
  o->iFarbe = farbe;
  o->iSchriftFarbe = farbe == kBlau ? kWeiss : 0;
  o->iEnde = ende;
  o->iWiederholen = wiederholen;
  return o;
}
TabellenObjekt Fueller() {
  auto o = std::make_shared<TTabellenObject>();
  o->bLeer = true;
  o->iFarbe = 0xC0C0C0;
  return o;
}

// Eight grids (index 7 the column one week ahead) of the weekdays starting
// at Monday; each holds its top row and whatever the test adds.
AGrids Woche() {
  AGrids g;
  for (int i = 0; i < 8; ++i) {
    auto t = std::make_shared<TagesGrid>();
    t->Index = i;
    t->Tag = i < 7 ? i + 1 : 3;
    auto kopf = std::make_shared<TTabellenObject>();
    kopf->iGridZeile = -1;
    t->Zeilen.push_back({20, kopf});
    g.push_back(t);
  }
  return g;
}
void Hinzu(AGrids& g, int grid, const TabellenObjekt& o) {
  o->iGridZeile = static_cast<std::int32_t>(g[static_cast<std::size_t>(grid)]->Zeilen.size());
  g[static_cast<std::size_t>(grid)]->Zeilen.push_back({10, o});
}
std::int32_t ErsteFarbe(const AGrids& g, int grid) {
  return g[static_cast<std::size_t>(grid)]->Zeilen[1].Objekt->iFarbe;
}

}  // namespace

TEST(TagesgridFarbe, TheRunningOnBlocksColourFollowsItUntilAnotherEntryBegins) {
  AGrids g = Woche();
  // Wednesday ends with entry 7 running on past midnight; it fills Thursday
  // and begins Friday, where entry 8 follows; Saturday begins with entry 9
  // of the same block.
  Hinzu(g, 2, Zelle(5, 40, 0x00FF00, kFramesProTag / 2));
  Hinzu(g, 2, Zelle(7, 41, kBlau, kFramesProTag + 100));
  Hinzu(g, 3, Zelle(7, 41, 0x00FFFF));
  Hinzu(g, 4, Zelle(7, 41, 0x00FFFF));
  Hinzu(g, 4, Zelle(8, 42, 0x00FFFF));
  Hinzu(g, 5, Zelle(9, 41, 0x00FFFF));
  Hinzu(g, 7, Zelle(7, 41, 0x00FFFF));
  EXPECT_EQ(TagesgridFarbeUebernehmen(g, 3), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(ErsteFarbe(g, 3), kBlau);
  EXPECT_EQ(g[3]->Zeilen[1].Objekt->iSchriftFarbe, kWeiss);
  EXPECT_EQ(ErsteFarbe(g, 4), kBlau);
  EXPECT_EQ(g[4]->Zeilen[2].Objekt->iFarbe, 0x00FFFF);  // the next entry keeps its own
  EXPECT_EQ(ErsteFarbe(g, 5), 0x00FFFF);                 // the same block under another entry
  EXPECT_EQ(ErsteFarbe(g, 7), 0x00FFFF);                 // the week-ahead column is never visited
}

TEST(TagesgridFarbe, OnlyAColouredLastCellThatReachesMidnightIsCarried) {
  struct Fall {
    const char* was;
    std::int32_t farbe;
    std::int32_t ende;
    std::int32_t wiederholen;
    bool folgetag;
    bool fuellerDanach;  // a filler is the day's last row
    std::int32_t erwartet;  // Tuesday's first cell afterwards
  };
  const Fall faelle[] = {
      {"ends before midnight", kBlau, kFramesProTag - 1, 0, false, false, 0x00FFFF},
      {"no colour of its own", -1, kFramesProTag + 5, 0, false, false, 0x00FFFF},
      {"ends at midnight", kBlau, kFramesProTag, 0, false, false, kBlau},
      {"repeats", kBlau, 100, -1, false, false, kBlau},
      {"its chain runs on", kBlau, 100, 0, true, false, kBlau},
      {"filler after it", kBlau, kFramesProTag + 5, 0, false, true, kBlau},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    AGrids g = Woche();
    TabellenObjekt letzte = Zelle(7, 41, f.farbe, f.ende, f.wiederholen);
    letzte->bFolgetag = f.folgetag;
    Hinzu(g, 0, letzte);
    if (f.fuellerDanach) Hinzu(g, 0, Fueller());
    Hinzu(g, 1, Zelle(7, 41, 0x00FFFF));
    TagesgridFarbeUebernehmen(g, 1);
    EXPECT_EQ(ErsteFarbe(g, 1), f.erwartet);
  }
}

TEST(TagesgridFarbe, SundayCarriesIntoMondayAndAFillerEndsTheWalk) {
  AGrids g = Woche();
  Hinzu(g, 6, Zelle(7, 41, kBlau, 0, -1));
  Hinzu(g, 0, Zelle(7, 41, 0x00FFFF));
  Hinzu(g, 1, Fueller());
  Hinzu(g, 2, Zelle(7, 41, 0x00FFFF));
  EXPECT_EQ(TagesgridFarbeUebernehmen(g, 7), (std::vector<int>{6, 0}));
  EXPECT_EQ(ErsteFarbe(g, 0), kBlau);
  EXPECT_EQ(ErsteFarbe(g, 2), 0x00FFFF);
  // A day no grid shows changes nothing.
  EXPECT_TRUE(TagesgridFarbeUebernehmen(g, 9).empty());
}
