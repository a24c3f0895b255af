// The manual starts of the plan against the plan tables (Wednesday 10:00 on
// the device): which entry runs while the device reports the manual queue,
// the end of a catalogue start without an entry, the cut of today's current
// block, and the release of everything once the device plays another block.
#include <gtest/gtest.h>

#include "exchange/PlaySCRFixture.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/ManuelleStarts.h"

namespace {

using kavro::exchange::Plan;
using kavro::exchange::test::Frames;
using namespace kavro::planner::weekplan;

constexpr std::int32_t kHeute = 3;           // Wednesday
constexpr std::int32_t kDatum = -20261216;   // Farbe of today's manual starts
constexpr std::int32_t kTagesEnde = 2160000;

class ManuelleStartsTest : public kavro::exchange::test::PlayScriptTest {
 protected:
  // A manual-start entry with the copy of its items (one item of dauer
  // frames; -1: an endless item).
  std::int32_t Handstart(std::int32_t tag, std::int32_t zeit, std::int32_t dauer, const std::string& zyklus = "100000",
                         std::int32_t farbe = kDatum) {
    const std::int32_t block = tabellen->Block("Manuell " + std::to_string(zeit));
    const std::int32_t id = tabellen->Eintrag({block, tag, zeit, zyklus, 0, 0, farbe});
    tabellen->Posten(-(id + 1), 1, 1001, dauer);
    return id;
  }
  std::int32_t Woche(std::int32_t tag, std::int32_t zeit, std::int32_t farbe = 0) {
    return tabellen->Eintrag({tabellen->Block("Woche"), tag, zeit, "100000", 0, 0, farbe});
  }
  static bool Da(std::int32_t id) {
    kavro::common::cBlockZeiten z;
    z.LadenID(id);
    return z.ID == id;
  }
  static std::int32_t Kopie(std::int32_t id) {
    kavro::common::cDatenBlock d;
    d.SetFilter(kavro::common::Filter::gleich("BlockID", -(id + 1)));
    d.AlleLaden();
    return static_cast<std::int32_t>(d.DatenBlockAlle.size());
  }
  ManuelleStartsErgebnis Abgleichen(std::int32_t iniEnde = 0) {
    ManuelleStartsEingabe e;
    e.Jetzt = Frames(10, 0);
    e.Heute = kHeute;
    e.IniEnde = iniEnde;
    return ManuelleStartsAbgleichen(e, Plan());
  }
  void SetUp() override {
    PlayScriptTest::SetUp();
    AufGeraet(1001, 25);
    Plan().AktuellerBlock.Ende = kTagesEnde;
  }
};

// The device plays the manual queue: of today's two entries the later one
// runs at 10:00; yesterday's entry goes with its copy; today's current block
// ends where the manual start does.
TEST_F(ManuelleStartsTest, DasLaufendeFuelltManuellerBlock) {
  const std::int32_t gestern = Handstart(2, Frames(9, 0), 1500, "100000", -20261215);
  const std::int32_t frueh = Handstart(kHeute, Frames(9, 0), Frames(0, 30));
  const std::int32_t jetzt = Handstart(kHeute, Frames(9, 50), Frames(0, 20), "110000");
  Plan().LaufenderBlock.ScriptNr = kavro::exchange::PlanZustand::HandstartScriptNr;

  const ManuelleStartsErgebnis r = Abgleichen();
  EXPECT_TRUE(r.Gefunden);
  const auto& m = Plan().ManuellerBlock;
  EXPECT_EQ(m.ScriptNr, jetzt);
  EXPECT_EQ(Plan().ManuellerBlockTag, kHeute);
  EXPECT_EQ(m.Beginn, Frames(9, 50));
  EXPECT_EQ(m.Dauer, Frames(0, 20));
  EXPECT_EQ(m.Ende, Frames(10, 10));
  EXPECT_FALSE(m.Wiederholen);
  EXPECT_EQ(Plan().AktuellerBlock.Ende, Frames(10, 10));
  EXPECT_FALSE(Da(gestern));
  EXPECT_EQ(Kopie(gestern), 0);
  EXPECT_TRUE(Da(frueh)) << "today's entries stay while the manual queue plays";
  // It runs already: its start after the running clip is dropped.
  kavro::common::cBlockZeiten z;
  z.LadenID(jetzt);
  EXPECT_FALSE(z.StartClipende);
}

// No entry runs: the end noted for a catalogue start decides.
TEST_F(ManuelleStartsTest, OhneEintragEntscheidetDasNotierteEnde) {
  struct Fall {
    const char* name;
    std::int32_t iniEnde;
    bool naechsterHeute;
    std::int32_t scriptNr, ende;
    bool wiederholen;
  };
  const Fall faelle[] = {
      {"bis zum naechsten Eintrag", -1, true, -1, Frames(11, 0), true},
      {"kein Eintrag mehr heute", -1, false, -1, kTagesEnde, true},
      {"festes Ende", Frames(10, 30), true, -1, Frames(10, 30), false},
      {"nichts notiert", 0, true, 0, kTagesEnde, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    tabellen.reset();
    tabellen = std::make_unique<kavro::exchange::test::PlanTabellen>(ordner);
    AufGeraet(1001, 25);
    Plan().ManuellerBlock = {};
    Woche(kHeute, Frames(8, 0));
    Woche(f.naechsterHeute ? kHeute : 4, Frames(11, 0));
    (void)Handstart(kHeute, Frames(9, 0), Frames(0, 10));  // ended at 9:10
    Plan().LaufenderBlock.ScriptNr = kavro::exchange::PlanZustand::HandstartScriptNr;
    Abgleichen(f.iniEnde);
    const auto& m = Plan().ManuellerBlock;
    EXPECT_EQ(m.ScriptNr, f.scriptNr);
    EXPECT_EQ(m.Ende, f.ende);
    if (f.scriptNr != 0) {
      EXPECT_EQ(m.Beginn, Frames(10, 0));
      EXPECT_EQ(m.Dauer, f.ende - Frames(10, 0));
      EXPECT_EQ(m.Wiederholen, f.wiederholen);
    }
  }
}

// A repeating manual start runs until the week plan's next entry of today;
// asked again it is the same one (no rebuild needed).
TEST_F(ManuelleStartsTest, WiederholungBisZumNaechstenEintrag) {
  Woche(kHeute, Frames(12, 0));
  const std::int32_t id = Handstart(kHeute, Frames(9, 0), Frames(0, 5), "100010");
  Plan().LaufenderBlock.ScriptNr = kavro::exchange::PlanZustand::HandstartScriptNr;
  EXPECT_TRUE(Abgleichen().Gewechselt);
  EXPECT_EQ(Plan().ManuellerBlock.ScriptNr, id);
  EXPECT_TRUE(Plan().ManuellerBlock.Wiederholen);
  EXPECT_EQ(Plan().ManuellerBlock.Ende, Frames(12, 0));
  EXPECT_EQ(Plan().ManuellerBlock.Dauer, Frames(0, 5)) << "a known length stays";
  EXPECT_FALSE(Abgleichen().Gewechselt);

  // An endless item: the length becomes the time to the next entry.
  tabellen.reset();
  tabellen = std::make_unique<kavro::exchange::test::PlanTabellen>(ordner);
  AufGeraet(1001, 25);
  Woche(kHeute, Frames(12, 0));
  const std::int32_t endlos = Handstart(kHeute, Frames(9, 0), -1);
  Abgleichen();
  EXPECT_EQ(Plan().ManuellerBlock.ScriptNr, endlos);
  EXPECT_EQ(Plan().ManuellerBlock.Dauer, Frames(12, 0) - Frames(9, 0));
}

// The device plays another block: the manual starts and their copies go,
// and the entries they had skipped count again.
TEST_F(ManuelleStartsTest, AndererBlockGibtAllesFrei) {
  const std::int32_t a = Handstart(kHeute, Frames(9, 50), Frames(0, 20));
  const std::int32_t uebersprungen = Woche(kHeute, Frames(10, 5), 20261216);
  const std::int32_t andererPlan = tabellen->Eintrag({tabellen->Block("P2"), kHeute, Frames(10, 5), "100000", 0, 1,
                                                      20261216});
  Plan().ManuellerBlock.ScriptNr = a;
  Plan().ManuellerBlockTag = kHeute;
  Plan().LaufenderBlock.ScriptNr = 17;

  const ManuelleStartsErgebnis r = Abgleichen();
  EXPECT_TRUE(r.Gefunden);
  EXPECT_TRUE(r.Gewechselt) << "the manual start has ended";
  EXPECT_EQ(Plan().ManuellerBlock.ScriptNr, 0);
  EXPECT_EQ(Plan().ManuellerBlockTag, 0);
  EXPECT_FALSE(Da(a));
  EXPECT_EQ(Kopie(a), 0);
  EXPECT_EQ(tabellen->EintragsWert(uebersprungen, "Farbe"), 0);
  EXPECT_EQ(tabellen->EintragsWert(andererPlan, "Farbe"), 20261216) << "another week plan keeps its skip date";
  EXPECT_EQ(Plan().AktuellerBlock.Ende, kTagesEnde) << "nothing cut without a manual start";
  EXPECT_FALSE(Abgleichen().Gefunden) << "nothing left to release";
}

}  // namespace

// The helper line's send names the manual start before the device runs it:
// entry, audio and start as given, its date as the weekday the plan readers
// place it on (an unreadable date as 0, "today").
TEST(ManuellerStartSetzen, NamesTheStartWithItsWeekday) {
  struct Fall {
    std::int32_t datum;
    std::int32_t tag;
  };
  for (const Fall f : {Fall{20261216, 3}, Fall{20261220, 7}, Fall{20261221, 1}, Fall{20240229, 4}, Fall{0, 0},
                       Fall{20261332, 0}, Fall{20230229, 0}}) {
    SCOPED_TRACE(f.datum);
    kavro::exchange::PlanZustand plan;
    plan.ManuellerBlock.BlockID = 77;
    plan.ManuellerBlockTag = 5;
    ManuellerStartSetzen(plan, 12, 2, Frames(10, 30), f.datum);
    EXPECT_EQ(plan.ManuellerBlock.ScriptNr, 12);
    EXPECT_EQ(plan.ManuellerBlock.AudioNr, 2);
    EXPECT_EQ(plan.ManuellerBlock.Beginn, Frames(10, 30));
    EXPECT_EQ(plan.ManuellerBlockTag, f.tag);
    EXPECT_EQ(plan.ManuellerBlock.BlockID, 77);  // not named by the send
    // Named, the block is taken.
    ManuellerStartSetzen(plan, 12, 2, Frames(10, 30), f.datum, 41);
    EXPECT_EQ(plan.ManuellerBlock.BlockID, 41);
  }
}
