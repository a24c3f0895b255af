// The block dialog over fixture day grids: the ring of stops that "<<" and
// ">>" walk (today's running row, the following days, grid 7, back to
// today), passing hidden rows and the fillers of grid 7; what a stop shows
// (a placement marked in the plan, an empty cell its player's autostart
// block); and a stored placement's values in the helper line or the cells.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "planner/catalogue/BlockDialogPlan.h"
#include "planner/catalogue/BlockEigenschaften.h"
#include "support/plandienste/HauptfensterFake.h"

namespace kavro::planner::catalogue::test {
namespace {

constexpr std::int32_t kHeute = 3;  // Wednesday
constexpr std::int32_t kStunde = 90000;

struct Start {
  bool clipende = false, blockende = false, audio = false;
  std::int32_t nr = 0;
  friend bool operator==(const Start&, const Start&) = default;
};

class Raster : public TagesRaster {
 public:
  Raster() : grids(8) {
    for (int g = 0; g < 8; ++g) grids[static_cast<std::size_t>(g)].push_back(Kopf(g));
  }
  std::vector<std::vector<TagesZelle>> grids;
  std::vector<TagesZelle> hilfslinie;
  std::map<std::pair<int, int>, std::int32_t> zeilenHoehe;  // rows the grid hides
  std::map<const TagesZelle*, Start> start;
  std::vector<int> neuGezeichnet;

  int RasterAnzahl() const override { return static_cast<int>(grids.size()); }
  std::int32_t RasterTag(int g) const override { return g == 7 ? kHeute : g + 1; }
  int ZeilenAnzahl(int g) const override { return static_cast<int>(grids[static_cast<std::size_t>(g)].size()); }
  TagesZelle* Zelle(int g, int r) override {
    if (r < 0 || r >= ZeilenAnzahl(g)) return nullptr;
    return &grids[static_cast<std::size_t>(g)][static_cast<std::size_t>(r)];
  }
  void ZeilenHoeheSetzen(int, int, std::int32_t) override {}
  void Neuzeichnen(int g) override { neuGezeichnet.push_back(g); }
  int HilfslinienAnzahl() const override { return static_cast<int>(hilfslinie.size()); }
  TagesZelle* Hilfslinienobjekt(int i) override { return &hilfslinie[static_cast<std::size_t>(i)]; }
  void HilfslinienBoxHoeheSetzen(int, std::int32_t) override {}
  std::int32_t ZeilenHoehe(int g, int r) override {
    const auto it = zeilenHoehe.find({g, r});
    return it != zeilenHoehe.end() ? it->second : 20;
  }
  void StartWerteSetzen(TagesZelle& z, bool c, bool b, bool a, std::int32_t nr) override { start[&z] = {c, b, a, nr}; }

  TagesZelle Kopf(int g) const {
    TagesZelle z;
    z.BlockID = -2;
    z.Tag = RasterTag(g);
    z.iHoehe = 10;
    return z;
  }
  // Appends a row to grid g; its row index.
  int Zeile(int g, TagesZelle z) {
    z.Tag = RasterTag(g);
    if (z.iHoehe == 0 && z.Text != "versteckt") z.iHoehe = 20;
    grids[static_cast<std::size_t>(g)].push_back(z);
    return ZeilenAnzahl(g) - 1;
  }
};

TagesZelle Block(std::int32_t block, std::int32_t id, std::int32_t zeit, std::int32_t dauer = kStunde) {
  TagesZelle z;
  z.BlockID = block;
  z.ID = z.HauptBlockID = id;
  z.Zeit = zeit;
  z.iDauer = z.iDauerOriginal = dauer;
  z.SenderID = 1;  // player 2's plan
  z.Text = "Block";
  return z;
}
TagesZelle Fueller() {
  TagesZelle z;
  z.BlockID = -2;
  z.SenderID = 1;
  return z;
}

// A week on Wednesday 10:00: Monday with two blocks and fillers, Thursday
// with a hidden row, today's grid with the filler to now, the running row
// and a later block, grid 7 with a filler, a block and the final empty row.
class Woche : public ::testing::Test {
 protected:
  void SetUp() override {
    r.Zeile(0, Block(50, 11, 8 * kStunde));
    r.Zeile(0, Fueller());
    r.Zeile(0, Block(51, 12, 12 * kStunde));
    r.Zeile(0, Fueller());
    r.Zeile(1, Fueller());
    r.Zeile(2, Fueller());  // down to now: never a stop
    TagesZelle laeuft = Block(52, 99, 9 * kStunde);
    laeuft.bLaeuft = true;
    r.Zeile(2, laeuft);
    r.Zeile(2, Block(53, 13, 14 * kStunde));
    r.Zeile(2, Fueller());
    TagesZelle versteckt = Block(54, 15, 0);
    versteckt.Text = "versteckt";  // no height
    r.Zeile(3, versteckt);
    r.Zeile(3, Fueller());
    const int nurGrid = r.Zeile(4, Block(55, 16, 6 * kStunde));  // the grid hides the row
    r.zeilenHoehe[{4, nurGrid}] = 0;
    r.Zeile(4, Fueller());
    r.Zeile(5, Fueller());
    r.Zeile(6, Fueller());
    r.Zeile(7, Fueller());
    r.Zeile(7, Block(56, 17, 2 * kStunde));
    r.Zeile(7, Fueller());  // final empty row
  }
  std::vector<RingStelle> Runde(RingStelle von, bool vor) {
    std::vector<RingStelle> stops;
    RingStelle s = von;
    for (int i = 0; i < 40; ++i) {
      const auto n = RingSchritt(r, kHeute, s, vor);
      if (!n) break;
      s = *n;
      stops.push_back(s);
      if (s == von) break;
    }
    return stops;
  }
  Raster r;
};

const std::vector<RingStelle> kVorwaerts = {
    {3, 2, 3}, {3, 2, 4},                         // today after the running row
    {4, 3, 2},                                    // Thursday: the hidden row passed
    {5, 4, 2},                                    // Friday: the row the grid hides passed
    {6, 5, 1}, {7, 6, 1},                         // Saturday, Sunday
    {1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {1, 0, 4},  // Monday
    {2, 1, 1},                                    // Tuesday
    {3, 7, 2},                                    // grid 7: its filler passed, its last entry
    {3, 2, 2},                                    // back to today's running row
};

TEST_F(Woche, VorwaertsUndZurueckSindDieselbeRunde) {
  EXPECT_EQ(Runde({3, 2, 2}, true), kVorwaerts);
  std::vector<RingStelle> rueck(kVorwaerts.rbegin() + 1, kVorwaerts.rend());
  rueck.push_back({3, 2, 2});
  EXPECT_EQ(Runde({3, 2, 2}, false), rueck);
}

TEST_F(Woche, OhneLaufendeZeileBeginntHeuteBeiZeile3) {
  r.grids[2][2].bLaeuft = false;
  // Grid 7's last entry goes on at today's row 3; "<<" from there goes
  // back to grid 7, row 2 being no stop.
  EXPECT_EQ(RingSchritt(r, kHeute, {3, 7, 2}, true), (RingStelle{3, 2, 3}));
  EXPECT_EQ(RingSchritt(r, kHeute, {3, 2, 3}, false), (RingStelle{3, 7, 2}));
  // A today with fewer rows starts at its last, which is no stop when it
  // is row 2 without the running block: Thursday's first stop follows.
  r.grids[2].resize(3);
  EXPECT_EQ(RingSchritt(r, kHeute, {3, 7, 2}, true), (RingStelle{4, 3, 2}));
}

TEST_F(Woche, OhneHaltKeinSchritt) {
  for (auto& g : r.grids)
    for (std::size_t z = 1; z < g.size(); ++z) g[z].iHoehe = 0;
  EXPECT_EQ(RingSchritt(r, kHeute, {3, 2, 2}, true), std::nullopt);
  EXPECT_EQ(RingSchritt(r, kHeute, {3, 2, 2}, false), std::nullopt);
  EXPECT_EQ(RingSchritt(r, 0, {3, 2, 2}, true), std::nullopt);
}

TEST_F(Woche, HaltZeigtPlatzierungOderAutoblock) {
  kavro::test::HauptfensterFake fake;
  BlockEigenschaften p;
  p.PanelSichtbar = true;
  p.iBlockID = 52;
  p.iBlockZeitID = 99;
  p.iTag = 3;
  p.iGrid = 2;
  p.iZeile = 2;
  // A block row: its block and placement, marked alone in the plan.
  ASSERT_TRUE(p.PlanBlaettern(r, kHeute, true));
  EXPECT_EQ(std::tie(p.iBlockID, p.iBlockZeitID, p.iTag, p.iZeit, p.iGrid, p.iZeile),
            std::make_tuple(53, 13, 3, 14 * kStunde, 2, 3));
  EXPECT_EQ(fake.protokoll.aufrufe,
            (std::vector<std::string>{"SelektionAufheben()", "BlockSelektieren(13, 2, 3)"}));
  // The filler after it: player 2's autostart block from the block's end.
  fake.protokoll.leeren();
  ASSERT_TRUE(p.PlanBlaettern(r, kHeute, true));
  EXPECT_EQ(std::tie(p.iBlockID, p.iBlockZeitID, p.iTag, p.iZeit, p.iZeile), std::make_tuple(-2, 0, 3, 15 * kStunde, 4));
  EXPECT_EQ(fake.protokoll.aufrufe, std::vector<std::string>{"SelektionAufheben()"});
  // A cell showing the name alone shows no start.
  r.grids[0][1].bNurName = true;
  p.iTag = 7;
  p.iGrid = 6;
  p.iZeile = 1;
  ASSERT_TRUE(p.PlanBlaettern(r, kHeute, true));
  EXPECT_EQ(std::tie(p.iBlockID, p.iBlockZeitID, p.iTag, p.iZeit), std::make_tuple(50, 11, 1, 0));
  EXPECT_TRUE(p.bNurName);
  // Browsing stays enabled on an empty cell, which has no placement.
  p.iBlockZeitID = 0;
  fake.sendeplanVerfuegbar = true;
  const auto f = p.BlaetternFreigeben(nullptr);
  EXPECT_TRUE(f.Vor && f.Zurueck);
}

TEST_F(Woche, PlatzierungErreichtHilfslinieOderZellen) {
  // A chained row under Monday's first block.
  TagesZelle kette = Block(57, 21, 9 * kStunde);
  kette.HauptBlockID = 11;
  kette.bUnterblock = true;
  const int k = r.Zeile(0, kette);
  const PlatzierungsWerte w{11, true, false, -1, true, 3};
  // On the helper line only its objects take the values.
  TagesZelle h = Block(50, 11, 0);
  r.hilfslinie = {Block(60, 30, 0), h};
  PlatzierungInRastern(r, w);
  EXPECT_EQ(r.hilfslinie[1].iWiederholen, -1);
  EXPECT_EQ(r.start.at(&r.hilfslinie[1]), (Start{true, false, true, 3}));
  EXPECT_EQ(r.start.size(), 1u);
  EXPECT_EQ(r.grids[0][1].iWiederholen, 0);
  EXPECT_TRUE(r.neuGezeichnet.empty());
  // Otherwise the cells whose main entry it is; the chained one keeps its
  // own start; Monday is repainted, nothing else.
  r.hilfslinie.clear();
  r.start.clear();
  PlatzierungInRastern(r, w);
  EXPECT_EQ(r.grids[0][1].iWiederholen, -1);
  EXPECT_EQ(r.start.at(&r.grids[0][1]), (Start{true, false, true, 3}));
  EXPECT_EQ(r.grids[0][static_cast<std::size_t>(k)].iWiederholen, -1);
  EXPECT_EQ(r.start.at(&r.grids[0][static_cast<std::size_t>(k)]), (Start{false, false, true, 3}));
  EXPECT_EQ(r.start.size(), 2u);
  EXPECT_EQ(r.neuGezeichnet, std::vector<int>{0});
  // Repeat off again: an endless chained row still repeats.
  r.grids[0][static_cast<std::size_t>(k)].iDauerOriginal = -1;
  PlatzierungInRastern(r, {11, false, false, 0, false, 0});
  EXPECT_EQ(r.grids[0][1].iWiederholen, 0);
  EXPECT_EQ(r.grids[0][static_cast<std::size_t>(k)].iWiederholen, -1);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
