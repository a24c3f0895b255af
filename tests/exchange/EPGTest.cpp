// The EPG file of one source: golden files (CP1252, CR LF) for the edge cases
// of the plan form, the static form and the weekday form; the plan lookups
// the EPG and the main window share; the file's errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "EPGFixture.h"
#include "common/cBlock.h"
#include "common/texts/Variablen.h"

namespace kavro::exchange::test {
namespace {

const fs::path kGolden = fs::path(KAVRO_TEST_DATA) / "operations" / "epg";

struct GoldenFall {
  const char* name;  // golden file without ".csv"
  std::function<void(EPGTest&)> aufbau;
  std::string quelle = "P";
  std::string wert = "P";
};

class EPGGolden : public EPGTest, public ::testing::WithParamInterface<GoldenFall> {
 public:
  using EPGTest::EPGBlock;
  using EPGTest::Heute;
  using EPGTest::WochentagsForm;
  PlanTabellen& tab() { return *tabellen; }
};

void Statisch(EPGTest& t) {
  static_cast<EPGGolden&>(t).EPGBlock(texts::PVariablen.EPG + "_P1", "Infokanal", "Stadtinfo", "Bilder aus der Stadt");
}

void StatischWochentag(EPGTest& t) {
  Statisch(t);
  static_cast<EPGGolden&>(t).WochentagsForm();
}

// Wednesday 20:15 a block of 44 min 30 s, 21:30 one of 20 s: both rounded up
// to whole minutes, the pause between them and the rest of the day play the
// autostart block.
void FesteLaenge(EPGTest& t) {
  auto& g = static_cast<EPGGolden&>(t);
  const std::int32_t nachrichten =
      g.EPGBlock("Nachrichten", "Nachrichten", "Der Tag", "Meldungen aus der Region", {Frames(0, 30), Frames(0, 14, 30)});
  const std::int32_t wetter = g.EPGBlock("Wetter", "Wetter", "Aussichten", "Die Vorhersage", {Frames(0, 0, 20)});
  g.tab().Eintrag({.block = wetter, .tag = 3, .zeit = Frames(21, 30)});
  g.tab().Eintrag({.block = nachrichten, .tag = 3, .zeit = Frames(20, 15)});
}

// Today Monday: a repeated entry at 20:00 runs until Wednesday 06:00; after
// Wednesday's hour the autostart block fills the week up to Sunday.
void Wiederholung(EPGTest& t) {
  auto& g = static_cast<EPGGolden&>(t);
  g.Heute(14);
  const std::int32_t film = g.EPGBlock("Film", "Spielfilm", "Wiederholung", "Bis Mittwoch früh", {Frames(1, 30)});
  const std::int32_t frueh = g.EPGBlock("Frueh", "Frühstück", "Magazin", "Der Morgen", {Frames(1, 0)});
  g.tab().Eintrag({.block = film, .tag = 1, .zeit = Frames(20, 0), .zyklus = "100010"});
  g.tab().Eintrag({.block = frueh, .tag = 3, .zeit = Frames(6, 0)});
}

// The same week in the weekday form: Sunday's line (0) comes first.
void WiederholungWochentag(EPGTest& t) {
  Wiederholung(t);
  static_cast<EPGGolden&>(t).WochentagsForm();
}

// Today Tuesday, the only entry Thursday 18:00: Tuesday and Wednesday are
// filled whole, Thursday up to 18:00.
void Fuellung(EPGTest& t) {
  auto& g = static_cast<EPGGolden&>(t);
  g.Heute(15);
  const std::int32_t magazin = g.EPGBlock("Magazin", "Magazin", "Kultur", "Aus den Theatern", {Frames(0, 30)});
  g.tab().Eintrag({.block = magazin, .tag = 4, .zeit = Frames(18, 0)});
  // Not part of player 1's plan: player 2's entry and one of the manual
  // start queue.
  g.tab().Eintrag({.block = magazin, .tag = 4, .zeit = Frames(12, 0), .sender = 1});
  g.tab().Eintrag({.block = magazin, .tag = 5, .zeit = Frames(12, 0), .farbe = -1});
}

// Today Wednesday: 10:00 for an hour, Friday 08:00 and next Monday 06:00
// for half an hour. Gaps up to a later day: whole days read 23:59; the walk
// over Sunday ends where the plan has a Monday entry; the last entry's gap
// runs to the end of the seven days.
void Luecken(EPGTest& t) {
  auto& g = static_cast<EPGGolden&>(t);
  const std::int32_t a = g.EPGBlock("Vormittag", "Vormittag", "Gespräche", "Aus dem Studio", {Frames(1, 0)});
  const std::int32_t b = g.EPGBlock("Morgen", "Morgen", "Kurz", "Nachrichten am Morgen", {Frames(0, 30)});
  const std::int32_t c = g.EPGBlock("Wochenstart", "Wochenstart", "Montag", "Die Woche", {Frames(0, 30)});
  g.tab().Eintrag({.block = c, .tag = 1, .zeit = Frames(6, 0)});
  g.tab().Eintrag({.block = b, .tag = 5, .zeit = Frames(8, 0)});
  g.tab().Eintrag({.block = a, .tag = 3, .zeit = Frames(10, 0)});
}

TEST_P(EPGGolden, MatchesTheGoldenFile) {
  const GoldenFall& fall = GetParam();
  fall.aufbau(*this);
  std::string fehler = "old";
  EPGDateiERstellen(nullptr, fall.quelle, fall.wert, fehler);
  EXPECT_EQ(fehler, "");
  const std::string ist = QuellDatei(fall.quelle);
  const fs::path golden = kGolden / (std::string(fall.name) + ".csv");
  const auto soll = platform::readFile(golden);
  ASSERT_TRUE(soll) << "missing golden file " << golden;
  EXPECT_EQ(ist, soll.value()) << fall.name;
}

INSTANTIATE_TEST_SUITE_P(
    Dateien, EPGGolden,
    ::testing::Values(GoldenFall{"statisch_p1", Statisch, "P", "S"},
                      GoldenFall{"statisch_p1_wochentag", StatischWochentag, "P", "S"},
                      GoldenFall{"feste_laenge_und_pause", FesteLaenge},
                      GoldenFall{"wiederholung_mehrtaegig", Wiederholung},
                      GoldenFall{"wochentag_kunde_4711", WiederholungWochentag},
                      GoldenFall{"fuellung_vor_donnerstag", Fuellung},
                      GoldenFall{"luecken_ueber_tage", Luecken},
                      // "PP1" names player 1's plan: the same file.
                      GoldenFall{"fuellung_vor_donnerstag", Fuellung, "P", "PP1"}),
    [](const auto& info) { return std::string(info.param.name) + "_" + info.param.wert; });

TEST_F(EPGTest, AnotherSourcesPlanIsWrittenUnderTheOwnChannel) {
  const std::int32_t magazin = EPGBlock("Magazin", "Magazin", "Kultur", "Aus den Theatern", {Frames(0, 30)});
  tabellen->Eintrag({.block = magazin, .tag = 3, .zeit = Frames(18, 0)});
  std::string fehler;
  EPGDateiERstellen(nullptr, "Q", "PP1", fehler);
  ASSERT_EQ(fehler, "");
  const auto zeilen = SkriptZeilen(QuellDatei("Q"));
  ASSERT_EQ(zeilen.size(), 3u);
  EXPECT_EQ(zeilen[1], "4711,Q,-,20261216,180000,003000,\"Magazin\",\"Kultur\",\"Aus den Theatern\"");
}

TEST_F(EPGTest, APlanWithoutEntriesIsStaticFromTheAutostartBlockOrEmptyForAnEncoder) {
  std::string fehler;
  EPGDateiERstellen(nullptr, "Q", "P", fehler);
  ASSERT_EQ(fehler, "");
  auto zeilen = SkriptZeilen(QuellDatei("Q"));
  ASSERT_EQ(zeilen.size(), 7u);
  EXPECT_EQ(zeilen[0], "4711,Q,-,20261216,040000,240000,\"Zweiter Kanal\",\"Schleife\",\"Bilder f\xfcr Player 2\"");
  EXPECT_EQ(zeilen[6].substr(0, 33), "4711,Q,-,20261222,040000,240000,\"");

  // Encoder "S1": channel "2", its plan 265025 has no autostart texts.
  EPGDateiERstellen(nullptr, "S1", "P", fehler);
  ASSERT_EQ(fehler, "");
  zeilen = SkriptZeilen(QuellDatei("S1"));
  ASSERT_EQ(zeilen.size(), 7u);
  EXPECT_EQ(zeilen[3], "4711,2,-,20261219,040000,240000,\"\",\"\",\"\"");
}

TEST_F(EPGTest, AFileThatCannotBeSavedGivesTheTextOfItsForm) {
  // The working folder's parent is a file: nothing can be made below it.
  const fs::path sperre = ordner / "sperre";
  ASSERT_TRUE(platform::writeFileAtomic(sperre, "x"));
  Zustand().pfad.Data_User = (sperre / "user").string();
  std::string fehler;
  EPGDateiERstellen(nullptr, "P", "P", fehler);
  EXPECT_EQ(fehler.rfind("Fehler bei EPG-Erstellung:\r\n", 0), 0u) << fehler;
  EXPECT_GT(fehler.size(), 30u);
  EPGDateiERstellen(nullptr, "R", "S", fehler);
  EXPECT_EQ(fehler.rfind("Fehler beim Speichern von " + (sperre / "user").string() + "/@EPG_Data_R.csv\r\n", 0), 0u)
      << fehler;
}

TEST(EPGCodes, SourcesKeysChannelsAndPlans) {
  struct Fall {
    std::int32_t quelle;
    const char *code, *schluessel, *kanal;
    std::int32_t plan;
  };
  for (const Fall& f : {Fall{1, "P", "P1", "P", 0}, Fall{4, "S", "P4", "S", 3}, Fall{65280, "A", "A", "A", 265280},
                        Fall{65283, "D", "D", "D", 265283}, Fall{65024, "S0", "S0", "1", 265024},
                        Fall{65025, "S1", "S1", "2", 265025}}) {
    EXPECT_EQ(EPGQuellCode(f.quelle), f.code) << f.quelle;
    EXPECT_EQ(EPGSchluessel(f.quelle), f.schluessel) << f.quelle;
    EXPECT_EQ(EPGKanalCode(f.code), f.kanal) << f.quelle;
    EXPECT_EQ(EPGPlanSenderNr(f.code), f.plan) << f.quelle;
  }
  EXPECT_EQ(EPGPlanSenderNr("X"), 0);

  struct Wahl {
    const char *quelle, *wert, *plan;
  };
  for (const Wahl& w : {Wahl{"Q", "PP1", "P"}, Wahl{"P", "PP4", "S"}, Wahl{"A", "PQ", "Q"}, Wahl{"P", "PA", "A"},
                        Wahl{"P", "PS0", "S0"}, Wahl{"R", "P", "R"}, Wahl{"B", "X", "B"}, Wahl{"Q", "PP", "P"}})
    EXPECT_EQ(EPGPlanCode(w.quelle, w.wert), w.plan) << w.quelle << " " << w.wert;
}

TEST(EPGZeilen, FieldsOfTimesAndDurations) {
  struct Fall {
    std::int32_t frames;
    const char *start, *dauer;
  };
  for (const Fall& f : {Fall{0, "000000", "000000"}, Fall{Frames(20, 15, 30) + 24, "201530", "201500"},
                        Fall{2160000, "000000", "240000"}, Fall{2159999, "235959", "235900"},
                        Fall{Frames(0, 0, 59), "000059", "000000"}}) {
    EXPECT_EQ(EPGStartFeld(f.frames), f.start) << f.frames;
    EXPECT_EQ(EPGDauerFeld(f.frames), f.dauer) << f.frames;
  }
  EXPECT_EQ(EPGZeile(EPGPraefix(12345, "A"), EPGEreignis{20261216, Frames(6, 0), Frames(1, 0), "\"a\",\"b\",\"c\""}),
            "12345,A,-,20261216,060000,010000,\"a\",\"b\",\"c\"");
  EXPECT_EQ(EPGKopfzeile(815, "1"), "815,1");
}

TEST(EPGZeilen, TheWeekdayFormRewritesTheDateFieldWhateverTheCustomerNumber) {
  // Today Wednesday (3): Sunday 0, Monday 1 and Tuesday 2 come first.
  const std::vector<std::string> zeilen = {
      "4711,P,-,20261216,000000,240000,\"a\"",   "4711,P,-,20261219,000000,240000,\"b\"",
      "4711,P,-,20261220,000000,240000,\"c\"",   "12345,A,-,20261221,000000,240000,\"d\"",
      "7,1,-,20261222,120000,010000,\"e,f\"",
  };
  const std::vector<std::string> soll = {
      "4711,P,-,0,000000,240000,\"c\"", "12345,A,-,1,000000,240000,\"d\"", "7,1,-,2,120000,010000,\"e,f\"",
      "4711,P,-,3,000000,240000,\"a\"", "4711,P,-,6,000000,240000,\"b\"",
  };
  EXPECT_EQ(EPGWochentagsForm(zeilen, 3), soll);
  // Today Sunday (7): every weekday number is below it, the order stays.
  const auto sonntag = EPGWochentagsForm(zeilen, 7);
  EXPECT_EQ(sonntag[0], "4711,P,-,3,000000,240000,\"a\"");
  EXPECT_EQ(sonntag[4], "7,1,-,2,120000,010000,\"e,f\"");
}

// The plan lookups the EPG and the main window share.
class PlanSuche : public EPGTest {
 protected:
  void SetUp() override {
    EPGTest::SetUp();
    const std::int32_t b = EPGBlock("B", "", "", "");
    mo8 = tabellen->Eintrag({.block = b, .tag = 1, .zeit = Frames(8, 0)});
    mo20 = tabellen->Eintrag({.block = b, .tag = 1, .zeit = Frames(20, 0)});
    mi12 = tabellen->Eintrag({.block = b, .tag = 3, .zeit = Frames(12, 0)});
    // Skipped on Wednesday 16 Dec 2026 (its colour is that date).
    mi13 = tabellen->Eintrag({.block = b, .tag = 3, .zeit = Frames(13, 0), .farbe = 20261216});
    tabellen->Eintrag({.block = b, .tag = 5, .zeit = Frames(9, 0), .farbe = -1});  // manual start queue
    sa9 = tabellen->Eintrag({.block = b, .tag = 6, .zeit = Frames(9, 0), .sender = 1});  // player 2
  }
  static std::int32_t Id(const std::unique_ptr<common::cBlockZeiten>& e) { return e ? e->ID : 0; }
  std::int32_t mo8 = 0, mo20 = 0, mi12 = 0, mi13 = 0, sa9 = 0;
};

TEST_F(PlanSuche, TheNextEntryWithinAWeek) {
  using std::chrono::days;
  const auto mittwoch = EPGHeute();
  ASSERT_EQ(std::chrono::weekday{mittwoch}.iso_encoding(), 3u);
  struct Fall {
    std::int32_t tag, start;
    std::int32_t* soll;
  };
  std::int32_t keiner = 0;
  for (const Fall& f : {Fall{1, Frames(8, 0), &mo20}, Fall{1, Frames(21, 0), &mi12}, Fall{3, Frames(12, 0), &mi13},
                        Fall{3, Frames(14, 0), &mo8}, Fall{5, 0, &mo8}})
    EXPECT_EQ(Id(BlockZeitenAbfragen(f.tag, f.start, 0, mittwoch)), *f.soll) << f.tag << " " << f.start;
  // Day from the date: the entry skipped on that date is left out.
  EXPECT_EQ(Id(BlockZeitenAbfragen(0, Frames(12, 0), 0, mittwoch)), mo8);
  EXPECT_EQ(Id(BlockZeitenAbfragen(0, Frames(12, 0), 0, mittwoch + days{7})), mi13);
  // Only the entry itself: found again a week later.
  EXPECT_EQ(Id(BlockZeitenAbfragen(6, Frames(9, 0), 1, mittwoch)), sa9);
  EXPECT_EQ(Id(BlockZeitenAbfragen(6, 0, 1, mittwoch)), sa9);
  EXPECT_EQ(Id(BlockZeitenAbfragen(1, 0, 2, mittwoch)), keiner);
  Zustand().oKavro.Clustergroesse = 1;
  EXPECT_EQ(Id(BlockZeitenAbfragen(1, 0, 0, mittwoch)), keiner);
}

TEST_F(PlanSuche, TheLastEntryOfTheNearestEarlierDay) {
  EXPECT_EQ(Id(LetzteBlockZeitDavor(3, 0)), mo20);
  EXPECT_EQ(Id(LetzteBlockZeitDavor(1, 0)), mi13);  // back over Sunday; the manual start queue does not count
  EXPECT_EQ(Id(LetzteBlockZeitDavor(4, 0)), mi13);
  EXPECT_EQ(Id(LetzteBlockZeitDavor(6, 1)), sa9);  // the day itself last
  EXPECT_EQ(Id(LetzteBlockZeitDavor(6, 2)), 0);
  Zustand().oKavro.Clustergroesse = 1;
  EXPECT_EQ(Id(LetzteBlockZeitDavor(3, 0)), 0);
}

}  // namespace
}  // namespace kavro::exchange::test
