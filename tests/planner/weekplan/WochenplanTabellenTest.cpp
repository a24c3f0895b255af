// The week plan model over the plan's real tables (in memory) and the
// program's clock: names, durations and flags come from the tables.
#include "planner/weekplan/WochenplanTabellen.h"

#include <gtest/gtest.h>

#include "exchange/PlaySCRFixture.h"
#include "planner/weekplan/WochenplanBau.h"

using namespace kavro::planner::weekplan;
using kavro::exchange::test::Frames;

namespace {

class WochenplanTabellenTest : public kavro::exchange::test::PlayScriptTest {};

}  // namespace

TEST_F(WochenplanTabellenTest, ColumnsFromThePlanTables)
{
  // Wednesday 16 December 2026, 10:00 on the PC and the device.
  AufGeraet(501, 250);
  const std::int32_t spaet = tabellen->Block("Spät & laut");
  tabellen->Posten(spaet, 1000010, 501, Frames(3, 0));
  const std::int32_t schleife = tabellen->Block("Schleife");
  tabellen->Posten(schleife, 1000010, 501, Frames(0, 30));
  const std::int32_t montag = tabellen->Eintrag({.block = spaet, .tag = 1, .zeit = Frames(23, 0), .scriptID = 7});
  tabellen->Eintrag({.block = schleife, .tag = 5, .zeit = Frames(20, 0), .zyklus = "100010"});
  tabellen->Eintrag({.block = schleife, .tag = 2, .zeit = Frames(8, 0), .sender = 1});  // another player

  WochenplanEingaben e = WochenplanEingabenLesen(0, WochenplanAnsicht{});
  EXPECT_EQ(e.HeuteTag, 3);
  EXPECT_EQ(e.Jetzt, Frames(10, 0));
  ASSERT_EQ(e.Eintraege.size(), 3u);
  EXPECT_EQ(e.Bloecke.at(spaet).Name, "Spät & laut");
  EXPECT_EQ(e.Bloecke.at(spaet).Dauer, Frames(3, 0));
  EXPECT_EQ(e.Bloecke.count(schleife), 1u);

  WochenplanBau bau(e);
  auto montagGrid = bau.GridAnlegen(1);
  bau.SpalteBauen(montagGrid, 1);
  const TTabellenObject& zeile = *montagGrid->Zeilen.back().Objekt;
  EXPECT_EQ(zeile.ID, montag);
  EXPECT_EQ(zeile.ScriptID, 7);
  EXPECT_EQ(zeile.Text, "23:00 \"Spät & laut\"");
  EXPECT_EQ(zeile.sDauer, "03:00:00");
  EXPECT_TRUE(zeile.bFolgetag);
  // Friday's repeating block runs until Monday 23:00; Tuesday's entry is
  // another player's.
  auto samstag = bau.GridAnlegen(6);
  bau.SpalteBauen(samstag, 6);
  ASSERT_EQ(samstag->Zeilen.size(), 2u);
  EXPECT_EQ(samstag->Zeilen[1].Objekt->Text, "Schleife");
  EXPECT_EQ(samstag->Zeilen[1].Objekt->iDauer, Frames(75, 0));
}
