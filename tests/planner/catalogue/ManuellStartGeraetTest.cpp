// A manual start against the fake play-out device over loopback: the play
// script the device receives, the plan entry with its item copy, and the
// device INI it gets back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "common/DatenFilter.h"
#include "common/cDaten.h"
#include "devicelink/RecordingView.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlaySCRFixture.h"
#include "exchange/SitzungsFixture.h"
#include "exchange/Uhr.h"
#include "planner/TransferDienste.h"
#include "planner/catalogue/ManuellerStart.h"
#include "ManuellStartHaken.h"

namespace kavro::planner::catalogue::test {
namespace {

using common::TBlockStart;
using exchange::test::Frames;
using exchange::test::PlanTabellen;

// Runs BlockStarten over a real session with the fake device, so the tests read results from three
// places: the device's files, the plan tables and the recorded window calls.
class ManuellStartGeraet : public exchange::test::SitzungsTest {
 protected:
  void SetUp() override {
    // Comes first because the lines below already use the base's tmp folder and fake device.
    SitzungsTest::SetUp();
    tabellen = std::make_unique<PlanTabellen>(tmp / "plan");
    common::KavroZustand& z = common::Zustand();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "Data" / "4711.ini");
    z.oKavro.oGeraet.Nr = 4711;
    z.oKavro.GeraetOeffnen = true;
    z.oKavro.ErstverbindungHergestellt = true;
    z.oKavro.ControlerArt = 14;
    z.oKavro.DevCode = 209;
    z.oKavro.Firmware = 500;
    z.oKavro.Clustergroesse = 16;
    common::FirmwareGrenzenSetzen();
    // Clock and device time are pinned to the same moment, which makes the day stored in the plan
    // entry predictable.
    exchange::UhrSetzen(exchange::test::Mittwoch10Uhr());
    z.GeraeteZeit = exchange::test::Mittwoch10Uhr();
    exchange::Plan().reset();
    exchange::Plan().PlayerNummern = {1, 2};
    exchange::BlockZeilenVergessen();
    device.fake.putFile("4711.ini", exchange::test::bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n"));
    device.fake.setPlayStatus(exchange::test::zweiPlayerStatus());
    // Records the waits instead of sleeping through them.
    BlockStartPauseSetzen([this](std::chrono::milliseconds ms) { pausen.push_back(ms); });
    haken = std::make_unique<ManuellStartHaken>();
    for (std::int32_t nr : {1001, 1002}) {
      common::DatenArray e;
      e.Nr = e.BildNr = nr;
      e.Frames = 250;
      z.Geraetespeicher.push_back(e);
      tabellen->Inhalt(nr);
    }
    tabellen->Block("Autostart_1");
    tabellen->Block("Autostart_2");
    block = tabellen->Block("Wetter");
    tabellen->Posten(block, 1, 1001, 250);
    tabellen->Posten(block, 2, 1002, 250);
  }
  void TearDown() override {
    // The recorder captures this fixture, so it must be gone before the fixture is.
    BlockStartPauseSetzen({});
    haken.reset();
    // Only after haken is gone: its destructor writes the earlier services back and would undo
    // this reset.
    exchange::Dienste() = exchange::PlanDienste{};
    exchange::BlockZeilenVergessen();
    tabellen.reset();
    exchange::Plan().reset();
    exchange::UhrSetzen(std::nullopt);
    SitzungsTest::TearDown();
  }

  // A file the device does not have gives an empty list, so an emptiness check also covers "never
  // sent".
  std::vector<std::string> GeraeteDatei(const std::string& name) {
    const auto daten = device.fake.file(name);
    if (!daten) return {};
    return exchange::SkriptZeilen(std::string(daten->begin(), daten->end()));
  }

  std::unique_ptr<PlanTabellen> tabellen;
  std::unique_ptr<ManuellStartHaken> haken;
  std::int32_t block = 0;
};

TEST_F(ManuellStartGeraet, AfterClipEndWithRepeatAndAudioOneReachesTheDevice) {
  BlockStartAuftrag a;
  a.iBlock = block;
  a.Para = TBlockStart::Clipende;
  a.bRepeat = true;
  a.Audio = 1;
  // The transfer window's gauge shows the script's and the device INI's uploads.
  devicelink::test::RecordingView gauge;
  haken->transfer.gauge = &gauge;
  std::int32_t id = 0;
  const BlockStartErgebnis ergebnis = BlockStarten(a, &id);
  // Cleared before the first ASSERT, which leaves the test on failure: haken lives until TearDown
  // and would keep a pointer to the dead local gauge.
  haken->transfer.gauge = nullptr;
  ASSERT_EQ(ergebnis, BlockStartErgebnis::Gestartet);
  EXPECT_TRUE(gauge.saidAction("4711.ini"));
  // The main window polls the play status and redraws the plan once the device has the script.
  EXPECT_EQ(haken->hauptfenster.protokoll.anzahl("PlayListAnzeigen"), 1u);
  EXPECT_EQ(haken->hauptfenster.protokoll.anzahl("WochenplanLaden"), 1u);

  const auto skript = GeraeteDatei("@PlaySCR.dat");
  // One switch per order field: /C for Clipende, /R for the repeat, /U1 for audio 1.
  const auto it = std::find(skript.begin(), skript.end(), "#INSTANT /C /R /U1");
  ASSERT_NE(it, skript.end());
  // Makes sure that the two lines read after the heading exist.
  ASSERT_GE(skript.end() - it, 3);
  EXPECT_EQ(*(it + 1), "1001,1002");
  EXPECT_EQ(*(it + 2), "");
  // Only the chosen player's script was sent.
  EXPECT_TRUE(GeraeteDatei("@PlaySCR_2.dat").empty());

  common::cBlockZeiten e;
  e.LadenID(id);
  ASSERT_EQ(e.ID, id);
  // The pinned day as year, month and day digits, negated; a value below 0 marks a manual entry.
  EXPECT_EQ(e.Farbe, -20261216);
  EXPECT_EQ(e.ZyklusText(), "100011");
  common::cDatenBlock kopie;
  // The entry's own item copy is kept under a negative block number: entry 17 has its copy under
  // -18. Both items of the block must be there.
  kopie.AlleLadenBlockID(-(id + 1));
  EXPECT_EQ(kopie.DatenBlockAlle.size(), 2u);

  // The device INI came back with the note of the start.
  const auto ini = GeraeteDatei("4711.ini");
  const auto sektion = std::find(ini.begin(), ini.end(), "[ManuellerBlockstart_1]");
  ASSERT_NE(sektion, ini.end());
  // The search begins at the section heading, so an Ende in an earlier section cannot match. A
  // repeating start has no end time and is noted as -1.
  EXPECT_NE(std::find(sektion, ini.end(), "Ende=-1"), ini.end());
  EXPECT_FALSE(exchange::SM_Connected());
}

TEST_F(ManuellStartGeraet, AnEmptyBlockSendsNothing) {
  BlockStartAuftrag a;
  // A block without items is refused before anything is sent, redrawn or waited for, and no
  // connection stays open.
  a.iBlock = tabellen->Block("leer");
  EXPECT_EQ(BlockStarten(a), BlockStartErgebnis::LeererBlock);
  EXPECT_TRUE(GeraeteDatei("@PlaySCR.dat").empty());
  EXPECT_EQ(haken->hauptfenster.protokoll.anzahl("WochenplanLaden"), 0u);
  EXPECT_TRUE(pausen.empty());
  EXPECT_FALSE(exchange::SM_Connected());
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
