// The day columns built from small plans at a fixed moment, at zoom 1: an
// hour is 29 pixels, a day 696, a column with its top row 706 high.
#include "planner/weekplan/WochenplanBau.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "common/PlanZeitRechnung.h"
#include "planner/weekplan/WochenplanFixture.h"

using namespace kavro::planner::weekplan;
using namespace kavro::test;
using namespace std::chrono;

namespace {

// One row as the widgets see it: kind, text, start, duration, end, top and
// the pixels it takes up.
struct Zeile {
  char art;  // K top row, F filler, B block, U chained, N name only, J now playing, M manual start
  std::string text;
  std::int32_t zeit, dauer, ende, oben, belegt;
  friend bool operator==(const Zeile&, const Zeile&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Zeile& z) {
    return os << z.art << " '" << z.text << "' " << z.zeit << " " << z.dauer << " " << z.ende << " @" << z.oben
              << " +" << z.belegt;
  }
};

char Art(const TTabellenObject& o, std::size_t i) {
  if (i == 0) return 'K';
  if (o.bLeer) return 'F';
  if (o.bLaeuft) return o.bManuellerStart ? 'M' : 'J';
  if (o.bNurName) return 'N';
  return o.bUnterblock ? 'U' : 'B';
}

// The visible rows (hidden ones take no space); fillers and the top row
// show only their place.
std::vector<Zeile> Abbild(const TagesGrid& g);

// Builds every column of the plan and returns their rows.
std::vector<std::vector<Zeile>> Bauen(WochenplanPlan& p) {
  p.AlleBauen();
  std::vector<std::vector<Zeile>> spalten;
  for (const auto& g : p.grids) spalten.push_back(Abbild(*g));
  return spalten;
}

std::vector<Zeile> Abbild(const TagesGrid& g) {
  std::vector<Zeile> zeilen;
  for (std::size_t i = 0; i < g.Zeilen.size(); ++i) {
    const TTabellenObject& o = *g.Zeilen[i].Objekt;
    const std::int32_t belegt = TagesGrid::Belegt(g.Zeilen[i].Hoehe);
    if (belegt == 0) continue;
    const char art = Art(o, i);
    if (art == 'K' || art == 'F')
      zeilen.push_back({art, "", 0, 0, 0, g.ZeilenOben(i), belegt});
    else
      zeilen.push_back({art, o.Text, o.Zeit, o.iDauer, o.iEnde, g.ZeilenOben(i), belegt});
  }
  return zeilen;
}

const Zeile kKopf{'K', "", 0, 0, 0, 0, 10};
Zeile Fueller(std::int32_t oben, std::int32_t belegt) { return {'F', "", 0, 0, 0, oben, belegt}; }
const std::vector<Zeile> kLeererTag{kKopf, Fueller(10, 696)};

}  // namespace

TEST(WochenplanBau, EmptyPlanShowsFillersAndTodaysPlayingBlock)
{
  WochenplanPlan p;
  p.e.LaufenderBlock.ScriptNr = 5;
  p.e.LaufenderBlock.Name = "News";
  p.e.LaufenderBlock.Beginn = Std(9.5);
  p.e.LaufenderBlock.Dauer = Std(1);
  const auto s = Bauen(p);
  for (int k : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(s[k - 1], kLeererTag) << "column " << k;
  // Today: a filler to ten pixels above now (10:00 is 290 px), the playing
  // block from there to its end at 10:30 (14 px), a filler to midnight.
  const std::vector<Zeile> heute{kKopf, Fueller(10, 280), {'J', "Jetzt:\"News\"", Std(9.5), Std(1), Std(10.5), 290, 14},
                                 Fueller(304, 402)};
  EXPECT_EQ(s[2], heute);
  // Column 8 ends at now (10 + 290) and closes with the empty rest.
  EXPECT_EQ(s[7], (std::vector<Zeile>{kKopf, Fueller(10, 290), Fueller(300, 406)}));
  EXPECT_EQ(p.e.LaufenderBlock.Ende, Std(10.5));
}

TEST(WochenplanBau, DeletedPlayingBlockGivesNoNowPlayingRowInAnyLanguage)
{
  for (const char* name : {"Gelöschter Block", "Deleted block", "News"}) {
    WochenplanPlan p;
    p.e.LaufenderBlock.ScriptNr = 5;
    p.e.LaufenderBlock.Name = name;
    p.e.LaufenderBlock.Dauer = Std(20);
    p.e.LaufenderBlockGeloescht = true;
    const auto s = Bauen(p);
    EXPECT_EQ(s[2], (std::vector<Zeile>{kKopf, Fueller(10, 280), Fueller(290, 416)})) << name;
  }
}

TEST(WochenplanBau, DatedEntryShowsOnlyFromItsDateOn)
{
  // Sunday 30 December 2029 at 08:00: Monday's column is 31 December, the
  // columns from Tuesday are January 2030.
  WochenplanPlan p;
  p.e.HeuteTag = 7;
  p.e.Heute = local_days{2029y / December / 30};
  p.e.Jetzt = Std(8);
  p.Block(1, "Neu", Std(1));
  p.Block(2, "Immer", Std(1));
  for (int tag = 1; tag <= 7; ++tag) {
    p.Eintrag(tag, tag, Std(14), 1).Farbe = 20300101;
    p.Eintrag(10 + tag, tag, Std(16), 2);
  }
  const auto s = Bauen(p);
  for (int k = 1; k <= 7; ++k) {
    bool neu = false, immer = false;
    for (const Zeile& z : s[k - 1]) {
      neu = neu || z.text == "14:00 \"Neu\"";
      immer = immer || z.text == "16:00 \"Immer\"";
    }
    EXPECT_EQ(neu, k >= 2 && k <= 6) << "column " << k;
    EXPECT_TRUE(immer) << "column " << k;
  }
}

TEST(WochenplanBau, BlockPastMidnightContinuesByNameOnTheNextDay)
{
  WochenplanPlan p;
  p.Block(1, "Spaet", Std(3));
  p.Eintrag(1, 1, Std(23), 1);
  const auto s = Bauen(p);
  // Monday: the block at 23:00 (10 + 667) cut at midnight.
  EXPECT_EQ(s[0], (std::vector<Zeile>{kKopf, Fueller(10, 667), {'B', "23:00 \"Spaet\"", Std(23), Std(3), Std(26), 677, 29}}));
  EXPECT_TRUE(p.grids[0]->Zeilen.back().Objekt->bFolgetag);
  // Tuesday: the name alone from 00:00 to 02:00 (58 px), then a filler.
  EXPECT_EQ(s[1], (std::vector<Zeile>{kKopf, {'N', "Spaet", Std(23), Std(3), Std(26), 10, 58}, Fueller(68, 638)}));
  EXPECT_EQ(p.grids[1]->Zeilen[1].Objekt->Tag, 2);
  EXPECT_EQ(s[3], kLeererTag);  // Thursday: nothing reaches it
}

TEST(WochenplanBau, RepeatingBlockRunsUntilTheNextEntry)
{
  WochenplanPlan p;
  p.Block(1, "Loop", Std(0.5));
  p.Block(2, "Morgen", Std(1));
  p.Eintrag(1, 5, Std(20), 1).Wiederholen = true;
  p.Eintrag(2, 1, Std(8), 2);
  const auto s = Bauen(p);
  // Friday 20:00 until Monday 08:00: 60 hours, stretched to midnight.
  EXPECT_EQ(s[4], (std::vector<Zeile>{kKopf, Fueller(10, 580), {'B', "20:00 \"Loop\"", Std(20), Std(60), Std(8), 590, 116}}));
  // Saturday and Sunday: the name over the whole day.
  for (int k : {6, 7})
    EXPECT_EQ(s[k - 1], (std::vector<Zeile>{kKopf, {'N', "Loop", Std(20), Std(60), Std(8), 10, 696}})) << k;
  // Monday: the name until 08:00, then the entry of 08:00.
  EXPECT_EQ(s[0], (std::vector<Zeile>{kKopf, {'N', "Loop", Std(20), Std(60), Std(8), 10, 232},
                                      {'B', "08:00 \"Morgen\"", Std(8), Std(1), Std(9), 242, 29}, Fueller(271, 435)}));
  EXPECT_EQ(s[1], kLeererTag);  // Tuesday: Monday's block ends the run
}

TEST(WochenplanBau, RepeatingOnlyEntryStandsForAWeek)
{
  WochenplanPlan p;
  p.Block(1, "Loop", Std(0.5));
  p.Eintrag(1, 5, Std(20), 1).Wiederholen = true;
  const auto s = Bauen(p);
  EXPECT_EQ(s[4].back(), (Zeile{'B', "20:00 \"Loop\"", Std(20), 15120000, Std(20.5), 590, 116}));
  for (int k : {6, 7, 1, 2}) EXPECT_EQ(s[k - 1][1].art, 'N') << k;
}

TEST(WochenplanBau, OverlappingBlockIsCutAtTheNextStart)
{
  WochenplanPlan p;
  p.Block(1, "Lang", Std(2));
  p.Block(2, "Kurz", Std(1));
  p.Eintrag(1, 4, Std(8), 1);
  p.Eintrag(2, 4, Std(9), 2);
  const auto s = Bauen(p);
  EXPECT_EQ(s[3], (std::vector<Zeile>{kKopf, Fueller(10, 232), {'B', "08:00 \"Lang\"", Std(8), Std(1), Std(9), 242, 29},
                                      {'B', "09:00 \"Kurz\"", Std(9), Std(1), Std(10), 271, 29}, Fueller(300, 406)}));
  EXPECT_TRUE(p.grids[3]->Zeilen[2].Objekt->bUeberschnitten);
  EXPECT_FALSE(p.grids[3]->Zeilen[3].Objekt->bUeberschnitten);
}

TEST(WochenplanBau, ChainedBlocksFollowTheirMainEntry)
{
  WochenplanPlan p;
  p.Block(1, "A", Std(1));
  p.Block(2, "B", Std(0.5));
  p.Block(3, "C", Std(0.5));
  p.Eintrag(1, 4, Std(8), 1);
  p.Kette(3, 1, 2, 3);
  p.Kette(2, 1, 1, 2);
  const auto s = Bauen(p);
  EXPECT_EQ(s[3], (std::vector<Zeile>{kKopf, Fueller(10, 232), {'B', "08:00 \"A\"", Std(8), Std(1), Std(9), 242, 29},
                                      {'U', " << \"B\"", Std(9), Std(0.5), Std(9.5), 271, 14},
                                      {'U', " << \"C\"", Std(9.5), Std(0.5), Std(10), 285, 15}, Fueller(300, 406)}));
}

TEST(WochenplanBau, TodaysColumnStartsAtNowAndColumnEightEndsThere)
{
  WochenplanPlan p;
  p.Block(1, "Frueh", Std(1));
  p.Block(2, "Mittag", Std(1));
  p.Eintrag(1, 3, Std(8), 1);
  p.Eintrag(2, 3, Std(12), 2);
  const auto s = Bauen(p);
  EXPECT_EQ(s[2], (std::vector<Zeile>{kKopf, Fueller(10, 280), Fueller(290, 68),
                                      {'B', "12:00 \"Mittag\"", Std(12), Std(1), Std(13), 358, 29}, Fueller(387, 319)}));
  EXPECT_EQ(s[7], (std::vector<Zeile>{kKopf, Fueller(10, 232), {'B', "08:00 \"Frueh\"", Std(8), Std(1), Std(9), 242, 29},
                                      Fueller(271, 29), Fueller(300, 406)}));
  for (const auto& z : p.grids[7]->Zeilen) EXPECT_TRUE(z.Objekt->bNaechsteWoche);
}

TEST(WochenplanBau, RunningManualStartAcrossMidnight)
{
  WochenplanPlan p;
  p.e.Jetzt = Std(23);
  p.e.LaufenderBlock.ScriptNr = 0xFFFF;
  p.e.ManuellerBlock.ScriptNr = -1;
  p.e.ManuellerBlock.Beginn = Std(22);
  p.e.ManuellerBlock.Dauer = Std(4);
  p.e.ManuellerBlock.Ende = Std(26);
  const auto s = Bauen(p);
  // Today: the manual start from ten pixels above 23:00 to midnight.
  EXPECT_EQ(s[2], (std::vector<Zeile>{kKopf, Fueller(10, 657),
                                      {'M', "Jetzt:\"Manueller Blockstart\"", Std(22), Std(4), Std(26), 667, 39}}));
  // Thursday: its last two hours by name, then a filler.
  EXPECT_EQ(s[3], (std::vector<Zeile>{kKopf, {'N', "Manueller Blockstart", Std(22), Std(4), Std(26), 10, 58},
                                      Fueller(68, 638)}));
  EXPECT_EQ(s[4], kLeererTag);
}

TEST(WochenplanBau, FiveMinuteBlockIsTwoPixelsAndTheNextStartsInPlace)
{
  WochenplanPlan p;
  p.Block(1, "Kurz", Std(5.0 / 60));
  p.Block(2, "Danach", Std(1));
  p.Eintrag(1, 4, Std(8), 1);
  p.Eintrag(2, 4, Std(9), 2);
  Bauen(p);
  const TagesGrid& g = *p.grids[3];
  ASSERT_EQ(g.Zeilen.size(), 6u);  // top, filler, block, filler, block, filler
  EXPECT_EQ(g.Zeilen[2].Objekt->iHoehe, 2);
  EXPECT_EQ(g.Zeilen[2].Hoehe, 1);
  // The gap after it is a filler, and the next block starts at 09:00.
  EXPECT_EQ(g.ZeilenOben(3), 244);
  EXPECT_EQ(g.ZeilenOben(4) - iKopfHoehe, kavro::common::FramesInPixel(Std(9)));
}

TEST(WochenplanBau, HiddenWeekdayKeepsOnlyItsTopRow)
{
  WochenplanPlan p;
  p.Block(1, "A", Std(1));
  p.Eintrag(1, 4, Std(8), 1);
  WochenplanBau bau(p.e);
  auto g = bau.GridAnlegen(4);
  bau.SpalteBauen(g, 4, false);
  ASSERT_EQ(g->Zeilen.size(), 1u);
  EXPECT_EQ(g->Name, "Grid3");
  EXPECT_EQ(g->Tag, 4);
  EXPECT_EQ(g->Zeilen[0].Objekt->BlockID, -2);
  EXPECT_EQ(g->Zeilen[0].Objekt->iGridZeile, -1);
}

TEST(WochenplanBau, SelectionSurvivesARebuildAndInsertedEntriesAreSelected)
{
  WochenplanPlan p;
  p.Block(1, "A", Std(1));
  p.Eintrag(1, 4, Std(8), 1);
  p.Eintrag(2, 4, Std(12), 1);
  Bauen(p);
  const TabellenObjekt alt = p.grids[3]->Zeilen[2].Objekt;
  alt->bMarkiert = true;
  p.e.SelektierteObjekte = {alt};
  p.e.EingefuegteBlockzeiten = {{4, 0, 2}};
  WochenplanBau bau(p.e);
  bau.SpalteBauen(p.grids[3], 4);
  // The old cell lives on in the selection, detached from the grid.
  EXPECT_NE(p.grids[3]->Zeilen[2].Objekt, alt);
  EXPECT_EQ(alt->ID, 1);
  EXPECT_TRUE(p.grids[3]->Zeilen[2].Objekt->bMarkiert);
  ASSERT_EQ(p.e.SelektierteObjekte.size(), 2u);
  EXPECT_EQ(p.e.SelektierteObjekte[1]->ID, 2);
  EXPECT_TRUE(p.e.SelektierteObjekte[1]->bMarkiert);
}

TEST(WochenplanNaechster, AgreesWithTheSearchOverTheWholePlan)
{
  // Entries of two week plans on several days, equal times, a dated one, a
  // manual start, a chained entry and a removed main entry: the builder's
  // indexed search must give what the plain search over the list gives, for
  // every day and times before, on and after the entries.
  WochenplanPlan p;
  p.Eintrag(1, 1, Std(6), 10);
  p.Eintrag(2, 1, Std(6), 11);  // same time: the first in the table wins
  p.Eintrag(3, 3, Std(20), 10);
  p.Eintrag(4, 5, Std(0), 10).Farbe = 20300101;
  p.Eintrag(5, 5, Std(12), 10).SenderID = 1;
  p.Eintrag(6, 6, Std(23.5), 10).Farbe = -1;
  p.Eintrag(7, 7, Std(8), 10).HauptBlockID = -1;
  p.Kette(8, 3, 1, 11);
  p.Eintrag(9, 2, Std(1), 12);
  WochenplanBau bau(p.e);
  std::vector<kavro::exchange::PlanTermin> alle;
  for (const Planeintrag& e : p.e.Eintraege)
    alle.push_back({e.ID, e.BlockID, e.Tag, e.Zeit, e.Farbe, e.HauptBlockID, e.SenderID, e.Wiederholen});
  std::stable_sort(alle.begin(), alle.end(),
                   [](const auto& a, const auto& b) { return std::tie(a.Tag, a.Zeit) < std::tie(b.Tag, b.Zeit); });
  for (std::int32_t tag = 1; tag <= 7; ++tag) {
    for (const std::int32_t zeit : {0, Std(1) - 1, Std(1), Std(6) - 1, Std(6), Std(6) + 1, Std(20), Std(23.9)}) {
      const auto erwartet = kavro::exchange::NaechsteBlockZeit(alle, tag, zeit, 0, p.e.Heute);
      const auto gefunden = bau.Naechster(tag, zeit);
      ASSERT_EQ(gefunden.has_value(), erwartet.has_value()) << tag << " " << zeit;
      if (erwartet) {
        EXPECT_EQ(gefunden->ID, erwartet->ID) << tag << " " << zeit;
      }
    }
  }
  // Day 0 asks by the date (the entries of that date left out).
  EXPECT_EQ(bau.Naechster(0, Std(21))->ID, kavro::exchange::NaechsteBlockZeit(alle, 0, Std(21), 0, p.e.Heute)->ID);
}

namespace {

// Frames of a time of day.
constexpr std::int32_t Uhr(std::int32_t h, std::int32_t m, std::int32_t s = 0) { return ((h * 60 + m) * 60 + s) * 25; }

// Name and place of the row that carries a block into a column from an
// earlier day, or nothing when the column's first row after the top is
// no such row.
struct Hineinreichend {
  std::string name;
  std::int32_t oben, belegt;
  friend bool operator==(const Hineinreichend&, const Hineinreichend&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Hineinreichend& h) {
    return os << "'" << h.name << "' @" << h.oben << " +" << h.belegt;
  }
};

std::optional<Hineinreichend> ReichtHinein(const std::vector<Zeile>& spalte) {
  if (spalte.size() < 2 || spalte[1].art != 'N') return std::nullopt;
  return Hineinreichend{spalte[1].text, spalte[1].oben, spalte[1].belegt};
}

const Hineinreichend kGanzerTag(const std::string& name) { return {name, 10, 696}; }

}  // namespace

// A repeating entry of today that started before now runs on into the
// following days until the next entry, whether or not the device has told
// yet what it plays: before the first status poll the plan itself says
// what runs now.
TEST(WochenplanBau, RepeatingEntryStartedBeforeNowReachesTheFollowingDays)
{
  struct Fall {
    const char* name;
    bool geraetMeldet;  // the status poll named the playing entry
  };
  for (const Fall& fall : {Fall{"before the first poll", false}, Fall{"device plays it", true}}) {
    SCOPED_TRACE(fall.name);
    // An ordinary Wednesday at 10:00: "Loop" repeats from 09:00 until
    // Friday 08:00.
    WochenplanPlan p;
    p.Block(1, "Loop", Std(0.5));
    p.Block(2, "Morgen", Std(1));
    p.Eintrag(1, 3, Std(9), 1).Wiederholen = true;
    p.Eintrag(2, 5, Std(8), 2);
    if (fall.geraetMeldet) {
      p.e.LaufenderBlock.ScriptNr = 1;
      p.e.LaufenderBlock.Name = "Loop";
      p.e.LaufenderBlock.Beginn = Std(9);
      p.e.LaufenderBlock.Dauer = Std(0.5);
      p.e.LaufenderBlock.Wiederholen = true;
    }
    const auto s = Bauen(p);
    EXPECT_EQ(ReichtHinein(s[3]), kGanzerTag("Loop"));  // Thursday
    // Friday: the name until 08:00 (232 px), then the entry of 08:00.
    EXPECT_EQ(ReichtHinein(s[4]), (Hineinreichend{"Loop", 10, 232}));
    ASSERT_GE(s[4].size(), 3u);
    EXPECT_EQ(s[4][2].text, "08:00 \"Morgen\"");
    // Friday's block does not repeat: nothing reaches the days after it.
    for (int k : {6, 7, 1, 2}) EXPECT_EQ(s[k - 1], kLeererTag) << "column " << k;
  }
}

// The Sunday the clocks go back, three minutes before 03:00 summer time:
// the Sunday 02:30 entry repeats until Thursday 16:54, so Monday to
// Wednesday show it whole and Thursday up to 16:54; the days after
// Thursday's last entry stay empty until Saturday's block.
TEST(WochenplanBau, RepeatingEntryOfTheAutumnChangeSundayReachesTheWeekBeforeTheFirstPoll)
{
  WochenplanPlan p;
  p.e.HeuteTag = 7;
  p.e.Heute = local_days{2027y / October / 31};
  p.e.Jetzt = Uhr(2, 58, 40);
  p.Block(1, "BlockA", Std(1));
  p.Block(2, "BlockB", Std(0.5));
  p.Block(3, "Kurz", Uhr(0, 1));
  p.Eintrag(1, 6, Uhr(12, 0), 1).Wiederholen = true;
  p.Eintrag(2, 7, Uhr(0, 0), 2).Wiederholen = true;
  p.Eintrag(3, 7, Uhr(2, 30), 2).Wiederholen = true;
  p.Eintrag(4, 4, Uhr(16, 54), 3);
  p.Eintrag(5, 4, Uhr(16, 56), 3);
  p.Eintrag(6, 4, Uhr(16, 57, 30), 3);
  const auto s = Bauen(p);
  for (int k : {1, 2, 3}) EXPECT_EQ(ReichtHinein(s[k - 1]), kGanzerTag("BlockB")) << "column " << k;
  // Thursday: the name down to 16:54 (10 + 490 px).
  EXPECT_EQ(ReichtHinein(s[3]), (Hineinreichend{"BlockB", 10, kavro::common::FramesInPixel(Uhr(16, 54))}));
  const TTabellenObject& fort = *p.grids[3]->Zeilen[1].Objekt;
  EXPECT_EQ(fort.ID, 3);
  EXPECT_EQ(fort.iEnde, Uhr(16, 54));
  EXPECT_EQ(s[4], kLeererTag);  // Friday
  EXPECT_EQ(ReichtHinein(s[5]), std::nullopt);  // Saturday: empty until BlockA at 12:00
}
