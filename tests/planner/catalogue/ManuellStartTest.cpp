// Manual block starts: on a virtual device (scripts written to the working
// folder, the fixed clock Wednesday 16 Dec 2026 10:00) for the switches, the
// plan entry, the item copy, the clearing of earlier starts and the device
// INI; and against the fake play-out device for the script it receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/DatenFilter.h"
#include "common/cDaten.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlaySCRFixture.h"
#include "exchange/SitzungsFixture.h"
#include "planner/HauptfensterDienste.h"
#include "common/texts/Sprache.h"
#include "planner/catalogue/ManuellerStart.h"
#include "ManuellStartHaken.h"

namespace kavro::planner::catalogue::test {
namespace {

using common::TBlockStart;
using exchange::test::Frames;
using exchange::test::PlanTabellen;
using common::Zustand;
using exchange::Plan;

// Raw "Zeile" values and DatenIDs of a block's rows, in Zeile order.
std::vector<std::pair<std::int32_t, std::int32_t>> RoheZeilen(common::TDataSets& form, std::int32_t blockID) {
  common::DataSet& d = PlanTabellen::Offen(form.dSetDatenBlock());
  std::vector<std::pair<std::int32_t, std::int32_t>> r;
  for (d.first(); !d.eof(); d.next())
    if (d.asInteger("BlockID").valueOr(0) == blockID)
      r.emplace_back(d.asInteger("Zeile").valueOr(0), d.asInteger("DatenID").valueOr(0));
  std::sort(r.begin(), r.end());
  return r;
}

// The manual entries (Farbe below 0) of a player.
std::vector<common::cBlockZeiten> ManuelleEintraege(std::int32_t senderID) {
  common::cBlockZeiten z;
  z.SetFilter(common::Filter::bedingung("Farbe", common::Filter::Vergleich::Kleiner, common::Wert{0}) &&
              common::Filter::gleich("SenderID", senderID));
  z.AlleLaden();
  std::vector<common::cBlockZeiten> r;
  for (const auto& e : z.BlockZeiten) {
    common::cBlockZeiten kopie;
    kopie.LadenID(e->ID);
    r.push_back(std::move(kopie));
  }
  return r;
}

// The "#INSTANT" line of a script and the lines after it up to the next
// empty line.
std::vector<std::string> InstantBlock(const std::vector<std::string>& zeilen) {
  const auto it = std::find_if(zeilen.begin(), zeilen.end(),
                               [](const std::string& z) { return z.rfind("#INSTANT", 0) == 0; });
  if (it == zeilen.end()) return {};
  const auto ende = std::find(it, zeilen.end(), std::string());
  return {it, ende};
}

class ManuellStartVirtuell : public exchange::test::PlayScriptTest {
 protected:
  void SetUp() override {
    PlayScriptTest::SetUp();
    Zustand().oKavro.Offline = true;
    Zustand().oKavro.GeraetOeffnen = false;
    BlockStartPauseSetzen([this](std::chrono::milliseconds ms) { pausen.push_back(ms); });
    haken = std::make_unique<ManuellStartHaken>();
    for (std::int32_t nr : {1001, 1002, 1003, 1004}) AufGeraet(nr, 250);
    tabellen->Block("Autostart_1");
    tabellen->Block("Autostart_2");
    block = tabellen->Block("Nachrichten");
    tabellen->Posten(block, 1, 1001, 250);
    tabellen->Posten(block, 2, 1002, 250);
    tabellen->Posten(block, 3, 1003, 250);
  }
  void TearDown() override {
    BlockStartPauseSetzen({});
    haken.reset();
    exchange::Dienste() = exchange::PlanDienste{};
    PlayScriptTest::TearDown();
  }

  BlockStartErgebnis Starten(TBlockStart para, bool repeat, std::int32_t audio, std::int32_t player = 1,
                             std::int32_t* id = nullptr, std::int32_t b = 0) {
    BlockStartAuftrag a;
    a.iBlock = b != 0 ? b : block;
    a.Para = para;
    a.bRepeat = repeat;
    a.Audio = audio;
    a.Player = player;
    return BlockStarten(a, id);
  }
  std::string IniWert(std::int32_t player, const std::string& key) {
    return platform::IniFile(ordner / "4711.ini").readString("ManuellerBlockstart_" + std::to_string(player), key);
  }

  std::unique_ptr<ManuellStartHaken> haken;
  std::vector<std::chrono::milliseconds> pausen;
  std::int32_t block = 0;
};

TEST_F(ManuellStartVirtuell, ModeRepeatAndAudioShapeScriptEntryAndIni) {
  struct Fall {
    TBlockStart para;
    bool repeat;
    std::int32_t audio;
    const char* instant;
    const char* zyklus;
    std::int32_t zeile;
    bool endeMinusEins;
    std::size_t manuelle;  // the player's manual entries afterwards
  };
  const Fall faelle[] = {
      // At once with the status view off: it is taken as the manual start playing now.
      {TBlockStart::Sofort, true, 1, "#INSTANT /N /R /U1", "100011", 0, true, 1},
      // Later starts keep the one playing and replace any other queued one.
      {TBlockStart::Clipende, true, 1, "#INSTANT /C /R /U1", "100011", 0, true, 2},
      {TBlockStart::Blockende, false, 0, "#INSTANT /B /U0", "100000", 1, false, 2},
      // At once again: everything earlier goes.
      {TBlockStart::Sofort, false, -1, "#INSTANT /N", "100000", 0, false, 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.instant);
    std::int32_t id = 0;
    ASSERT_EQ(Starten(f.para, f.repeat, f.audio, 1, &id), BlockStartErgebnis::Gestartet);
    EXPECT_EQ(InstantBlock(Zeilen(0)), (std::vector<std::string>{f.instant, "1001,1002,1003"}));
    common::cBlockZeiten e;
    e.LadenID(id);
    ASSERT_EQ(e.ID, id);
    EXPECT_EQ(e.ZyklusText(), f.zyklus);
    EXPECT_EQ(e.Zeile, f.zeile);
    EXPECT_EQ(e.Farbe, -20261216);
    EXPECT_EQ(e.Tag, 3);
    EXPECT_EQ(e.SenderID, 0);
    EXPECT_EQ(e.BlockID, block);
    EXPECT_EQ(e.Zeit, Frames(10, 0));
    EXPECT_GT(e.ScriptID, 0);
    EXPECT_EQ(IniWert(1, "Ende"), f.endeMinusEins ? "-1" : std::to_string(Frames(10, 0)));
    EXPECT_EQ(ManuelleEintraege(0).size(), f.manuelle);
  }
  EXPECT_TRUE(Plan().bPlaySCRVeraltet);
  // The reason names the block as the operator knows it, not its number.
  EXPECT_EQ(Plan().sSendenGrundCaption, "Block \"Nachrichten\" wurde manuell gestartet");
  EXPECT_EQ(pausen.size(), 4u);
  EXPECT_EQ(pausen.front(), std::chrono::milliseconds(1000));
  // Each start shows the hourglass until it is done, and the day it entered
  // is redrawn with its following days noted around the reload.
  std::vector<std::string> sanduhr, folgetage;
  for (std::size_t i = 0; i < std::size(faelle); ++i) {
    sanduhr.insert(sanduhr.end(), {"Sanduhr(true)", "Sanduhr(false)"});
    folgetage.insert(folgetage.end(), {"FolgetageMerken(3, true)", "FolgetageMerken(3, false)"});
  }
  EXPECT_EQ(haken->protokoll.von("Sanduhr"), sanduhr);
  EXPECT_EQ(haken->hauptfenster.protokoll.von("FolgetageMerken"), folgetage);
}

TEST_F(ManuellStartVirtuell, RowSeventeenGetsItsCopyUnderMinusEighteen) {
  tabellen->Posten(block, 4, 1004, 0);
  // A flag digit of its own on the second item (a picture row).
  common::DataSet& d = PlanTabellen::Offen(tabellen->form().dSetDatenBlock());
  for (d.first(); !d.eof(); d.next())
    if (d.asInteger("DatenID").valueOr(0) == 1002 && d.asInteger("BlockID").valueOr(0) == block) {
      ASSERT_TRUE(d.edit());
      (void)d.setValue("Zeile", common::Wert{1000021});
      ASSERT_TRUE(d.post());
      break;
    }
  const std::int32_t anderer = tabellen->Block("anderer");
  std::int32_t letzte = 0;
  while (letzte < 16) letzte = tabellen->Eintrag({.block = anderer, .tag = 1, .zeit = Frames(1, 0)});
  ASSERT_EQ(letzte, 16);
  std::int32_t id = 0;
  ASSERT_EQ(Starten(TBlockStart::Sofort, false, 0, 1, &id), BlockStartErgebnis::Gestartet);
  ASSERT_EQ(id, 17);
  EXPECT_EQ(RoheZeilen(tabellen->form(), -18),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{
                {1000010, 1001}, {1000021, 1002}, {1000030, 1003}, {1000040, 1004}}));
}

TEST_F(ManuellStartVirtuell, ASecondImmediateStartReplacesTheFirstWithItsCopy) {
  std::int32_t erste = 0, zweite = 0;
  ASSERT_EQ(Starten(TBlockStart::Sofort, true, 0, 1, &erste), BlockStartErgebnis::Gestartet);
  // Status view off: the start is taken as the one playing now.
  EXPECT_EQ(Plan().LaufenderBlock.ScriptNr, exchange::PlanZustand::HandstartScriptNr);
  EXPECT_EQ(Plan().ManuellerBlock.ScriptNr, erste);
  EXPECT_EQ(Plan().ManuellerBlock.Ende, Frames(10, 0) + 250 + 250 + 250);
  EXPECT_TRUE(Plan().ManuellerBlock.Wiederholen);
  // Another player's manual start is not touched.
  const std::int32_t fremd =
      tabellen->Eintrag({.block = block, .tag = 3, .zeit = Frames(9, 0), .sender = 1, .farbe = -20261216});
  tabellen->Posten(-(fremd + 1), 1, 1001, 250);

  ASSERT_EQ(Starten(TBlockStart::Sofort, false, 0, 1, &zweite), BlockStartErgebnis::Gestartet);
  EXPECT_NE(erste, zweite);
  EXPECT_EQ(tabellen->EintragsWert(erste, "Farbe"), -999);
  EXPECT_TRUE(RoheZeilen(tabellen->form(), -(erste + 1)).empty());
  EXPECT_EQ(RoheZeilen(tabellen->form(), -(zweite + 1)).size(), 3u);
  EXPECT_EQ(tabellen->EintragsWert(fremd, "Farbe"), -20261216);
  EXPECT_EQ(RoheZeilen(tabellen->form(), -(fremd + 1)).size(), 1u);
  // The plan shows it and it cannot be undone.
  EXPECT_GT(haken->hauptfenster.protokoll.anzahl("WochenplanLaden"), 0u);
  EXPECT_GT(haken->hauptfenster.protokoll.anzahl("UndoZuruecksetzen"), 0u);
  EXPECT_GT(haken->hauptfenster.protokoll.anzahl("PlayListAnzeigen"), 0u);
}

TEST_F(ManuellStartVirtuell, AfterClipEndKeepsTheRunningStartAndTrimsWhatWouldStillPlay) {
  // A manual start of four 10 s items that began 15 s ago is playing.
  const std::int32_t laufend =
      tabellen->Eintrag({.block = block, .tag = 3, .zeit = Frames(9, 59, 45), .farbe = -20261216});
  for (std::int32_t i = 1; i <= 4; ++i) tabellen->Posten(-(laufend + 1), i, 1000 + i, 250);
  Plan().LaufenderBlock.ScriptNr = exchange::PlanZustand::HandstartScriptNr;
  Plan().ManuellerBlock.ScriptNr = laufend;
  Plan().ManuellerBlock.Beginn = Frames(9, 59, 45);
  // An older queued one of the same player goes.
  const std::int32_t alt = tabellen->Eintrag({.block = block, .tag = 3, .zeit = Frames(8, 0), .farbe = -20261216});

  ASSERT_EQ(Starten(TBlockStart::Clipende, false, 0), BlockStartErgebnis::Gestartet);
  EXPECT_EQ(tabellen->EintragsWert(laufend, "Farbe"), -20261216);
  EXPECT_EQ(tabellen->EintragsWert(alt, "Farbe"), -999);
  // 09:59:45 and 09:59:55 have begun; 10:00:05 and 10:00:15 are cut.
  const auto rest = RoheZeilen(tabellen->form(), -(laufend + 1));
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].second, 1001);
  EXPECT_EQ(rest[1].second, 1002);
  // Not at once: the running manual start stays the one playing.
  EXPECT_EQ(Plan().ManuellerBlock.ScriptNr, laufend);
}

TEST_F(ManuellStartVirtuell, ThePlayingEntryStopsRepeatingAndTheChosenPlayersLogoKeysApply) {
  const std::int32_t laufend = tabellen->Eintrag({.block = block, .tag = 3, .zeit = Frames(9, 0), .zyklus = "100010"});
  Plan().LaufenderBlock.ScriptNr = laufend;
  Plan().LaufenderBlock.Wiederholen = true;
  // Only player 2 shows logos: its item lines carry the logo switch.
  Plan().LogosVerfuegbar = true;
  Ini("Encoder", "PlayerLogo_2", "7");
  const std::int32_t mitLogo = tabellen->Block("mit Logo");
  tabellen->Posten(mitLogo, 1, 1001, 250, 3);
  std::int32_t id = 0;
  ASSERT_EQ(Starten(TBlockStart::Blockende, false, 2, 2, &id, mitLogo), BlockStartErgebnis::Gestartet);
  common::cBlockZeiten e;
  e.LadenID(laufend);
  EXPECT_EQ(e.Wiederholen, 0);
  EXPECT_FALSE(Plan().LaufenderBlock.Wiederholen);
  // Player 2: its own script, its own entry, its own INI section.
  EXPECT_EQ(InstantBlock(Zeilen(1)), (std::vector<std::string>{"#INSTANT /B /U2", "L2,1001"}));
  EXPECT_TRUE(InstantBlock(Zeilen(0)).empty());
  EXPECT_EQ(tabellen->EintragsWert(id, "Farbe"), -20261216);
  EXPECT_EQ(ManuelleEintraege(1).size(), 1u);
  EXPECT_TRUE(ManuelleEintraege(0).empty());
  EXPECT_EQ(IniWert(2, "Ende"), std::to_string(Frames(10, 0)));
}

TEST_F(ManuellStartVirtuell, EmptyBlockOrWriteProtectedPlanChangesNothing) {
  const std::int32_t leer = tabellen->Block("leer");
  EXPECT_EQ(Starten(TBlockStart::Sofort, false, 0, 1, nullptr, leer), BlockStartErgebnis::LeererBlock);
  Zustand().oKavro.Schreibschutz = true;
  EXPECT_EQ(Starten(TBlockStart::Sofort, false, 0), BlockStartErgebnis::Schreibschutz);
  EXPECT_EQ(Datei(0), "<missing>");
  EXPECT_TRUE(ManuelleEintraege(0).empty());
  EXPECT_EQ(IniWert(1, "Ende"), "");
  EXPECT_TRUE(pausen.empty());
  EXPECT_FALSE(Plan().bPlaySCRVeraltet);
}

TEST_F(ManuellStartVirtuell, ImmediateStartEmptiesTheHelperLine) {
  Plan().Hilfslinie.push_back({});
  ASSERT_EQ(Starten(TBlockStart::Clipende, false, 0), BlockStartErgebnis::Gestartet);
  EXPECT_EQ(Plan().Hilfslinie.size(), 1u);
  ASSERT_EQ(Starten(TBlockStart::Sofort, false, 0), BlockStartErgebnis::Gestartet);
  EXPECT_TRUE(Plan().Hilfslinie.empty());
  EXPECT_EQ(haken->hauptfenster.protokoll.anzahl("HilfslinieLeeren"), 1u);
}

TEST_F(ManuellStartVirtuell, AnImmediateStartKeepsItsWeekdayWithTheRunningManualStart) {
  // With the status view on, the next poll fills the running manual start:
  // the start leaves it (and its weekday) alone.
  Plan().ManuellerBlockTag = 5;
  haken->hauptfenster.sendestatusAngezeigt = true;
  ASSERT_EQ(Starten(TBlockStart::Sofort, false, 0), BlockStartErgebnis::Gestartet);
  EXPECT_EQ(Plan().ManuellerBlockTag, 5);
  EXPECT_EQ(Plan().ManuellerBlock.ScriptNr, 0);
  // With the view off the start is the manual start playing now, begun on
  // Wednesday (the device clock's day).
  haken->hauptfenster.sendestatusAngezeigt = false;
  std::int32_t id = 0;
  ASSERT_EQ(Starten(TBlockStart::Sofort, true, 0, 1, &id), BlockStartErgebnis::Gestartet);
  EXPECT_EQ(Plan().ManuellerBlockTag, 3);
  EXPECT_EQ(Plan().ManuellerBlock.ScriptNr, id);
  EXPECT_EQ(Plan().ManuellerBlock.Beginn, Frames(10, 0));
  EXPECT_GT(Plan().ManuellerBlock.Dauer, 0);
  EXPECT_EQ(Plan().ManuellerBlock.Ende, Plan().ManuellerBlock.Beginn + Plan().ManuellerBlock.Dauer);
  EXPECT_TRUE(Plan().ManuellerBlock.Wiederholen);
  EXPECT_EQ(Plan().LaufenderBlock.ScriptNr, exchange::PlanZustand::HandstartScriptNr);
}

TEST_F(ManuellStartVirtuell, TheSendReasonIsWrittenInTheChosenLanguage) {
  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  const auto ergebnis = Starten(TBlockStart::Blockende, false, 0);
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  ASSERT_EQ(ergebnis, BlockStartErgebnis::Gestartet);
  EXPECT_EQ(Plan().sSendenGrundCaption, "Block \"Nachrichten\" was started manually");
  // A reason already pending stays.
  ASSERT_EQ(Starten(TBlockStart::Blockende, false, 0), BlockStartErgebnis::Gestartet);
  EXPECT_EQ(Plan().sSendenGrundCaption, "Block \"Nachrichten\" was started manually");
}

TEST(BlockStartSchalter, OlderFirmwareReadsTheOldSwitchesAndNoAudio) {
  common::Zustand().reset();
  common::KavroGeraet& k = common::Zustand().oKavro;
  k.ControlerArt = 14;
  k.DevCode = 209;
  struct Fall {
    std::int32_t firmware;
    bool offline;
    TBlockStart para;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {100, false, TBlockStart::Sofort, "/C /R"},    {100, false, TBlockStart::Clipende, "/N /R"},
      {100, false, TBlockStart::Blockende, "/A /R"}, {500, false, TBlockStart::Sofort, "/N /R /U3"},
      {100, true, TBlockStart::Blockende, "/B /R /U3"},
  };
  for (const Fall& f : faelle) {
    k.Firmware = f.firmware;
    k.Offline = f.offline;
    common::FirmwareGrenzenSetzen();
    EXPECT_EQ(BlockStartSchalter(f.para, true, 3), f.erwartet) << f.firmware << " " << f.offline;
  }
  common::Zustand().reset();
  common::FirmwareGrenzenSetzen();
}

TEST(GewaehlterPlayer, FollowsTheWeekPlanChoice) {
  Wochenplanwahl w;
  EXPECT_EQ(GewaehlterPlayer(w), 1);
  w.iWochenplanArray = {0, 1, 3};
  w.iPlayerArray = {1, 2, 4};
  w.Index = 2;
  EXPECT_EQ(GewaehlterPlayer(w), 4);
  w.Index = 7;
  EXPECT_EQ(GewaehlterPlayer(w), 1);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
