// The week plan model over a hand-made plan: what a rebuild touches, the
// redraw list, the days an entry reaches, the play script's outdated mark.
#include "planner/weekplan/Wochenplan.h"

#include <gtest/gtest.h>

#include <set>

#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/WochenplanFixture.h"
#include "planner/weekplan/WochenplanDienste.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "support/plandienste/HauptfensterFake.h"

using namespace kavro::planner::weekplan;
using namespace kavro::test;

namespace {

class WochenplanTest : public ::testing::Test {
 protected:
  void SetUp() override { kavro::exchange::Plan().reset(); }
  void TearDown() override { kavro::exchange::Plan().reset(); }

  Wochenplan Modell() {
    WochenplanQuellen q;
    q.Darf = [this] { return darf; };
    q.Eingaben = [this] {
      ++eingaben;
      if (beobachtet) imAufbau.push_back(beobachtet->GridsImAufbau());
      return plan.e;
    };
    q.Sanduhr = [this](bool an) { sanduhr.push_back(an); };
    return Wochenplan(q);
  }

  std::set<std::int32_t> Tage(const Wochenplan& w) {
    std::set<std::int32_t> tage;
    for (const PBlockArray& b : w.Liste) tage.insert(b.Tag);
    return tage;
  }

  WochenplanPlan plan;
  bool darf = true;
  int eingaben = 0;
  const Wochenplan* beobachtet = nullptr;
  std::vector<bool> imAufbau;
  std::vector<bool> sanduhr;
  HauptfensterFake fenster;
};

}  // namespace

TEST_F(WochenplanTest, FullBuildMakesEightGridsAndResetsUndo)
{
  kavro::exchange::Plan().bPlaySCRVeraltet = true;
  Wochenplan w = Modell();
  w.WochenplanLaden(true, 0);
  ASSERT_EQ(w.Grids.size(), 8u);
  for (int s = 1; s <= 8; ++s) {
    EXPECT_EQ(w.Grids[s - 1]->Name, "Grid" + std::to_string(s - 1));
    EXPECT_EQ(w.Grids[s - 1]->Tag, s == 8 ? 3 : s);
  }
  EXPECT_EQ(w.Grids[0]->Hint, "Montag");
  EXPECT_FALSE(kavro::exchange::Plan().bPlaySCRVeraltet);
  EXPECT_EQ(fenster.protokoll.anzahl("UndoZuruecksetzen"), 1u);
  EXPECT_EQ(w.Gebaut, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// While a build runs (its hooks may let timers tick) the model says so;
// before and after it does not.
TEST_F(WochenplanTest, ABuildInProgressIsKnown)
{
  Wochenplan w = Modell();
  beobachtet = &w;
  EXPECT_FALSE(w.GridsImAufbau());
  for (const bool neu : {true, false}) {
    imAufbau.clear();
    w.WochenplanLaden(neu, 0);
    ASSERT_FALSE(imAufbau.empty());
    for (const bool b : imAufbau) EXPECT_TRUE(b);
    EXPECT_FALSE(w.GridsImAufbau());
  }
  beobachtet = nullptr;
}

TEST_F(WochenplanTest, NothingIsBuiltWhenThePlanMayNotBeShown)
{
  darf = false;
  Wochenplan w = Modell();
  w.WochenplanLaden(true, 0);
  EXPECT_TRUE(w.Grids.empty());
  EXPECT_EQ(eingaben, 0);
  EXPECT_EQ(fenster.protokoll.anzahl("UndoZuruecksetzen"), 0u);
}

TEST_F(WochenplanTest, InPlaceRebuildMarksThePlayScriptOutdatedWithTheFirstReason)
{
  for (const int offset : {0, 10000}) {
    kavro::exchange::Plan().reset();
    kavro::texts::SprachOffsetSetzen(offset);
    Wochenplan w = Modell();
    w.WochenplanLaden(true, 0);
    // A zoom rebuild leaves the mark alone.
    w.WochenplanLaden(false, 0, false);
    EXPECT_FALSE(kavro::exchange::Plan().bPlaySCRVeraltet);
    w.WochenplanLaden(false, 4);
    EXPECT_TRUE(kavro::exchange::Plan().bPlaySCRVeraltet);
    EXPECT_EQ(kavro::exchange::Plan().sSendenGrundCaption,
              offset == 0 ? "Änderungen im Wochenplan wurden vorgenommen" : "Changes in the schedule have been made");
    kavro::exchange::Plan().sSendenGrundCaption = "earlier";
    w.WochenplanLaden(false, 5);
    EXPECT_EQ(kavro::exchange::Plan().sSendenGrundCaption, "earlier");
  }
  kavro::texts::SprachOffsetSetzen(0);
}

TEST_F(WochenplanTest, RedrawListRebuildsEachDayOnceAndTodayAlsoColumnEight)
{
  Wochenplan w = Modell();
  w.WochenplanLaden(true, 0);
  const auto alt = w.Grids[3]->Zeilen[0].Objekt;
  w.BlockArrayAdd(4, 0);
  w.BlockArrayAdd(0, 0);  // no day
  w.BlockArrayAdd(4, 0);
  w.BlockArrayAdd(3, 0);  // today's weekday
  w.BlockArrayAdd(4, 1);  // another week plan: a pair of its own, same rebuild
  EXPECT_EQ(w.Liste.size(), 3u);
  eingaben = 0;
  w.BlockArrayZeichnen();
  EXPECT_EQ(w.Gebaut, (std::vector<int>{4, 3, 8, 4}));
  EXPECT_EQ(eingaben, 3);
  EXPECT_TRUE(w.Liste.empty());
  EXPECT_EQ(sanduhr, (std::vector<bool>{true, false}));
  EXPECT_NE(w.Grids[3]->Zeilen[0].Objekt, alt);  // rebuilt: new cells
}

TEST_F(WochenplanTest, HiddenWeekdayKeepsItsTopRowUntilTheNextFullBuild)
{
  plan.Block(1, "A", Std(1));
  plan.Eintrag(1, 4, Std(8), 1);
  plan.e.TagSichtbar[3] = false;
  Wochenplan w = Modell();
  w.WochenplanLaden(true, 0);
  EXPECT_FALSE(w.Grids[3]->Sichtbar);
  EXPECT_GT(w.Grids[3]->Zeilen.size(), 1u);  // a full build fills it
  w.WochenplanLaden(false, 4);
  EXPECT_EQ(w.Grids[3]->Zeilen.size(), 1u);
  w.WochenplanLaden(true, 0);
  EXPECT_GT(w.Grids[3]->Zeilen.size(), 1u);
}

TEST_F(WochenplanTest, DaysAnEntryReaches)
{
  plan.Block(1, "Kurz", Std(1));
  plan.Block(2, "Lang", Std(30));  // 30 hours
  plan.Block(3, "Spaet", Std(3));
  plan.Eintrag(1, 2, Std(8), 1);                      // Tuesday, within the day
  plan.Eintrag(2, 5, Std(20), 2);                     // Friday 20:00 to Sunday 02:00
  plan.Eintrag(3, 1, Std(12), 1).Wiederholen = true;  // Monday, repeating
  plan.Eintrag(4, 7, Std(23), 3);                     // Sunday 23:00 into Monday
  plan.Eintrag(5, 6, Std(8), 1);                      // Saturday after Friday's long one
  const struct {
    std::int32_t id;
    std::int32_t ergebnis;
    std::set<std::int32_t> tage;
  } faelle[] = {
      {0, 0, {}},
      {99, 0, {}},       // no such entry
      {1, 0, {2, 3, 4, 5}},  // Monday's repeating entry runs on to Friday's when this one changes
      {2, 7, {6, 7}},    // 20:00 + 30 h reaches Saturday and Sunday
      {3, 2, {2}},       // repeating: the next day, up to the first day with an entry
      {4, 1, {1}},       // across the week's end
      {5, 0, {6, 7}},    // Friday's long block runs on: Saturday, then up to the next day with an entry
  };
  for (const auto& f : faelle) {
    Wochenplan w = Modell();
    EXPECT_EQ(w.BlockzeitTageMerken(f.id), f.ergebnis) << f.id;
    EXPECT_EQ(Tage(w), f.tage) << f.id;
  }
  // The running manual start without an entry: every day up to the next
  // entry after now (Wednesday 10:00: Friday's).
  Wochenplan w = Modell();
  w.BlockzeitTageMerken(-1);
  EXPECT_EQ(Tage(w), (std::set<std::int32_t>{1, 2, 3, 4, 5}));
}

// The catalogue gave an endless external item of a block a display time:
// the block's next entry whose days are noted also notes the days up to the
// next entry of its week plan, which the endless block covered, once.
TEST_F(WochenplanTest, AnEndlessItemTurnedTimedNotesTheDaysItCoveredOnce)
{
  plan.Block(1, "Extern", Std(1));
  plan.Block(2, "Freitag", Std(1));
  plan.Eintrag(1, 2, Std(8), 1);  // Tuesday 08:00
  plan.Eintrag(2, 5, Std(8), 2);  // Friday 08:00
  Wochenplan w = Modell();
  WochenplanDiensteVerdrahten(w);
  kavro::planner::HauptfensterDienste& h = kavro::planner::Hauptfenster();
  h.BlockzeitTageMerken(1);
  EXPECT_TRUE(Tage(w).empty()) << "a timed entry within its day reaches no other day";

  h.EndlosWirdZeitlichSetzen();
  h.BlockzeitTageMerken(0);  // no entry: the request waits for one
  EXPECT_TRUE(Tage(w).empty());
  h.BlockzeitTageMerken(1);
  EXPECT_EQ(Tage(w), (std::set<std::int32_t>{3, 4, 5}));
  w.Liste.clear();
  h.BlockzeitTageMerken(1);
  EXPECT_TRUE(Tage(w).empty()) << "the request is used up";
  h = kavro::planner::HauptfensterDienste{};  // the hooks must not outlive the model
}

TEST_F(WochenplanTest, FollowingDaysOfARepeatingLastBlock)
{
  plan.Block(1, "Loop", Std(1));
  plan.Block(2, "Sonntag", Std(1));
  plan.Eintrag(1, 4, Std(20), 1).Wiederholen = true;  // Thursday 20:00
  plan.Eintrag(2, 7, Std(8), 2);                      // Sunday 08:00
  Wochenplan w = Modell();
  w.WochenplanLaden(true, 0);
  // Removed: Friday and Saturday show its continuation, Sunday ends it.
  w.FolgetageMerken(4, true);
  EXPECT_EQ(Tage(w), (std::set<std::int32_t>{5, 6}));
  w.Liste.clear();
  // Added: the following days do not show it yet, so none qualifies.
  w.FolgetageMerken(4, false);
  EXPECT_TRUE(w.Liste.empty());
  w.FolgetageMerken(2, true);  // Tuesday's last row is a filler: nothing repeats
  w.FolgetageMerken(0, true);
  EXPECT_TRUE(w.Liste.empty());
}

TEST_F(WochenplanTest, BlockDisplayFollowsANewNameAndColour)
{
  plan.Block(1, "Alt", Std(1));
  plan.Block(2, "B", Std(1));
  plan.Eintrag(1, 4, Std(8), 1);
  plan.Kette(2, 1, 1, 1);
  Wochenplan w = Modell();
  w.WochenplanLaden(true, 0);
  w.BlockAnzeigeAktualisieren(1, {"Neu", 0x000000, 0}, true, true, 2);
  const auto& z = w.Grids[3]->Zeilen;
  EXPECT_EQ(z[2].Objekt->Text, "08:00 \"Neu\"");
  EXPECT_EQ(z[3].Objekt->Text, "<< \"Neu\"");
  EXPECT_EQ(z[2].Objekt->iFarbe, 0);
  EXPECT_EQ(z[2].Objekt->iSchriftFarbe, 0xFFFFFF);  // white on black
  EXPECT_TRUE(z[2].Objekt->bAudio);
  EXPECT_EQ(z[2].Objekt->iAudio, 2);
}

TEST_F(WochenplanTest, TodaysCellsAfterTheDeviceTimeMoveByTheRunningBlocksNewLength)
{
  // Wednesday (today) 09:00 and 12:00, Thursday 12:00; now is 10:00.
  plan.Block(1, "A", Std(1));
  plan.Eintrag(1, 3, Std(9), 1);
  plan.Eintrag(2, 3, Std(12), 1);
  plan.Eintrag(3, 4, Std(12), 1);
  Wochenplan w = Modell();
  w.WochenplanLaden(true, 0);
  const auto zeile = [&](int g, std::int32_t id) -> const GridZeile* {
    const auto& zeilen = w.Grids[static_cast<std::size_t>(g)]->Zeilen;
    for (std::size_t i = 0; i < zeilen.size(); ++i)
      if (zeilen[i].Objekt->ID == id && !zeilen[i].Objekt->bLeer) return &zeilen[i];
    return nullptr;
  };
  const GridZeile* mittag = zeile(2, 2);
  ASSERT_NE(mittag, nullptr);
  const auto& heute = w.Grids[2]->Zeilen;
  const std::int32_t obenVorher = w.Grids[2]->ZeilenOben(static_cast<std::size_t>(mittag - heute.data()));
  const std::int32_t hoeheVorher = w.Grids[2]->GesamtHoehe();

  // An hour longer: 12:00 shows 13:00, an hour's 29 pixels lower.
  w.TagesplanVerschieben(Std(10), Std(1));
  EXPECT_EQ(mittag->Objekt->Zeit, Std(13));
  EXPECT_EQ(mittag->Objekt->iEnde, Std(14));
  EXPECT_EQ(mittag->Objekt->Text, "13:00 \"A\"");
  EXPECT_EQ(w.Grids[2]->ZeilenOben(static_cast<std::size_t>(mittag - heute.data())), obenVorher + 29);
  EXPECT_EQ(w.Grids[2]->GesamtHoehe(), hoeheVorher) << "the column keeps its height";
  // Thursday and column 8 (next Wednesday) stay as they are.
  EXPECT_EQ(zeile(3, 3)->Objekt->Zeit, Std(12));
  EXPECT_EQ(zeile(7, 1)->Objekt->Zeit, Std(9));
}

TEST_F(WochenplanTest, RunningManualStartDayComesFromThePlanState)
{
  kavro::exchange::Plan().ManuellerBlockTag = 2;
  kavro::exchange::Plan().ManuellerBlock.ScriptNr = -1;
  WochenplanEingaben e = WochenplanLageLesen(0, WochenplanAnsicht{});
  EXPECT_EQ(e.ManuellerBlockTag, 2);
  EXPECT_EQ(e.ManuellerBlock.ScriptNr, -1);
}
