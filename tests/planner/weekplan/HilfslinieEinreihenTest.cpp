// Queueing blocks on the helper line against the plan tables: the entries it
// writes (no weekday, the first a main entry with the default start and its
// audio, the rest chained in order), the queue that sending reads, the send
// reason, and removing a deleted block's boxes from both.
#include <gtest/gtest.h>

#include "exchange/PlaySCRFixture.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/HilfslinieEinreihen.h"
#include "planner/weekplan/HilfslinienBoxen.h"

namespace {

using kavro::exchange::Plan;
using namespace kavro::planner::weekplan;

class HilfslinieEinreihenTest : public kavro::exchange::test::PlayScriptTest {};

kavro::common::cBlockZeiten Laden(std::int32_t id) {
  kavro::common::cBlockZeiten z;
  z.LadenID(id);
  return z;
}

TEST_F(HilfslinieEinreihenTest, ZweiBloeckeWerdenEineKette) {
  AufGeraet(1001, 250);
  const std::int32_t a = tabellen->Block("Nachrichten");
  tabellen->Posten(a, 1, 1001, 1500);
  const std::int32_t b = tabellen->Block("Wetter");
  tabellen->Posten(b, 1, 1001, 750);
  std::vector<TabellenObjekt> objekte;
  HilfslinienVorgaben v;
  v.Heute = 3;
  v.StartStandard = 2;
  Plan().PlaySCRErstellt();

  ASSERT_EQ(BloeckeAnHilfsLinieInsert({{a, "Nachrichten", true, 2}, {b, "Wetter", false, 0}}, v, objekte, Plan()), 2);
  ASSERT_EQ(objekte.size(), 2u);
  ASSERT_EQ(Plan().Hilfslinie.size(), 2u);
  const auto erster = Laden(objekte[0]->ID);
  const auto zweiter = Laden(objekte[1]->ID);
  EXPECT_EQ(erster.Tag, -1);
  EXPECT_EQ(erster.BlockID, a);
  EXPECT_TRUE(erster.StartBlockende);
  EXPECT_FALSE(erster.StartClipende);
  EXPECT_TRUE(erster.AudioGesetzt);
  EXPECT_EQ(erster.Audiokanal, 2);
  EXPECT_EQ(zweiter.Tag, -1);
  EXPECT_EQ(zweiter.HauptBlockID, erster.ID);
  EXPECT_EQ(zweiter.Zeile, 1);
  EXPECT_FALSE(zweiter.StartBlockende);
  // The queue the send reads, with the blocks' lengths.
  EXPECT_EQ(Plan().Hilfslinie[0].ID, erster.ID);
  EXPECT_EQ(Plan().Hilfslinie[0].Dauer, 1500);
  EXPECT_EQ(Plan().Hilfslinie[1].Dauer, 750);
  EXPECT_TRUE(Plan().Hilfslinie[0].StartBlockende);
  EXPECT_TRUE(objekte[1]->bUnterblock);
  EXPECT_EQ(objekte[1]->Zeile, 1);
  EXPECT_TRUE(Plan().bPlaySCRVeraltet);
  EXPECT_EQ(Plan().sSendenGrundCaption, kavro::texts::GetTextSprache(1190));

  // A later Ctrl+H chains on to the first entry.
  ASSERT_EQ(BloeckeAnHilfsLinieInsert({{b, "Wetter", false, 0}}, v, objekte, Plan()), 1);
  const auto dritter = Laden(objekte[2]->ID);
  EXPECT_EQ(dritter.HauptBlockID, erster.ID);
  EXPECT_EQ(dritter.Zeile, 2);

  // The catalogue deletes "Wetter": its boxes and queue cells go, the rest is renumbered.
  EXPECT_TRUE(HilfslinieBlockEntfernen(b, objekte, Plan()));
  ASSERT_EQ(objekte.size(), 1u);
  ASSERT_EQ(Plan().Hilfslinie.size(), 1u);
  EXPECT_EQ(Plan().Hilfslinie[0].BlockID, a);
  EXPECT_FALSE(HilfslinieBlockEntfernen(b, objekte, Plan()));
}

// Nothing marked: nothing queued, no entry written, no reason set.
TEST_F(HilfslinieEinreihenTest, NichtsMarkiertNichtsEingereiht) {
  std::vector<TabellenObjekt> objekte;
  Plan().PlaySCRErstellt();
  EXPECT_EQ(BloeckeAnHilfsLinieInsert({}, HilfslinienVorgaben{}, objekte, Plan()), 0);
  EXPECT_TRUE(objekte.empty());
  EXPECT_TRUE(Plan().Hilfslinie.empty());
  EXPECT_FALSE(Plan().bPlaySCRVeraltet);
  kavro::common::cBlockZeiten alle;
  alle.AlleLaden();
  EXPECT_TRUE(alle.BlockZeiten.empty());
}

// A reason already given stays.
TEST_F(HilfslinieEinreihenTest, ErsterGrundBleibt) {
  const std::int32_t a = tabellen->Block("Nachrichten");
  std::vector<TabellenObjekt> objekte;
  Plan().PlaySCRErstellt();
  Plan().PlaySCRVeraltetSetzen("frueher");
  ASSERT_EQ(BloeckeAnHilfsLinieInsert({{a, "Nachrichten", false, 0}}, HilfslinienVorgaben{}, objekte, Plan()), 1);
  EXPECT_EQ(Plan().sSendenGrundCaption, "frueher");
  EXPECT_EQ(objekte[0]->iHoehe, kHilfslinieLeerHoehe);  // an empty block: 20 pixels
}

}  // namespace
