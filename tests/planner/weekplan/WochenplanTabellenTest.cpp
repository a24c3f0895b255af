// The week plan model over the plan's real tables (in memory) and the
// program's clock: names, durations and flags come from the tables.
#include "planner/weekplan/WochenplanTabellen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/DataSetSortierung.h"
#include "common/ScriptNummer.h"
#include "common/TabellenZugriff.h"
#include "exchange/PlaySCRFixture.h"
#include "planner/weekplan/Wochenplan.h"
#include "planner/weekplan/WochenplanBau.h"
#include "support/plandienste/HauptfensterFake.h"

using namespace kavro::planner::weekplan;
using kavro::common::Wert;
using kavro::exchange::test::Frames;

namespace {

// Runs the week plan model over rows written to the plan's in-memory tables and checks the columns
// that come out. The first test reads the tables once and builds single columns from the result.
// The second keeps one model alive while the tables change step by step, redraws all days through
// its list, and compares it with a model loaded from scratch after that step. Both models get
// their data through the hooks in WochenplanQuellen, and the kept one counts its plan reads in
// planLesungen. Cells belong to their model, so Spalten flattens them to values first.
class WochenplanTabellenTest : public kavro::exchange::test::PlayScriptTest {
 protected:
  // The program's model over the tables: entries and blocks kept between
  // rebuilds, read again (counted) when their tables changed.
  Wochenplan Behaltend() {
    WochenplanQuellen q;
    q.Darf = [] { return true; };
    q.Eingaben = [] { return WochenplanEingabenLesen(0, WochenplanAnsicht{}); };
    q.Stand = [] { return WochenplanTabellenStand(); };
    q.Lage = [] { return WochenplanLageLesen(0, WochenplanAnsicht{}); };
    // std::function copies its callable, so the reader sits in a shared_ptr: copies of this hook
    // go on using the same reader and whatever it has kept. The captured this means the model must
    // not be used after the fixture is gone.
    q.PlanLesen = [this, leser = std::make_shared<WochenplanLeser>()](WochenplanEingaben& e) {
      ++planLesungen;
      leser->Lesen(e);
    };
    return Wochenplan(q);
  }
  // A model that reads everything for each build.
  static Wochenplan Frisch() {
    WochenplanQuellen q;
    q.Darf = [] { return true; };
    // Stand, Lage and PlanLesen stay unset, so the model has just Eingaben to draw on. That makes
    // its columns the yardstick for the keeping model.
    q.Eingaben = [] { return WochenplanEingabenLesen(0, WochenplanAnsicht{}); };
    return Wochenplan(q);
  }
  // Runs f on the plan table's row of entry id.
  static void Zeile(std::int32_t id, const std::function<void(kavro::common::DataSet&)>& f) {
    kavro::common::DataSet& d = *kavro::common::zugriff::FormTabelle(kavro::common::Tabelle::Blockzeit);
    // The filter goes on before first(), so the cursor lands on the entry's row or, if there is
    // none, at the end.
    kavro::common::zugriff::FilterSetzen(d, kavro::common::Filter::gleich("ID", id));
    d.first();
    // A failed ASSERT leaves just this function: f is not run on a missing row, but the calling
    // test carries on with the failure recorded.
    ASSERT_FALSE(d.eof()) << id;
    f(d);
  }
  static void Setzen(std::int32_t id, const char* spalte, std::int32_t wert) {
    Zeile(id, [&](kavro::common::DataSet& d) {
      // The row has to be in edit mode before a value is set, and post() writes it. Each step is
      // asserted, so a refused edit shows up here and not as a puzzling column difference later.
      ASSERT_TRUE(d.edit());
      ASSERT_TRUE(d.setValue(spalte, Wert{wert}));
      ASSERT_TRUE(d.post());
    });
  }

  int planLesungen = 0;
  // A fresh build clears the main window's undo stack.
  kavro::test::HauptfensterFake hauptfenster;
};

// Every column row by row: height, kind flags, text, times.
struct Abbild {
  // Values are copied out of the cell because two models hold different objects, whose pointers
  // would not compare equal. ScriptID and the colours are not part of the comparison.
  std::int32_t hoehe, id, blockID, zeit, dauer, ende;
  std::string text;
  bool nurName, unterblock, ueberschnitten, folgetag;
  friend bool operator==(const Abbild&, const Abbild&) = default;
  // GoogleTest prints differing rows through this operator; the letters N, U, X and F appear just
  // for flags that are set.
  friend std::ostream& operator<<(std::ostream& os, const Abbild& a) {
    return os << a.hoehe << " " << a.id << " " << a.blockID << " '" << a.text << "' " << a.zeit << " " << a.dauer
              << " " << a.ende << (a.nurName ? " N" : "") << (a.unterblock ? " U" : "")
              << (a.ueberschnitten ? " X" : "") << (a.folgetag ? " F" : "");
  }
};

std::vector<std::vector<Abbild>> Spalten(const Wochenplan& w) {
  std::vector<std::vector<Abbild>> spalten;
  for (const auto& g : w.Grids) {
    std::vector<Abbild> zeilen;
    for (const GridZeile& z : g->Zeilen) {
      const TTabellenObject& o = *z.Objekt;
      // The braces fill Abbild in declaration order. The first six members share one type, so
      // swapping two of them would still compile.
      zeilen.push_back({z.Hoehe, o.ID, o.BlockID, o.Zeit, o.iDauer, o.iEnde, o.Text, o.bNurName, o.bUnterblock,
                        o.bUeberschnitten, o.bFolgetag});
    }
    spalten.push_back(std::move(zeilen));
  }
  return spalten;
}

}  // namespace

TEST_F(WochenplanTabellenTest, ColumnsFromThePlanTables)
{
  // Wednesday 16 December 2026, 10:00 on the PC and the device.
  AufGeraet(501, 250);
  const std::int32_t spaet = tabellen->Block("Spät & laut");
  tabellen->Posten(spaet, 1000010, 501, Frames(3, 0));
  const std::int32_t schleife = tabellen->Block("Schleife");
  tabellen->Posten(schleife, 1000010, 501, Frames(0, 30));
  // Monday 23:00 plus the block's three hours ends at 02:00 on Tuesday, which is why bFolgetag is
  // expected below. ScriptID 7 differs from the row ID, so the two numbers can be told apart.
  const std::int32_t montag = tabellen->Eintrag({.block = spaet, .tag = 1, .zeit = Frames(23, 0), .scriptID = 7});
  tabellen->Eintrag({.block = schleife, .tag = 5, .zeit = Frames(20, 0), .zyklus = "100010"});
  tabellen->Eintrag({.block = schleife, .tag = 2, .zeit = Frames(8, 0), .sender = 1});  // another player

  WochenplanEingaben e = WochenplanEingabenLesen(0, WochenplanAnsicht{});
  EXPECT_EQ(e.HeuteTag, 3);
  EXPECT_EQ(e.Jetzt, Frames(10, 0));
  // Sender 1's entry is counted too: reading for player 0 does not drop the other player's rows.
  ASSERT_EQ(e.Eintraege.size(), 3u);
  EXPECT_EQ(e.Bloecke.at(spaet).Name, "Spät & laut");
  EXPECT_EQ(e.Bloecke.at(spaet).Dauer, Frames(3, 0));
  EXPECT_EQ(e.Bloecke.count(schleife), 1u);

  // The row carries the number the play script names the entry by: its
  // ScriptID for scripts that carry ScriptIDs, its row ID for older ones.
  for (const std::int32_t version : {kavro::common::kScriptIDSchwelle - 1, kavro::common::kScriptIDSchwelle}) {
    // Works on a copy, so e keeps its own script version. The two rounds sit on either side of the
    // limit: one below it gives the row ID, the limit itself already gives 7.
    WochenplanEingaben ev = e;
    ev.ScriptVersion = version;
    WochenplanBau bauV(ev);
    auto grid = bauV.GridAnlegen(1);
    bauV.SpalteBauen(grid, 1);
    EXPECT_EQ(grid->Zeilen.back().Objekt->ScriptID, version < kavro::common::kScriptIDSchwelle ? montag : 7) << version;
  }
  e.ScriptVersion = kavro::common::kScriptIDSchwelle;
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
  // Friday 20:00 to Monday 23:00 is 4 + 24 + 24 + 23 = 75 hours. Saturday's cell carries the
  // length of the whole run, not the part that falls on Saturday.
  EXPECT_EQ(samstag->Zeilen[1].Objekt->iDauer, Frames(75, 0));
}

TEST_F(WochenplanTabellenTest, ChangesAfterAKeptReadGiveTheColumnsOfAFreshRead)
{
  AufGeraet(501, 250);
  AufGeraet(502, 250);
  const std::int32_t lang = tabellen->Block("Lang");
  tabellen->Posten(lang, 1000010, 501, Frames(3, 0));
  const std::int32_t kurz = tabellen->Block("Kurz");
  tabellen->Posten(kurz, 1000010, 502, Frames(0, 30));
  const std::int32_t montag = tabellen->Eintrag({.block = lang, .tag = 1, .zeit = Frames(23, 0), .scriptID = 1});
  const std::int32_t dienstag = tabellen->Eintrag({.block = kurz, .tag = 2, .zeit = Frames(8, 0), .scriptID = 2});
  // Has no day or time of its own: it hangs on Tuesday's entry through haupt, so the step that
  // moves that entry to day 3 covers a chain as well.
  tabellen->Eintrag({.block = kurz, .tag = 0, .scriptID = 3, .haupt = dienstag, .zeile = 1});
  const std::int32_t freitag =
      tabellen->Eintrag({.block = kurz, .tag = 5, .zeit = Frames(20, 0), .zyklus = "100010", .scriptID = 4});
  // This is the fifth entry created, and a step below addresses it as row ID 5. An entry inserted
  // before it would shift that number.
  tabellen->Eintrag({.block = lang, .tag = 4, .zeit = Frames(6, 0), .scriptID = 5, .sender = 1});

  Wochenplan behaltend = Behaltend();
  behaltend.WochenplanLaden(true, 0);
  ASSERT_EQ(planLesungen, 1);
  EXPECT_EQ(hauptfenster.protokoll.anzahl("UndoZuruecksetzen"), 1);

  const auto alleTage = [&] {
    // Notes all seven weekdays, so the redraw covers the whole week and today's weekday brings
    // column 8 along.
    for (std::int32_t t = 1; t <= 7; ++t) behaltend.BlockArrayAdd(t, 0);
    behaltend.BlockArrayZeichnen();
  };
  // A rebuild without a change reads nothing again.
  alleTage();
  EXPECT_EQ(planLesungen, 1);

  struct Schritt {
    const char* was;
    std::function<void()> aendern;
  };
  // The steps build on one another, each starting from the tables the last one left. Monday's
  // entry therefore has to be moved before it is deleted, and the last edit meets a table already
  // in its new order.
  const std::vector<Schritt> schritte = {
      {"entry moved to another time", [&] { Setzen(montag, "Zeit", Frames(22, 0)); }},
      {"entry moved to another day", [&] { Setzen(dienstag, "Tag", 3); }},
      {"entry stops repeating", [&] { Zeile(freitag, [](auto& d) {
         ASSERT_TRUE(d.edit());
         ASSERT_TRUE(d.setValue("Zyklus", Wert{std::string("100000")}));
         ASSERT_TRUE(d.post());
       }); }},
      {"entry added", [&] { tabellen->Eintrag({.block = lang, .tag = 6, .zeit = Frames(12, 0), .scriptID = 6}); }},
      {"another player's entry moved onto the chosen plan", [&] { Setzen(5, "SenderID", 0); }},
      {"block grew longer", [&] { tabellen->Posten(kurz, 1000020, 501, Frames(3, 0)); }},
      {"entry deleted", [&] { Zeile(montag, [](auto& d) { ASSERT_TRUE(d.deleteRecord()); }); }},
      {"table sorted by another column", [&] {
         auto& d = *kavro::common::zugriff::FormTabelle(kavro::common::Tabelle::Blockzeit);
         // Sorting changes no value, yet the loop below expects one new read for it, as for the
         // other steps.
         ASSERT_TRUE(kavro::common::DataSetSortieren(d, "Zeit", true));
       }},
      {"entry edited after the sort", [&] { Setzen(freitag, "Zeit", Frames(1, 0)); }},
  };
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.was);
    const int vorher = planLesungen;
    s.aendern();
    alleTage();
    // Exactly one read: none would leave the columns on old rows, and more would mean reading
    // again for single days of the same redraw.
    EXPECT_EQ(planLesungen, vorher + 1);
    Wochenplan frisch = Frisch();
    frisch.WochenplanLaden(true, 0);
    EXPECT_EQ(Spalten(behaltend), Spalten(frisch));
  }
}
