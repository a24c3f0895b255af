// The manual start from the helper line, on a device worked on offline (the
// scripts are written, the clock is the fixed one), and the plan panel's
// mouse-move decision.
#include <gtest/gtest.h>

#include <chrono>

#include "PlaySCRFixture.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/Hilfslinie.h"
#include "exchange/PlanDienste.h"

namespace kavro::exchange::test {
namespace {

// Puts recorders in place of the pause and the panel callbacks, so a test can send at once and
// then compare what was redrawn, published and shown as status. Zelle writes a plan entry to the
// tables and returns the matching cell; a test places such cells in Plan().Hilfslinie, calls
// HilfslinieSenden and reads tables, scripts and INI back.
class Hilfslinie : public PlayScriptTest {
 protected:
  void SetUp() override {
    PlayScriptTest::SetUp();
    Zustand().oKavro.Offline = true;
    HilfslinienPauseSetzen([this](std::chrono::milliseconds ms) { pausen.push_back(ms); });
    Dienste().TagNeuZeichnen = [this](std::int32_t tag) { neuGezeichnet.push_back(tag); };
    Dienste().PlanUndStatusAktualisieren = [this] { ++aktualisiert; };
    Dienste().StatusTextSetzen = [this](const std::string& t) { status.push_back(t); };
    // Only the ID and the date are kept for comparison; the two values between them are dropped.
    Dienste().ManuellerStartSetzen = [this](std::int32_t id, std::int32_t, std::int32_t, std::int32_t datum) {
      veroeffentlicht.emplace_back(id, datum);
    };
    for (std::int32_t nr : {1001, 1002, 1003, 1004}) AufGeraet(nr, 250);
    tabellen->Block("Autostart_1");
    tabellen->Block("Autostart_2");
  }
  void TearDown() override {
    // The recorders capture this fixture, so they must go before it is destroyed: a later call
    // would reach a dead object through the global services.
    HilfslinienPauseSetzen({});
    Dienste() = PlanDienste{};
    PlayScriptTest::TearDown();
  }

  // A block of items and its plan entry (a helper-line cell).
  PlanZustand::HilfslinienZelle Zelle(const std::vector<std::int32_t>& posten, std::int32_t dauer,
                                      const std::string& zyklus = "100000") {
    // The counter gives each block its own name, "Block 1", "Block 2" and so on, also when a test
    // builds several cells.
    const std::int32_t b = tabellen->Block("Block " + std::to_string(++bloecke));
    std::int32_t zeile = 0;
    for (std::int32_t nr : posten) tabellen->Posten(b, ++zeile, nr, 250);
    PlanZustand::HilfslinienZelle z;
    // Each entry starts out at 12:00 on day 3, so a changed time after sending shows that the
    // entry was moved.
    z.ID = tabellen->Eintrag({.block = b, .tag = 3, .zeit = Frames(12, 0), .zyklus = zyklus});
    z.BlockID = b;
    // The cell's flags are read from the same string that went into the table, so both agree.
    // "110010" gives start after clip end, no start after block end and a repeat of -1; "100000"
    // gives neither start flag and a repeat of 0.
    z.StartClipende = zyklus[1] == '1';
    z.StartBlockende = zyklus[2] == '1';
    z.Wiederholen = zyklus[4] == '1' ? -1 : 0;
    z.Dauer = dauer;
    return z;
  }

  std::vector<std::pair<std::int32_t, std::int32_t>> pseudoBlock(std::int32_t id) {
    common::cDatenBlock d;
    // The pseudo block of an entry is stored under the negative of its ID plus one: entry 7 has
    // block -8. The shift keeps the result below zero even for ID 0.
    d.AlleLadenBlockID(-(id + 1));
    std::vector<std::pair<std::int32_t, std::int32_t>> r;
    for (const auto& e : d.DatenBlockAlle) r.emplace_back(e->Zeile, e->DatenID);
    // Pairs compare by row first, so the result is in row order however the rows were loaded.
    std::sort(r.begin(), r.end());
    return r;
  }

  std::vector<std::chrono::milliseconds> pausen;
  std::vector<std::int32_t> neuGezeichnet;
  std::vector<std::string> status;
  std::vector<std::pair<std::int32_t, std::int32_t>> veroeffentlicht;
  int aktualisiert = 0;
  int bloecke = 0;
};

TEST_F(Hilfslinie, ThreeCellsBecomeOneManualStartWithAPseudoBlockOfAllItems) {
  // The first cell differs from the others in its flags and comes first, so the checks can tell
  // which entry survives the merge.
  const auto a = Zelle({1001, 1002}, Frames(0, 10), "110010");
  const auto b = Zelle({1003}, Frames(0, 5));
  const auto c = Zelle({1004, 1001}, Frames(0, 5));
  Plan().Hilfslinie = {a, b, c};
  std::string fehler;
  ASSERT_TRUE(HilfslinieSenden(fehler)) << fehler;

  // A manual start carries its date as a negative colour: 16 December 2026 becomes -20261216. The
  // entry also moves from 12:00 to the clock's 10:00.
  EXPECT_EQ(tabellen->EintragsWert(a.ID, "Farbe"), -20261216);
  EXPECT_EQ(tabellen->EintragsWert(a.ID, "Tag"), 3);
  EXPECT_EQ(tabellen->EintragsWert(a.ID, "Zeit"), Frames(10, 0));
  EXPECT_EQ(tabellen->EintragsWert(b.ID, "Farbe"), -999);  // deleted
  EXPECT_EQ(tabellen->EintragsWert(c.ID, "Farbe"), -999);
  // Rows are numbered through across all three cells, and item 1001 appears twice because a
  // repeated item is not merged.
  EXPECT_EQ(pseudoBlock(a.ID), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                   {1, 1001}, {2, 1002}, {3, 1003}, {4, 1004}, {5, 1001}}));
  // The instant command went into every player's script.
  for (std::int32_t player : {0, 1}) {
    const auto z = Zeilen(player);
    const auto it = std::find(z.begin(), z.end(), "#INSTANT /C/R/U0");
    ASSERT_NE(it, z.end()) << player;
    // The command and the four lines after it must exist before the range below is built, or it
    // would run past the end.
    ASSERT_GE(z.end() - it, 5);
    // Each cell is one line with its items joined by commas, and an empty line ends the list.
    EXPECT_EQ(std::vector<std::string>(it + 1, it + 5),
              (std::vector<std::string>{"1001,1002", "1003", "1004,1001", ""}));
  }
  EXPECT_TRUE(Plan().Hilfslinie.empty());
  EXPECT_EQ(platform::IniFile(ordner / "4711.ini").readString("Hilfslinie", "ManuellerBlockstart"), "1");
  EXPECT_EQ(pausen, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(2000)});
  EXPECT_EQ(aktualisiert, 1);
  ASSERT_FALSE(veroeffentlicht.empty());
  EXPECT_EQ(veroeffentlicht.front(), std::make_pair(a.ID, 20261216));
  EXPECT_EQ(status, std::vector<std::string>{texts::GetTextSprache(2008)});
}

TEST_F(Hilfslinie, EarlierManualStartsGoByMode) {
  const std::int32_t leer = tabellen->Block("leer");
  struct Fall {
    const char* neuZyklus;
    const char* altZyklus;
    bool geloescht;
  };
  // The second digit of the cycle is the start after clip end, the fifth the repeat. So "110010"
  // holds one start flag and a repeat, "100010" only a repeat.
  const Fall faelle[] = {
      {"100000", "110010", true},   // at once: every earlier one goes
      {"110000", "110010", true},   // after clip end: one with a single start flag goes
      {"110000", "100010", false},  // ... one without start flags only loses its repeat
  };
  for (const Fall& f : faelle) {
    // The negative colour of the day before makes this entry an earlier manual start, and the next
    // line gives it the pseudo block that must vanish with it.
    const std::int32_t alt =
        tabellen->Eintrag({.block = leer, .tag = 2, .zeit = Frames(9, 0), .zyklus = f.altZyklus, .farbe = -20261215});
    tabellen->Posten(-(alt + 1), 1, 1001, 250);
    Plan().Hilfslinie = {Zelle({1001}, Frames(0, 1), f.neuZyklus)};
    // Redraws add up over the cases; without this, day 0 from an earlier case would satisfy the
    // last check.
    neuGezeichnet.clear();
    std::string fehler;
    ASSERT_TRUE(HilfslinieSenden(fehler));
    // The table helper answers -999 for a row that is gone, so this compares "deleted" with the
    // expectation in both directions.
    EXPECT_EQ(tabellen->EintragsWert(alt, "Farbe") == -999, f.geloescht) << f.altZyklus;
    EXPECT_EQ(pseudoBlock(alt).empty(), f.geloescht) << f.altZyklus;
    common::cBlockZeiten z;
    z.LadenID(alt);
    if (!f.geloescht) {
      EXPECT_EQ(z.Wiederholen, 0);
    }
    // The earlier start repeated: every day is redrawn.
    EXPECT_NE(std::find(neuGezeichnet.begin(), neuGezeichnet.end(), 0), neuGezeichnet.end());
  }
}

TEST_F(Hilfslinie, CoveredEntriesAreSkippedForAWeekAcrossMidnight) {
  // Starting at 23:00 with 1:30 to run puts the end on the next day, so the covered span has to be
  // split between day 3 and day 4.
  Zustand().GeraeteZeit = Mittwoch10Uhr() + std::chrono::hours(13);  // 23:00
  const std::int32_t b = tabellen->Block("Plan");
  const std::int32_t mittwoch = tabellen->Eintrag({.block = b, .tag = 3, .zeit = Frames(23, 30)});
  const std::int32_t nachClip = tabellen->Eintrag({.block = b, .tag = 3, .zeit = Frames(23, 40), .zyklus = "110000"});
  const std::int32_t donnerstag = tabellen->Eintrag({.block = b, .tag = 4, .zeit = Frames(0, 20)});
  const std::int32_t spaeter = tabellen->Eintrag({.block = b, .tag = 4, .zeit = Frames(0, 30)});
  const std::int32_t altMarke = tabellen->Eintrag({.block = b, .tag = 5, .zeit = Frames(8, 0), .farbe = 20261217});
  Plan().Hilfslinie = {Zelle({1001}, Frames(1, 30))};  // 23:00 to 00:30 of Thursday
  std::string fehler;
  ASSERT_TRUE(HilfslinieSenden(fehler));
  // A covered entry gets a positive date one week after its own day: Wednesday 16 becomes
  // 20261223, Thursday 17 becomes 20261224. The entry that starts after clip end lies in the span
  // but stays unmarked, and the one at exactly 00:30 is outside, because the end does not belong
  // to the span.
  EXPECT_EQ(tabellen->EintragsWert(mittwoch, "Farbe"), 20261223);
  EXPECT_EQ(tabellen->EintragsWert(nachClip, "Farbe"), 0);
  EXPECT_EQ(tabellen->EintragsWert(donnerstag, "Farbe"), 20261224);
  EXPECT_EQ(tabellen->EintragsWert(spaeter, "Farbe"), 0);
  EXPECT_EQ(tabellen->EintragsWert(altMarke, "Farbe"), 0);  // earlier marks end
  EXPECT_EQ(neuGezeichnet, (std::vector<std::int32_t>{3, 4}));
}

// Nothing to send counts as success, but it must leave no trace: no script, no wait and no INI
// key.
TEST_F(Hilfslinie, AnEmptyHelperLineSendsNothing) {
  std::string fehler;
  EXPECT_TRUE(HilfslinieSenden(fehler));
  EXPECT_FALSE(fs::exists(PlaySCRDatei(0)));
  EXPECT_TRUE(pausen.empty());
  EXPECT_FALSE(platform::IniFile(ordner / "4711.ini").valueExists("Hilfslinie", "ManuellerBlockstart"));
}

TEST(Panel123, TheMouseMoveDecidesByTheSwitchesOfThePlanPanel) {
  struct Fall {
    bool aus, fest, taste;
    MausBewegung erwartet;
  };
  // The first row turns the feedback off and expects nothing to happen; the second has no switch
  // set and expects all three actions. A fixed line and a held key each hold back a part of them.
  const Fall faelle[] = {
      {true, false, false, {false, false, false}},
      {false, false, false, {true, true, true}},
      {false, true, false, {true, true, false}},
      {false, false, true, {false, false, true}},
  };
  for (const Fall& f : faelle) {
    // The plan state is global, so each case starts from a reset one, and the last reset leaves
    // nothing for other tests.
    Plan().reset();
    Plan().MausRueckmeldungAus = f.aus;
    Plan().HilfslinieFest = f.fest;
    const MausBewegung m = Panel123MouseMove(f.taste);
    EXPECT_EQ(m.CursorZuruecksetzen, f.erwartet.CursorZuruecksetzen);
    EXPECT_EQ(m.StatusLeeren, f.erwartet.StatusLeeren);
    EXPECT_EQ(m.HilfslinieVerbergen, f.erwartet.HilfslinieVerbergen);
  }
  Plan().reset();
}

}  // namespace
}  // namespace kavro::exchange::test
