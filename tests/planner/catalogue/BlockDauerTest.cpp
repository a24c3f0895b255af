// A block's new duration in the day grids: fixture grids of a few rows, the
// cut at the next shown block (in the same day or a later one), chained
// rows, continuation rows, the filler row and the helper line.
#include <gtest/gtest.h>

#include <map>

#include "common/PlanZeitRechnung.h"
#include "planner/catalogue/BlockDauer.h"

namespace kavro::planner::catalogue::test {
namespace {

constexpr std::int32_t kStunde = 90000;  // frames; 29 pixels at zoom 1
constexpr std::int32_t X = 42;           // the block that changes

class Raster : public TagesRaster {
 public:
  Raster() : grids(7) {}
  std::vector<std::vector<TagesZelle>> grids;  // index = weekday - 1
  std::vector<TagesZelle> hilfslinie;
  std::map<std::pair<int, int>, std::int32_t> hoehen;  // (grid, row) -> pixels
  std::map<int, std::int32_t> boxen;
  std::vector<int> neuGezeichnet;

  int RasterAnzahl() const override { return static_cast<int>(grids.size()); }
  std::int32_t RasterTag(int g) const override { return g + 1; }
  int ZeilenAnzahl(int g) const override { return static_cast<int>(grids[static_cast<std::size_t>(g)].size()); }
  TagesZelle* Zelle(int g, int r) override { return &grids[static_cast<std::size_t>(g)][static_cast<std::size_t>(r)]; }
  void ZeilenHoeheSetzen(int g, int r, std::int32_t px) override { hoehen[std::make_pair(g, r)] = px; }
  void Neuzeichnen(int g) override { neuGezeichnet.push_back(g); }
  int HilfslinienAnzahl() const override { return static_cast<int>(hilfslinie.size()); }
  TagesZelle* Hilfslinienobjekt(int i) override { return &hilfslinie[static_cast<std::size_t>(i)]; }
  void HilfslinienBoxHoeheSetzen(int i, std::int32_t px) override { boxen[i] = px; }

  // A day: the top row, then rows as given, a filler at the end.
  std::vector<TagesZelle>& Tag(int tag, std::vector<TagesZelle> zeilen) {
    auto& g = grids[static_cast<std::size_t>(tag - 1)];
    g.clear();
    TagesZelle kopf;
    kopf.BlockID = -2;
    kopf.Tag = tag;
    g.push_back(kopf);
    for (TagesZelle& z : zeilen) {
      z.Tag = tag;
      g.push_back(z);
    }
    TagesZelle rest = kopf;
    g.push_back(rest);
    return g;
  }
};

TagesZelle Block(std::int32_t block, std::int32_t id, std::int32_t zeit, std::int32_t dauer, std::int32_t sender = 9) {
  TagesZelle z;
  z.BlockID = block;
  z.ID = z.HauptBlockID = id;
  z.Zeit = zeit;
  z.iDauer = z.iDauerOriginal = dauer;
  z.SenderID = sender;
  z.Text = "Block " + std::to_string(block);
  return z;
}
TagesZelle Kette(std::int32_t block, std::int32_t haupt, std::int32_t dauer) {
  TagesZelle z = Block(block, haupt + 100, 0, dauer);
  z.HauptBlockID = haupt;
  z.bUnterblock = true;
  return z;
}
TagesZelle Fueller() {
  TagesZelle z;
  z.BlockID = -2;
  return z;
}

struct Notiz {
  std::vector<std::pair<std::int32_t, std::int32_t>> tage;
  std::function<void(std::int32_t, std::int32_t)> f = [this](std::int32_t t, std::int32_t s) { tage.emplace_back(t, s); };
};

BlockDauerAuftrag Auftrag(std::int32_t dauer, std::initializer_list<int> tage) {
  BlockDauerAuftrag a;
  a.BlockID = X;
  a.Dauer = dauer;
  for (const int t : tage) a.Tage[static_cast<std::size_t>(t)] = true;
  return a;
}

TEST(BlockDauer, ZelleWaechstBisZurGrenzeUndWirdGeschnitten) {
  struct Fall {
    const char* was;
    std::int32_t dauer;
    std::int32_t gezeigt;
    bool geschnitten;
    std::int32_t fueller;  // filler height
  };
  for (const Fall& f : {Fall{"fits", kStunde, kStunde, false, 29}, Fall{"ends at the next", 2 * kStunde, 2 * kStunde, false, 0},
                        Fall{"cut", 3 * kStunde, 2 * kStunde, true, 0}}) {
    Raster r;
    r.Tag(1, {Block(X, 1, kStunde, kStunde / 2), Fueller(), Block(7, 2, 3 * kStunde, kStunde, 5)});
    Notiz n;
    BlockDauerInRastern(r, Auftrag(f.dauer, {1}), n.f);
    const TagesZelle& z = r.grids[0][1];
    EXPECT_EQ(z.iDauerOriginal, f.dauer) << f.was;
    EXPECT_EQ(z.iDauer, f.gezeigt) << f.was;
    EXPECT_EQ(z.iEnde, kStunde + f.dauer) << f.was;
    EXPECT_EQ(z.bUeberschnitten, f.geschnitten) << f.was;
    EXPECT_EQ(r.hoehen[std::make_pair(0, 1)], common::FramesInPixel(f.gezeigt)) << f.was;
    EXPECT_EQ(r.hoehen[std::make_pair(0, 2)], f.fueller) << f.was;
    // The next block's day (its week plan) is redrawn; the grid repainted.
    EXPECT_EQ(n.tage, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 5}})) << f.was;
    EXPECT_EQ(r.neuGezeichnet, std::vector<int>{0}) << f.was;
  }
}

TEST(BlockDauer, KettenFolgenAufeinander) {
  Raster r;
  r.Tag(2, {Block(X, 1, kStunde, kStunde), Kette(8, 1, kStunde / 2), Kette(9, 1, kStunde), Fueller(),
            Block(7, 2, 3 * kStunde, kStunde)});
  Notiz n;
  BlockDauerInRastern(r, Auftrag(kStunde + kStunde / 2, {2}), n.f);
  const auto& g = r.grids[1];
  // 1:00 + 1.5 h, then the first chained block to 3:00 exactly, the second cut to nothing.
  EXPECT_EQ(g[1].iDauer, kStunde + kStunde / 2);
  EXPECT_FALSE(g[1].bUeberschnitten);
  EXPECT_EQ(g[2].Zeit, 2 * kStunde + kStunde / 2);
  EXPECT_EQ(g[2].iDauer, kStunde / 2);
  EXPECT_FALSE(g[2].bUeberschnitten);
  EXPECT_EQ(g[3].Zeit, 3 * kStunde);
  EXPECT_EQ(g[3].iDauer, 0);
  EXPECT_TRUE(g[3].bUeberschnitten);
  EXPECT_EQ(r.hoehen[std::make_pair(1, 3)], 1);  // at least one pixel
  EXPECT_EQ(r.hoehen[std::make_pair(1, 4)], 0);  // the filler: something was cut
  // Shorter again: the chained row shows its whole length and loses the mark.
  BlockDauerInRastern(r, Auftrag(kStunde / 4, {2}), n.f);
  EXPECT_EQ(g[3].Zeit, kStunde + kStunde / 4 + kStunde / 2);
  EXPECT_EQ(g[3].iDauer, kStunde);
  EXPECT_FALSE(g[3].bUeberschnitten);
  EXPECT_EQ(r.hoehen[std::make_pair(1, 4)], common::FramesInPixel(kStunde / 4));  // the quarter hour left
}

TEST(BlockDauer, GrenzeAmFolgetagUndOhneGrenze) {
  Raster r;
  r.Tag(1, {Block(X, 1, 22 * kStunde, kStunde)});
  r.Tag(2, {Fueller(), Block(7, 2, kStunde, kStunde, 3)});
  Notiz n;
  BlockDauerInRastern(r, Auftrag(4 * kStunde, {1}), n.f);
  // The next shown block starts Tuesday 1:00: three hours after 22:00.
  EXPECT_EQ(r.grids[0][1].iDauer, 3 * kStunde);
  EXPECT_TRUE(r.grids[0][1].bUeberschnitten);
  EXPECT_EQ(n.tage, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {2, 3}}));

  // Alone in the week: the search goes round to its own day, whose first
  // shown row is the block itself a week later; every day passed is noted.
  for (const auto& [dauer, gezeigt] : {std::pair{30 * kStunde, 30 * kStunde}, std::pair{170 * kStunde, 168 * kStunde}}) {
    Raster allein;
    allein.Tag(4, {Block(X, 1, 22 * kStunde, kStunde)});
    Notiz m;
    BlockDauerInRastern(allein, Auftrag(dauer, {4}), m.f);
    EXPECT_EQ(allein.grids[3][1].iDauer, gezeigt) << dauer;
    EXPECT_EQ(allein.grids[3][1].bUeberschnitten, dauer != gezeigt) << dauer;
    ASSERT_EQ(m.tage.size(), 8u);
    EXPECT_EQ(m.tage.front(), std::make_pair(4, 0));
    EXPECT_EQ(m.tage[1], std::make_pair(5, 0));
    EXPECT_EQ(m.tage.back(), std::make_pair(4, 9));
  }
}

TEST(BlockDauer, FortsetzungNachMitternacht) {
  Raster r;
  TagesZelle fort = Block(X, 1, 22 * kStunde, 2 * kStunde);
  fort.bFortsetzung = true;
  fort.bNurName = false;
  r.Tag(3, {fort, Fueller(), Block(7, 2, 5 * kStunde, kStunde)});
  Notiz n;
  BlockDauerInRastern(r, Auftrag(5 * kStunde, {3}), n.f);
  const TagesZelle& z = r.grids[2][1];
  // 22:00 + 5 h: three hours after midnight, laid out from 0:00.
  EXPECT_EQ(z.iDauerOriginal, 3 * kStunde);
  EXPECT_EQ(z.iDauer, 3 * kStunde);
  EXPECT_EQ(z.Zeit, 0);
  EXPECT_EQ(r.hoehen[std::make_pair(2, 1)], common::FramesInPixel(3 * kStunde));
  EXPECT_EQ(r.hoehen[std::make_pair(2, 2)], common::FramesInPixel(2 * kStunde));
}

TEST(BlockDauer, StopptBeiGezeigterDauerUndLaesstWiederholteUndLaufende) {
  Raster r;
  TagesZelle wiederholt = Block(X, 1, kStunde, kStunde);
  wiederholt.iWiederholen = -1;
  TagesZelle laeuft = Block(X, 2, 3 * kStunde, kStunde);
  laeuft.bLaeuft = true;
  r.Tag(1, {wiederholt, laeuft, Fueller()});
  r.Tag(2, {Block(X, 3, kStunde, 2 * kStunde)});  // shows the new duration already
  r.Tag(3, {Block(X, 4, kStunde, kStunde)});
  TagesZelle box = Block(X, 5, 0, kStunde);
  TagesZelle fremd = Block(7, 6, 0, kStunde);
  r.hilfslinie = {box, fremd};
  Notiz n;
  BlockDauerInRastern(r, Auftrag(2 * kStunde, {1, 2, 3}), n.f);
  EXPECT_EQ(r.grids[0][1].iDauer, kStunde);
  EXPECT_EQ(r.grids[0][2].iDauer, kStunde);
  EXPECT_EQ(r.grids[2][1].iDauer, kStunde);  // after the stop on Tuesday
  EXPECT_TRUE(r.hoehen.empty());
  EXPECT_TRUE(r.neuGezeichnet.empty());
  // The helper line takes the duration before the grids.
  EXPECT_EQ(r.hilfslinie[0].iDauer, 2 * kStunde);
  EXPECT_EQ(r.hilfslinie[0].iDauerOriginal, 2 * kStunde);
  EXPECT_EQ(r.hilfslinie[1].iDauer, kStunde);
  EXPECT_EQ(r.boxen, (std::map<int, std::int32_t>{{0, 58}}));
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
