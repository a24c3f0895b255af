// The block timer's steps after the clock as decisions: local ends without a
// status poll, the now marker's triangle, today's grid following the time,
// the cell of the block that runs now; and where the block files window
// opens from the plan.
#include <gtest/gtest.h>

#include "exchange/PlanZustand.h"
#include "planner/weekplan/BlockTaktSchritte.h"
#include "planner/weekplan/DateienFenster.h"
#include "planner/weekplan/Pixelmass.h"

namespace {

using namespace kavro::planner::weekplan;
using kavro::exchange::PlanZustand;

std::int32_t F(int h, int m, int s = 0) { return h * 90000 + m * 1500 + s * 25; }

TEST(BlockTaktSchritte, LokaleEnden) {
  struct Fall {
    const char* name;
    std::int32_t manuell, manuellEnde;
    bool beginnt;
    LokalesEnde soll;
  };
  const Fall faelle[] = {
      {"manual start over", 41, F(9, 59), true, LokalesEnde::ManuellBeendet},
      {"manual start still runs", 41, F(10, 1), true, LokalesEnde::EintragBeginnt},
      {"ends exactly now: not yet", 41, F(10, 0), false, LokalesEnde::Nichts},
      {"no manual start", 0, 0, false, LokalesEnde::Nichts},
      {"an entry starts", 0, 0, true, LokalesEnde::EintragBeginnt},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    PlanZustand plan;
    plan.ManuellerBlock.ScriptNr = f.manuell;
    plan.ManuellerBlock.Ende = f.manuellEnde;
    plan.LaufenderBlock.ScriptNr = 7;
    plan.LaufenderBlock.Name = "Nachrichten";
    EXPECT_EQ(LokaleEnden(plan, F(10, 0), f.beginnt), f.soll);
    EXPECT_EQ(plan.ManuellerBlock.ScriptNr, f.soll == LokalesEnde::ManuellBeendet ? 0 : f.manuell);
    const bool beendet = f.soll == LokalesEnde::EintragBeginnt;
    EXPECT_EQ(plan.LaufenderBlock.ScriptNr, beendet ? 0 : 7);
    EXPECT_EQ(plan.LaufenderBlock.Name.empty(), beendet);
  }
}

// Size 4 in a column 37 wide from x 0: five lines from x 37 - 2 - 10 = 25,
// growing to the middle line and shrinking again, centred on the row.
TEST(BlockTaktSchritte, JetztMarke) {
  const std::vector<MarkenLinie> soll = {{25, 25, 98}, {25, 26, 99}, {25, 27, 100}, {25, 26, 101}, {25, 25, 102}};
  EXPECT_EQ(JetztMarke(0, 37, 100, 4), soll);
  const auto gross = JetztMarke(10, 40, 300, 25);
  ASSERT_EQ(gross.size(), 26u);
  EXPECT_EQ(gross.front().y, 300 - 12);
  EXPECT_EQ(gross.back().y, 300 + 13);
  EXPECT_EQ(gross.front().x1, 10 + 40 - 12 - 10);
  EXPECT_EQ(gross[12].x2 - gross[12].x1, 12) << "the tip line is the longest";
}

// Today's grid: the top row, the filler up to now, the running block, the next.
std::shared_ptr<TagesGrid> Heute(std::int32_t fueller, std::int32_t laufendHoehe, std::int32_t laufendEnde,
                                 std::int32_t naechsteZeit) {
  auto g = std::make_shared<TagesGrid>();
  g->Tag = 3;
  auto zeile = [&](std::int32_t hoehe, std::int32_t id, std::int32_t zeit, std::int32_t ende) {
    auto o = std::make_shared<TTabellenObject>();
    o->ID = id;
    o->BlockID = id > 0 ? 100 + id : -2;
    o->Zeit = zeit;
    o->iEnde = ende;
    g->Zeilen.push_back({hoehe, o});
  };
  zeile(iKopfHoehe - 1, 0, 0, 0);
  zeile(fueller, 0, 0, 0);
  zeile(laufendHoehe, 5, F(9, 30), laufendEnde);
  zeile(20, 6, naechsteZeit, naechsteZeit + F(0, 30));
  return g;
}

TEST(BlockTaktSchritte, HeutigesGridFolgtDerZeit) {
  // 10:00 at zoom 1 is 290 pixels; the filler takes 280 (the top row has 10).
  const std::int32_t jetzt = F(10, 0);
  ASSERT_EQ(ZeitInPixel(jetzt, 1), 290);

  auto g = Heute(269, 40, F(10, 30), F(10, 30));  // filler 270 pixels taken: 10 behind
  EXPECT_EQ(HeuteGridNachfuehren(*g, jetzt, 1, false), HeuteGrid::Geschrumpft);
  EXPECT_EQ(g->Zeilen[1].Hoehe, 279);
  EXPECT_EQ(g->Zeilen[2].Hoehe, 30);
  EXPECT_EQ(HeuteGridNachfuehren(*g, jetzt, 1, false), HeuteGrid::Nichts) << "in step: nothing more";

  // The running row is smaller than the step: it shrinks only once it ended.
  g = Heute(269, 5, F(10, 30), F(10, 30));
  EXPECT_EQ(HeuteGridNachfuehren(*g, jetzt, 1, false), HeuteGrid::Nichts);
  g = Heute(269, 5, F(9, 55), F(10, 30));
  EXPECT_EQ(HeuteGridNachfuehren(*g, jetzt, 1, false), HeuteGrid::Geschrumpft);
  EXPECT_EQ(g->Zeilen[2].Hoehe, 0);

  // The next block has started: without a status poll the grid is built
  // again; with one, the poll will say so.
  g = Heute(269, 40, F(10, 0), F(10, 0));
  EXPECT_EQ(HeuteGridNachfuehren(*g, jetzt, 1, true), HeuteGrid::NeuAufbauen);
  EXPECT_EQ(HeuteGridNachfuehren(*g, jetzt, 1, false), HeuteGrid::Geschrumpft);

  // A grid of two rows has nothing to follow.
  g = Heute(269, 40, F(10, 30), F(10, 30));
  g->Zeilen.resize(2);
  EXPECT_EQ(HeuteGridNachfuehren(*g, jetzt, 1, true), HeuteGrid::Nichts);
}

TEST(BlockTaktSchritte, LaufendeZelle) {
  auto g = Heute(269, 40, F(10, 30), F(10, 30));
  g->Zeilen[2].Objekt->bFortsetzung = true;  // yesterday's block 5 runs in
  auto eigene = std::make_shared<TTabellenObject>();
  eigene->ID = 5;
  eigene->Zeit = F(9, 30);
  g->Zeilen.push_back({30, eigene});
  kavro::common::TAktuellerBlock a;
  a.ScriptNr = 5;
  a.Beginn = F(9, 30);
  EXPECT_EQ(LaufendeZelle(*g, a), eigene) << "not the continuation";
  a.Beginn = F(9, 31);
  EXPECT_EQ(LaufendeZelle(*g, a), nullptr) << "another start of the same entry";
  a.ScriptNr = 0;
  a.Beginn = 0;
  EXPECT_EQ(LaufendeZelle(*g, a), nullptr) << "no script number, no cell (even a filler at 0)";
}

TEST(DateienFenster, Lage) {
  DateienFensterMasse m;
  m.MenueY = 400;
  m.Breite = 300;
  m.Hoehe = 200;
  m.ArbeitsflaecheUnten = 1040;
  m.BildschirmBreite = 1920;
  m.HauptLinks = 100;
  m.HauptOben = 50;
  m.ScrollBox1Oben = 120;
  m.PanBlockLinks = 40;
  m.PanBlockOben = 600;
  EXPECT_EQ(DateienFensterLage(m), (FensterPunkt{140, 400})) << "under the menu";
  m.MenueY = 900;  // 900 + 200 reaches below 1040: above the block panel
  EXPECT_EQ(DateienFensterLage(m), (FensterPunkt{140, 50 + 120 + 600 - 200 + 55}));
  m.MenueY = 840;  // ends exactly at the work area's bottom: stays
  EXPECT_EQ(DateienFensterLage(m).Oben, 840);
  m.HauptLinks = 1700;  // 1740 + 300 past 1920: against the right edge
  EXPECT_EQ(DateienFensterLage(m).Links, 1620);
}

TEST(DateienFenster, NurFuerEintraege) {
  TTabellenObject o;
  o.ID = 12;
  o.BlockID = 4;
  EXPECT_TRUE(DateienFensterFuer(&o));
  o.BlockID = 0;
  EXPECT_FALSE(DateienFensterFuer(&o));
  o.BlockID = 4;
  o.ID = 0;
  EXPECT_FALSE(DateienFensterFuer(&o)) << "a filler";
  EXPECT_FALSE(DateienFensterFuer(nullptr));
}

}  // namespace
