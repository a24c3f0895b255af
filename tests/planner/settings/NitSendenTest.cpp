// Saving and sending the NIT page's table to the fake play-out device over
// loopback: the files in the working folder, on the device and in the
// archive, the reload, and the failures as the caller gets them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../exchange/SitzungsFixture.h"
#include "common/Records.h"
#include "devicelink/DeviceCommands.h"
#include "planner/settings/NitSpeichernSenden.h"
#include "planner/settings/NitTabelle.h"
#include "platform/Files.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using common::Zustand;
using exchange::test::SitzungsTest;

NitTabelle ZweiZeilen() {
  NitTabelle t;
  const auto setzen = [&](int r, const char* tsid, const char* qam) {
    t.ZelleSetzen(r, NitSpalteVon("tsid"), tsid);
    t.ZelleSetzen(r, NitSpalteVon("nwid"), "10");
    t.ZelleSetzen(r, NitSpalteVon("ausgfr"), "306000");
    t.ZelleSetzen(r, NitSpalteVon("qam"), qam);
    t.ZelleSetzen(r, NitSpalteVon("symbolrate"), "6900");
    t.NutzungUmschalten(r);
  };
  setzen(0, "1", "64");
  t.ZeileNeu();
  setzen(1, "2", "256");
  t.NutzungUmschalten(1);  // valid, but not in use
  t.ZeileNeu();
  t.ZelleSetzen(2, NitSpalteVon("tsid"), "3");  // a draft row, not in use
  return t;
}

class NitSendenTest : public SitzungsTest {
 protected:
  void SetUp() override {
    SitzungsTest::SetUp();
    common::KavroZustand& z = Zustand();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    z.pfad.Duplikat = (tmp / "Archiv").string();
    z.pfad.Duplikat_Data = (tmp / "Archiv" / "Data").string();
  }
  std::string geraet(const std::string& name) const {
    const auto b = device.fake.file(name);
    return b ? std::string(b->begin(), b->end()) : std::string("<missing>");
  }
  int nitLadungen() const {
    int n = 0;
    for (const auto& [sub, wert] : device.fake.reloads()) n += sub == devicelink::ReloadCodes::Nit;
    return n;
  }
};

TEST_F(NitSendenTest, TheDeviceGetsTheXmlAndTheValidRowsAndReloadsItsNit) {
  ASSERT_TRUE(verbinden());
  Zustand().oKavro.Sendeplandatenaustausch = true;
  std::string fehler = "alt";
  NITSpeichernSenden(ZweiZeilen(), fehler);
  EXPECT_EQ(fehler, "");

  const std::string csv = "4711,C,1,10,306000,64,6900\r\n";
  EXPECT_EQ(geraet("@nit_data.csv"), csv);
  const std::string xml = geraet("nit.xml");
  EXPECT_EQ(xml, platform::readFile(tmp / "Data" / "pc_user" / "nit.xml").value());
  for (const char* tsid : {"<tsid>1</tsid>", "<tsid>2</tsid>", "<tsid>3</tsid>", "<qam>256</qam>"})
    EXPECT_NE(xml.find(tsid), std::string::npos) << tsid;
  EXPECT_EQ(platform::readFile(tmp / "Data" / "pc_user" / "nit.csv").value(), csv);
  EXPECT_EQ(nitLadungen(), 1);
  // The archive the next opening reads holds what the device got.
  EXPECT_EQ(platform::readFile(tmp / "Archiv" / "Data" / "nit.xml").value(), xml);
  EXPECT_EQ(platform::readFile(tmp / "Archiv" / "Data" / "nit.csv").value(), csv);
}

// A locked archive is no home of the table while the device has it.
TEST_F(NitSendenTest, ALockedArchiveGetsNoCopyOfWhatTheDeviceTook) {
  ASSERT_TRUE(verbinden());
  Zustand().oKavro.Sendeplandatenaustausch = true;
  Zustand().oKavro.ArchivGesperrt = true;
  std::string fehler;
  NITSpeichernSenden(ZweiZeilen(), fehler);
  EXPECT_EQ(fehler, "");
  EXPECT_NE(geraet("nit.xml"), "<missing>");
  EXPECT_FALSE(fs::exists(tmp / "Archiv" / "Data" / "nit.xml"));
}

TEST_F(NitSendenTest, WithoutPlanDataExchangeTheXmlGoesIntoTheArchiveTheCsvStillToTheDevice) {
  ASSERT_TRUE(verbinden());
  std::string fehler;
  NITSpeichernSenden(ZweiZeilen(), fehler);
  EXPECT_EQ(fehler, "");
  EXPECT_TRUE(fs::exists(tmp / "Archiv" / "Data" / "nit.xml"));
  EXPECT_TRUE(fs::exists(tmp / "Archiv" / "Data" / "nit.csv"));
  EXPECT_EQ(geraet("nit.xml"), "<missing>");
  EXPECT_EQ(geraet("@nit_data.csv").rfind("4711,C,", 0), 0u);
}

TEST_F(NitSendenTest, AVirtualDeviceSendsNothingAndGetsBothFilesInItsArchive) {
  Zustand().oKavro.Offline = true;
  Zustand().oKavro.Sendeplandatenaustausch = true;
  std::string fehler;
  NITSpeichernSenden(ZweiZeilen(), fehler);
  EXPECT_EQ(fehler, "");
  EXPECT_EQ(platform::readFile(tmp / "Archiv" / "Data" / "nit.csv").value(), "4711,C,1,10,306000,64,6900\r\n");
  EXPECT_TRUE(fs::exists(tmp / "Archiv" / "Data" / "nit.xml"));
  EXPECT_EQ(geraet("@nit_data.csv"), "<missing>");
  EXPECT_EQ(nitLadungen(), 0);
}

TEST_F(NitSendenTest, FailuresComeBackAsTheirTexts) {
  // Not connected: the CSV cannot be sent.
  std::string fehler;
  NITSpeichernSenden(ZweiZeilen(), fehler);
  EXPECT_EQ(fehler, "Fehler beim Senden der NIT (" + (tmp / "Data" / "pc_user").string() + "/nit.csv)");

  // The device refuses the reload.
  ASSERT_TRUE(verbinden());
  device.fake.failReload(devicelink::ReloadCodes::Nit);
  NITSpeichernSenden(ZweiZeilen(), fehler);
  EXPECT_EQ(fehler, "Fehler beim Laden der NIT");

  // The working folder cannot hold the files (a file stands in its place);
  // a virtual device sends nothing, so the save failure stands.
  fs::remove_all(tmp / "Data" / "pc_user");
  ASSERT_TRUE(platform::writeFileAtomic(tmp / "Data" / "pc_user", "x"));
  Zustand().oKavro.Offline = true;
  NITSpeichernSenden(ZweiZeilen(), fehler);
  EXPECT_EQ(fehler, "Fehler beim Speichern der NIT");
}

// A value its column refuses (QAM 65 in a row in use) keeps the whole table
// back: nothing is written, nothing reaches the device, and the caller gets
// the check's text naming the cell.
TEST_F(NitSendenTest, ATableWithAWrongValueIsNeitherWrittenNorSent) {
  ASSERT_TRUE(verbinden());
  Zustand().oKavro.Sendeplandatenaustausch = true;
  NitTabelle t = ZweiZeilen();
  t.ZelleSetzen(0, NitSpalteVon("qam"), "65");
  std::string fehler;
  NITSpeichernSenden(t, fehler);
  EXPECT_EQ(fehler, t.Pruefen());
  EXPECT_NE(fehler.find("Eingabe liegt außerhalb des gültigen Bereichs: 16,32,64,128,256"), std::string::npos) << fehler;
  EXPECT_EQ(geraet("nit.xml"), "<missing>");
  EXPECT_EQ(geraet("@nit_data.csv"), "<missing>");
  EXPECT_EQ(nitLadungen(), 0);
  EXPECT_FALSE(fs::exists(tmp / "Data" / "pc_user" / "nit.xml"));
  EXPECT_FALSE(fs::exists(tmp / "Data" / "pc_user" / "nit.csv"));
}

}  // namespace
}  // namespace kavro::planner::settings
