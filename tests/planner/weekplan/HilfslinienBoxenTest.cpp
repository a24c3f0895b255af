// The helper line's boxes: stacked from the next full minute, the first with
// its start time, 20 pixels for a block without length, and the part past
// midnight carried into the following days' grids (but not a block that ends
// exactly at midnight).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "planner/weekplan/HilfslinienBoxen.h"

namespace {

using namespace kavro::planner::weekplan;

constexpr std::int32_t kStunde = 90000;  // frames

TabellenObjekt Objekt(const std::string& name, std::int32_t dauer) {
  auto o = std::make_shared<TTabellenObject>();
  o->Name = name;
  o->iDauerOriginal = dauer;
  return o;
}

struct Erwartet {
  std::int32_t tag, oben, hoehe, zeit;
  std::string text;
  bool fortsetzung;
};

struct Fall {
  const char* name;
  std::vector<std::pair<std::string, std::int32_t>> schlange;
  std::int32_t jetzt, heute, zoom;
  std::vector<Erwartet> boxen;
};

TEST(HilfslinienBoxen, Lage) {
  // 10:00:20; next minute 10:01 = minute 601 -> 601 * 29 / 60 = 290 pixels.
  const std::int32_t zehnUhr = 10 * kStunde + 20 * 25;
  const std::vector<Fall> faelle = {
      {"zwei Bloecke ab der naechsten Minute", {{"A", kStunde / 2}, {"B", kStunde}}, zehnUhr, 3, 1,
       {{3, 290, 14, zehnUhr, "10:00:20 A", false}, {3, 305, 29, zehnUhr + kStunde / 2, "---> B", false}}},
      {"Zoom zwei verdoppelt", {{"A", kStunde}}, zehnUhr, 3, 2, {{3, 580, 58, zehnUhr, "10:00:20 A", false}}},
      {"Dauer 0 gibt 20 Pixel", {{"Null", 0}, {"B", 0}}, zehnUhr, 3, 1,
       {{3, 290, 20, zehnUhr, "10:00:20 Null", false}, {3, 311, 20, zehnUhr, "---> B", false}}},
      {"ueber Mitternacht am Sonntag weiter am Montag", {{"Spaet", kStunde}}, 23 * kStunde + kStunde / 2, 7, 1,
       {{7, 681, 29, 23 * kStunde + kStunde / 2, "23:30:00 Spaet", false}, {1, 0, 14, 0, "23:30:00 Spaet", true}}},
      {"genau Mitternacht geht nicht weiter", {{"Ende", kStunde}}, 23 * kStunde, 2, 1,
       {{2, 667, 29, 23 * kStunde, "23:00:00 Ende", false}}},
      {"ueber zwei Tage", {{"A", kStunde}, {"Lang", 2 * kFramesProTag}}, 23 * kStunde, 5, 1,
       {{5, 667, 29, 23 * kStunde, "23:00:00 A", false},
        {5, 697, 1392, 24 * kStunde, "---> Lang", false},
        {6, 0, 696, 0, "---> Lang", true},
        {7, 0, 696, 0, "---> Lang", true}}},
      {"leere Schlange", {}, zehnUhr, 3, 1, {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    std::vector<TabellenObjekt> objekte;
    for (const auto& [name, dauer] : f.schlange) objekte.push_back(Objekt(name, dauer));
    const std::vector<HilfslinienBox> boxen = HilfslinieLegen(objekte, f.jetzt, f.heute, f.zoom);
    ASSERT_EQ(boxen.size(), f.boxen.size());
    for (std::size_t i = 0; i < boxen.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(boxen[i].Tag, f.boxen[i].tag);
      EXPECT_EQ(boxen[i].Oben, f.boxen[i].oben);
      EXPECT_EQ(boxen[i].Hoehe, f.boxen[i].hoehe);
      EXPECT_EQ(boxen[i].Zeit, f.boxen[i].zeit);
      EXPECT_EQ(boxen[i].Text, f.boxen[i].text);
      EXPECT_EQ(boxen[i].Fortsetzung, f.boxen[i].fortsetzung);
    }
  }
}

// The objects carry their start, weekday, sort key and chain mark, so the
// grids' drawing and hover read them like plan cells.
TEST(HilfslinienBoxen, ObjekteTragenIhreLage) {
  std::vector<TabellenObjekt> objekte = {Objekt("A", 1500), Objekt("B", 3000)};
  HilfslinieLegen(objekte, 100, 4, 1);
  EXPECT_EQ(objekte[0]->Zeit, 100);
  EXPECT_EQ(objekte[1]->Zeit, 1600);
  EXPECT_EQ(objekte[1]->Tag, 4);
  EXPECT_EQ(objekte[1]->iSortierung, 4 * 10000000 + 1600);
  EXPECT_FALSE(objekte[0]->bUnterblock);
  EXPECT_TRUE(objekte[1]->bUnterblock);
  EXPECT_TRUE(objekte[1]->bHilfslinienObjekt);
  EXPECT_EQ(objekte[1]->Text, "---> B");
  // A second later the line moves on with the clock.
  HilfslinieLegen(objekte, 125, 4, 1);
  EXPECT_EQ(objekte[0]->Text, "00:00:05 A");
  EXPECT_EQ(objekte[1]->Zeit, 1625);
}

}  // namespace
