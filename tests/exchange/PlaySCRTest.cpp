// Play scripts written from the plan tables: golden files (CP1252, CR LF) for
// the cases that matter, and the rules that decide which players get a
// script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "PlaySCRFixture.h"
#include "common/Log.h"
#include "exchange/PlaySCRDatei.h"
#include "platform/Version.h"
#include "exchange/PlanDienste.h"
#include "common/ZahlenTexte.h"

namespace kavro::exchange::test {
namespace {

const fs::path kGolden = fs::path(KAVRO_TEST_DATA) / "operations" / "playscript";

class PlayScriptGolden;

struct GoldenFall {
  const char* name;  // golden file
  std::function<void(PlayScriptGolden&, PlanTabellen&, PlaySCRAuftrag&)> aufbau;
  std::int32_t player = 0;
  bool epgBanner = false;
};

class PlayScriptGolden : public PlayScriptTest, public ::testing::WithParamInterface<GoldenFall> {
 public:
  using PlayScriptTest::AufGeraet;
  using PlayScriptTest::Ini;
};

// A week with a Sunday 06:00 and a Monday 05:00 entry, the Wednesday start
// line of a repeated entry with audio off after clip end, an entry chained
// below it, an entry without ScriptID and an entry of today skipped by a
// manual start's mark; the autostart block has audio 2 and an item that the
// device does not hold.
void Woche(PlayScriptGolden& t, PlanTabellen& tab, PlaySCRAuftrag&) {
  t.AufGeraet(1001, 250);
  t.AufGeraet(1002, 50, true);  // a still: its count is display time / frames
  t.AufGeraet(1003, 100, false, 11);
  tab.Inhalt(1004);  // in the catalogue, not on the device
  const std::int32_t autostart = tab.Block("Autostart_1", 2);
  tab.Posten(autostart, 1, 1001, 250);
  tab.Posten(autostart, 2, 1004, 250);
  tab.Posten(autostart, 3, 1002, 500);
  const std::int32_t nachrichten = tab.Block("Nachrichten");
  tab.Posten(nachrichten, 2, 1003, 300);
  tab.Posten(nachrichten, 1, 1001, 250);
  const std::int32_t wetter = tab.Block("Wetter");
  tab.Posten(wetter, 1, 1002, 150);
  tab.Posten(wetter, 2, 65280, 250);  // encoder "A" for 10 s
  tab.Eintrag({.block = wetter, .tag = 7, .zeit = Frames(6, 0), .scriptID = 0});
  tab.Eintrag({.block = nachrichten, .tag = 1, .zeit = Frames(5, 0), .scriptID = 5});
  const std::int32_t mittwoch =
      tab.Eintrag({.block = nachrichten, .tag = 3, .zeit = Frames(14, 30), .zyklus = "110000", .scriptID = 17});
  tab.Eintrag({.block = wetter, .tag = 0, .zeit = 0, .haupt = mittwoch, .zeile = 1});
  tab.Eintrag({.block = wetter, .tag = 3, .zeit = Frames(16, 0), .zyklus = "100013", .scriptID = 9});
  // Skipped today: marked for the same weekday of next week.
  tab.Eintrag({.block = wetter, .tag = 3, .zeit = Frames(11, 0), .scriptID = 3, .farbe = 20261223});
  // Another player's entry and a manual start stay out.
  tab.Eintrag({.block = wetter, .tag = 2, .zeit = Frames(8, 0), .scriptID = 4, .sender = 1});
  tab.Eintrag({.block = wetter, .tag = 3, .zeit = Frames(9, 0), .scriptID = 6, .farbe = -20261216});
}

// 12 items make 60 characters, the next one 19: one line of 80.
void Zeile80(PlayScriptGolden& t, PlanTabellen& tab, PlaySCRAuftrag&) {
  Plan().LogosVerfuegbar = true;
  t.Ini("Encoder", "PlayerLogo", "7");
  const std::int32_t autostart = tab.Block("Autostart_1");
  for (int i = 0; i < 11; ++i) {
    t.AufGeraet(1010 + i, 250);
    tab.Posten(autostart, i + 1, 1010 + i, 250, 1);
  }
  t.AufGeraet(10001, 250);
  tab.Posten(autostart, 12, 10001, 250, 1);
  t.AufGeraet(12345, 1, true);
  tab.Posten(autostart, 13, 12345, 2000000000, 10);  // "L9,12345-2000000000"
  tab.Posten(autostart, 14, 1010, 250, 0);           // "L0,1010" begins the next line
}

// Halted with an instant command: configuration, instant text, the logo
// line, ";ANGEHALTEN", "#END".
void Angehalten(PlayScriptGolden&, PlanTabellen& tab, PlaySCRAuftrag& a) {
  Plan().PlayerEinstellungen[0].LogoNr = 3;
  tab.Block("Autostart_1");
  a.bHalt = true;
  a.bSofort = true;
  a.sInstant = "#INSTANT /N\r\nL0\r\n";
}

// Cluster size 1 ("Mini", no week plan) and an autostart block whose items
// the device does not hold: one empty item line.
void Mini(PlayScriptGolden&, PlanTabellen& tab, PlaySCRAuftrag&) {
  Zustand().oKavro.Clustergroesse = 1;
  Zustand().oKavro.DevCode = 205;
  tab.Inhalt(1001);
  const std::int32_t autostart = tab.Block("Autostart_1");
  tab.Posten(autostart, 1, 1001, 250);
  tab.Posten(autostart, 2, 0, 250);
  const std::int32_t b = tab.Block("Nachrichten");
  tab.Eintrag({.block = b, .tag = 1, .zeit = Frames(5, 0), .scriptID = 5});
}

// Player 2 in banner mode on a four-player device: only banner items, one a
// line; the encoder logos of "A" and "B".
void Banner(PlayScriptGolden& t, PlanTabellen& tab, PlaySCRAuftrag&) {
  common::KavroGeraet& k = Zustand().oKavro;
  k.DevCode = 211;
  common::FirmwareGrenzenSetzen();
  Plan().LogosVerfuegbar = true;
  Plan().BannerVerfuegbar = true;
  k.SlotWoerter[0] = 1u << 8;  // "A" on
  k.SlotWoerter[1] = 2u << 8;  // "B" off
  t.Ini("Encoder", "PlayerLogo_2", "5");
  t.Ini("Encoder", "PlayerBanner_2", "1");
  t.Ini("Encoder", "ALogo", "4");
  t.Ini("Encoder", "ALogoError", "9");
  t.Ini("Encoder", "BLogo", "6");
  t.AufGeraet(1001, 250);
  t.AufGeraet(64790, 25);
  tab.Inhalt(64791, true, 13);
  const std::int32_t autostart = tab.Block("Autostart_2");
  tab.Posten(autostart, 1, 1001, 250);
  tab.Posten(autostart, 2, 64790, 100);
  tab.Posten(autostart, 3, 64791, 250);
}

// The EPG-banner script of encoder "A": entries of its plan (265280), the
// banner of the latest start before now as instant command.
void EpgBanner(PlayScriptGolden& t, PlanTabellen& tab, PlaySCRAuftrag&) {
  Zustand().Encoder = {{65280, true}, {65281, true}};
  Zustand().oKavro.Offline = true;  // sent without a device
  t.Ini("Encoder", "EPGBanner_A", "A");
  t.Ini("Encoder", "ALogo", "2");
  t.Ini("Encoder", "ALogoError", "0");
  const std::int32_t morgen = tab.Block("Morgen", 0, 11);
  const std::int32_t abend = tab.Block("Abend", 0, 12);
  tab.Eintrag({.block = morgen, .tag = 3, .zeit = Frames(6, 0), .sender = 265280});
  tab.Eintrag({.block = abend, .tag = 3, .zeit = Frames(18, 0), .sender = 265280});
  tab.Eintrag({.block = abend, .tag = 7, .zeit = Frames(20, 0) + 12, .sender = 265280});
  tab.Eintrag({.block = morgen, .tag = 7, .zeit = Frames(20, 0) + 12, .sender = 265280});
  tab.Eintrag({.block = morgen, .tag = 3, .zeit = Frames(7, 0), .sender = 0});  // a player's entry
}

TEST_P(PlayScriptGolden, MatchesTheGoldenScript) {
  const GoldenFall& fall = GetParam();
  PlaySCRAuftrag auftrag;
  auftrag.bPlaySCRSend = false;
  fall.aufbau(*this, *tabellen, auftrag);
  common::FirmwareVersion().Nummer = Zustand().oKavro.Firmware;
  if (fall.epgBanner) {
    ASSERT_TRUE(PlaySCREPGBannerErstellen(""));
  } else {
    ASSERT_TRUE(PlaySCRErstellen(auftrag, fall.player, Plan().PlayerEinstellung(fall.player + 1).Typ));
  }
  const std::string ist = Datei(fall.player);
  const fs::path golden = kGolden / (std::string(fall.name) + ".dat");
  if (std::getenv("KAVRO_UPDATE_GOLDEN")) {
    fs::create_directories(kGolden);
    ASSERT_TRUE(platform::writeFileAtomic(golden, ist));
  }
  const auto soll = platform::readFile(golden);
  ASSERT_TRUE(soll) << "missing golden script " << golden;
  EXPECT_EQ(ist, soll.value()) << fall.name;
  // Every line ends with CR LF and no item line passes 80 characters.
  for (const std::string& z : SkriptZeilen(ist)) EXPECT_LE(z.size(), 80u) << z;
  EXPECT_EQ(ist.size() >= 2 ? ist.substr(ist.size() - 2) : "", "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Skripte, PlayScriptGolden,
                         ::testing::Values(GoldenFall{"woche", Woche}, GoldenFall{"zeile80", Zeile80},
                                           GoldenFall{"angehalten", Angehalten}, GoldenFall{"mini", Mini},
                                           GoldenFall{"banner", Banner, 1},
                                           GoldenFall{"epgbanner", EpgBanner, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

std::ptrdiff_t Stelle(const std::vector<std::string>& zeilen, const std::string& zeile) {
  const auto it = std::find(zeilen.begin(), zeilen.end(), zeile);
  return it == zeilen.end() ? -1 : it - zeilen.begin();
}

// Every entry gets a ScriptID; the start lines of this program's scripts
// (a version below the ScriptID threshold) carry the entries' row IDs, the
// number the play status names them by.
TEST_F(PlayScriptTest, TheWeekPlanPutsSundayFirstAndGivesEveryEntryAScriptID) {
  AufGeraet(1001, 250);
  const std::int32_t b = tabellen->Block("Nachrichten");
  tabellen->Posten(b, 1, 1001, 250);
  const std::int32_t sonntag = tabellen->Eintrag({.block = b, .tag = 7, .zeit = Frames(6, 0)});
  const std::int32_t montag = tabellen->Eintrag({.block = b, .tag = 1, .zeit = Frames(5, 0), .scriptID = 40});
  const std::int32_t mittwoch =
      tabellen->Eintrag({.block = b, .tag = 3, .zeit = Frames(14, 30), .zyklus = "110000", .scriptID = 17});
  PlaySCRAuftrag a;
  a.bPlaySCRSend = false;
  ASSERT_TRUE(PlaySCRErstellen(a, 0, common::TPlayerTyp::P_H264_AC3));

  // The entry without a number got the next one; the script names each
  // entry by its row.
  EXPECT_EQ(tabellen->EintragsWert(sonntag, "ScriptID"), 41);
  EXPECT_EQ(tabellen->EintragsWert(montag, "ScriptID"), 40);
  ASSERT_NE(sonntag, 41);
  ASSERT_NE(mittwoch, 17);
  const auto z = Zeilen(0);
  const auto sonntagsStart = Stelle(z, "!0-06:00:00:00 /U0 /ID:" + std::to_string(sonntag));
  const auto montagsTrenner = Stelle(z, ";---Montag---");
  ASSERT_GE(sonntagsStart, 0);
  ASSERT_GE(montagsTrenner, 0);
  EXPECT_LT(sonntagsStart, montagsTrenner);
  EXPECT_EQ(Stelle(z, ";---Sonntag---"), sonntagsStart - 1);
  EXPECT_GE(Stelle(z, "!3-14:30:00:00 /U0 /ID:" + std::to_string(mittwoch) + " /C"), 0);
}

// The lines of one entry, as the block timer compares them, are the lines the
// script holds for it: start line, its block's items, the chained block's.
TEST_F(PlayScriptTest, AnEntrysOwnLinesAreTheLinesOfItsScript) {
  AufGeraet(1001, 250);
  AufGeraet(1002, 50, true);
  const std::int32_t b = tabellen->Block("Nachrichten");
  tabellen->Posten(b, 1, 1001, 250);
  const std::int32_t w = tabellen->Block("Wetter");
  tabellen->Posten(w, 1, 1002, 150);
  const std::int32_t sonntag = tabellen->Eintrag({.block = b, .tag = 7, .zeit = Frames(6, 0), .scriptID = 8});
  tabellen->Eintrag({.block = w, .tag = 0, .zeit = 0, .haupt = sonntag, .zeile = 1});
  PlaySCRAuftrag a;
  a.bPlaySCRSend = false;
  ASSERT_TRUE(PlaySCRErstellen(a, 0, common::TPlayerTyp::P_H264_AC3));
  const auto z = Zeilen(0);
  const std::vector<std::string> eigene = EintragSkriptZeilen(sonntag, 0);
  ASSERT_EQ(eigene.size(), 3u);
  EXPECT_EQ(eigene[0], "!0-06:00:00:00 /U0 /ID:" + std::to_string(sonntag));
  const auto start = Stelle(z, eigene[0]);
  ASSERT_GE(start, 0);
  for (std::size_t i = 0; i < eigene.size(); ++i) EXPECT_EQ(z[static_cast<std::size_t>(start) + i], eigene[i]);
  // A changed block shows at once (the block-lines cache is not consulted).
  tabellen->Posten(w, 2, 1001, 250);
  EXPECT_NE(EintragSkriptZeilen(sonntag, 0), eigene);
  EXPECT_TRUE(EintragSkriptZeilen(999999, 0).empty());
}

// A device being cleared stops on its instant line: whatever plan the tables
// still hold (a week plan with entries, an autostart block) stays out of the
// script, also when script numbers are given out anew.
TEST_F(PlayScriptTest, AClearedDeviceGetsItsInstantLineAlone) {
  AufGeraet(1001, 250);
  const std::int32_t b = tabellen->Block("Nachrichten");
  tabellen->Posten(b, 1, 1001, 250);
  tabellen->Eintrag({.block = b, .tag = 3, .zeit = Frames(14, 30)});
  const std::int32_t autostart = tabellen->Block("Autostart_1");
  tabellen->Posten(autostart, 1, 1001, 250);
  PlaySCRAuftrag a;
  a.bPlaySCRSend = false;
  a.sInstant = "#INSTANT /N /U0";
  a.bSofort = true;
  a.bGeraetLeeren = true;
  a.bNeuBerechnen = true;
  ASSERT_TRUE(PlaySCRErstellen(a, 0, common::TPlayerTyp::P_H264_AC3));
  const auto z = Zeilen(0);
  EXPECT_GE(Stelle(z, "#INSTANT /N /U0"), 0);
  EXPECT_EQ(Stelle(z, "#PLAY"), -1);
  EXPECT_EQ(Stelle(z, "#AUTO /U0"), -1);
  EXPECT_EQ(Stelle(z, "!3-14:30:00:00 /U0 /ID:1"), -1);
}

TEST_F(PlayScriptTest, HaltingPlayerTwoRewritesPlayerOneWithoutTheHalt) {
  tabellen->Block("Autostart_1");
  tabellen->Block("Autostart_2");
  PlaySCRAuftrag a;
  a.bPlaySCRSend = false;
  a.bHalt = true;
  ASSERT_TRUE(PlaySCRAlleErstellen(a, 1));
  const auto zwei = Zeilen(1);
  const auto eins = Zeilen(0);
  EXPECT_GE(Stelle(zwei, ";ANGEHALTEN"), 0);
  EXPECT_EQ(Stelle(zwei, "#AUTO /U0"), -1);
  EXPECT_EQ(Stelle(eins, ";ANGEHALTEN"), -1);
  EXPECT_GE(Stelle(eins, "#AUTO /U0"), 0);
  EXPECT_GE(Stelle(eins, "#PLAY"), 0);
}

TEST_F(PlayScriptTest, APausedPlayerGetsNeitherAutostartNorWeekPlan) {
  Plan().PlayerEinstellungen[1].Angehalten = true;
  tabellen->Block("Autostart_2");
  PlaySCRAuftrag a;
  a.bPlaySCRSend = false;
  ASSERT_TRUE(PlaySCRAlleErstellen(a, -1));
  const auto zwei = Zeilen(1);
  EXPECT_GE(Stelle(zwei, ";ANGEHALTEN"), 0);
  EXPECT_EQ(Stelle(zwei, "#PLAY"), -1);
  EXPECT_GE(Stelle(Zeilen(0), "#PLAY"), 0);
}

TEST_F(PlayScriptTest, AnItemWithoutAFrameCountIsWrittenWithoutItsCountAndLogged) {
  common::LogKontextSetzen({ordner, "1.0.0.0", "pc_user", {}});
  AufGeraet(1002, 0, true);
  const std::int32_t b = tabellen->Block("Autostart_1");
  tabellen->Posten(b, 1, 1002, 250);
  EXPECT_EQ(BlockZeilenErstellen(b, 0), std::vector<std::string>{"1002"});
  common::LogKontextSetzen({});
  const auto log = platform::readFile(ordner / common::kLogDatei);
  ASSERT_TRUE(log);
  EXPECT_NE(log.value().find("item 1002 has no frame count"), std::string::npos);
}

TEST_F(PlayScriptTest, WithoutPlayersOnlyAnEncoderWithALogoGetsAScript) {
  Plan().PlayerNummern.clear();
  Zustand().Encoder = {{65280, true}};
  PlaySCRAuftrag a;
  a.bPlaySCRSend = false;
  EXPECT_TRUE(PlaySCRAlleErstellen(a, -1));
  EXPECT_FALSE(fs::exists(PlaySCRDatei(0)));
  Ini("Encoder", "ALogo", "3");
  EXPECT_TRUE(PlaySCRAlleErstellen(a, -1));
  EXPECT_TRUE(fs::exists(PlaySCRDatei(0)));
}

TEST_F(PlayScriptTest, AScriptThatCannotBeSavedReturnsFalse) {
  // The working folder is a file: nothing can be saved below it.
  ASSERT_TRUE(platform::writeFileAtomic(ordner / "user", "x"));
  PlaySCRAuftrag a;
  a.bPlaySCRSend = false;
  EXPECT_FALSE(PlaySCRErstellen(a, 0, common::TPlayerTyp::P_H264_AC3));
}

// The main window's send shows 1428 while it writes, clears it after, and
// takes the written version as the device's only when the scripts were made.
TEST_F(PlayScriptTest, SendeListeErstellenShowsItsStatusAndTakesTheWrittenVersion) {
  tabellen->Block("Autostart_1");
  std::vector<std::string> status;
  Dienste().StatusTextSetzen = [&](const std::string& t) { status.push_back(t); };
  Zustand().oKavro.PlaySCRVersion = 0;
  PlaySCRAuftrag a;
  a.bPlaySCRSend = false;
  EXPECT_TRUE(SendeListeErstellen(a, -1));
  EXPECT_EQ(status, (std::vector<std::string>{texts::GetTextSprache(1428), ""}));
  EXPECT_TRUE(fs::exists(PlaySCRDatei(0)));
  const std::int32_t version = common::VersionInZahl(kavro::kVersionText);
  EXPECT_NE(version, 0);
  EXPECT_EQ(Zustand().oKavro.PlaySCRVersion, version);

  Zustand().oKavro.PlaySCRVersion = 7;
  status.clear();
  // The working folder becomes a file: nothing can be saved below it.
  fs::remove_all(ordner / "user");
  ASSERT_TRUE(platform::writeFileAtomic(ordner / "user", "x"));
  EXPECT_FALSE(SendeListeErstellen(a, -1));
  EXPECT_EQ(status.size(), 2u);
  EXPECT_EQ(Zustand().oKavro.PlaySCRVersion, 7);
  Dienste().StatusTextSetzen = nullptr;
}

TEST(PlayScriptText, InstantBlocksAndTheWeekPlanBodyAreCutByTheirLines) {
  struct Fall {
    std::vector<std::string> ein, instantAus, koerper;
  };
  const Fall faelle[] = {
      {{"#CONFIG", "#INSTANT /N", "1001", "", "#AUTO", "1", "#PLAY", "!1-x", "2", "#END"},
       {"#CONFIG", "#AUTO", "1", "#PLAY", "!1-x", "2", "#END"},
       {"!1-x", "2"}},
      // Two instant blocks in a row; a body without "#END" ends at the file end.
      {{"#INSTANT /C/R/U0", "1", "#INSTANT /N", "2", "#play", "3"}, {"#play", "3"}, {"3"}},
      {{"#AUTO", "1"}, {"#AUTO", "1"}, {}},
  };
  for (const Fall& f : faelle) {
    std::vector<std::string> z = f.ein;
    const bool entfernt = InstantBloeckeEntfernen(z);
    EXPECT_EQ(entfernt, z != f.ein);
    EXPECT_EQ(z, f.instantAus);
    EXPECT_EQ(WochenplanKoerper(f.ein), f.koerper);
  }
  EXPECT_EQ(SkriptZeilen("a\r\nb\nc\r\r\nd"), (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

TEST_F(PlayScriptTest, TheEpgBannerPlanNeedsEpgAnEncoderPlanAndPlayers) {
  Zustand().Encoder = {{65280, true}};
  Zustand().Player = {common::RPlayer{}};
  Ini("Encoder", "EPGBanner_A", "A");
  Plan().PlanWahlen = {1, 265280};
  EXPECT_FALSE(EPGBannerImPlan());
  Ini("EPG", "CreateEPG", "1");
  EXPECT_TRUE(EPGBannerImPlan());
  Plan().PlanWahlen = {1};
  EXPECT_FALSE(EPGBannerImPlan());
}

}  // namespace
}  // namespace kavro::exchange::test
