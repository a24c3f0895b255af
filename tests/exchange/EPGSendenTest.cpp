// Joining, sending and reloading the EPG against the fake play-out device,
// the offline case (written and archived, not sent), and the cases in which
// nothing is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "EPGFixture.h"
#include "SitzungsFixture.h"
#include "common/Log.h"

namespace kavro::exchange::test {
namespace {

// The reload number a successful run must leave in the device's list; failReload() is armed with
// the same number to make that one step fail.
constexpr std::uint8_t kLadenEPG = 5;
const fs::path kGolden = fs::path(KAVRO_TEST_DATA) / "operations" / "epg";

// Runs EPGSenden against the fake device with a connection each test opens itself through
// verbinden(). A test that skips it either sets Offline or wants the send error. SetUp leaves a
// state in which both sources yield an EPG, so each test changes only the one condition it is
// about.
class EPGGeraet : public SitzungsTest {
 protected:
  void SetUp() override {
    SitzungsTest::SetUp();
    // Must exist before the Block() calls below, which create their blocks through it.
    tabellen = std::make_unique<PlanTabellen>(tmp / "plan");
    common::KavroZustand& z = Zustand();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    z.pfad.Duplikat = (tmp / "Archiv").string();
    z.pfad.Duplikat_Data = (tmp / "Archiv" / "Data").string();
    fs::create_directories(z.pfad.Duplikat_Data);
    // Ini() writes through this object, so it has to be set before the two source entries are
    // made.
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "Data" / "4711.ini");
    z.oKavro.ControlerArt = 14;
    z.oKavro.DevCode = 209;
    z.oKavro.Firmware = 500;
    z.oKavro.Clustergroesse = 16;
    // Called after Firmware is set, as the limits depend on it; with 500 dates keep the yyyymmdd
    // form.
    common::FirmwareGrenzenSetzen();
    common::LogKontextSetzen({tmp / "Data", "1.0.0.0", "pc_user", [] { return 4711; }});
    // The joined file is compared with a stored one, so the day must not depend on the PC's clock.
    UhrSetzen(TagUm10(16));
    texts::SprachOffsetSetzen(0);
    texts::VariablenFuellen(texts::PVariablen, 0);
    Plan().reset();
    Plan().PlayerNummern = {1, 2};
    Plan().EPGQuellen = {1, 2};
    Plan().EncoderByte = 1;
    Block("Autostart_1", "Programmschleife", "Rund um die Uhr", "Bilder aus Köln");
    Block("Autostart_2", "Zweiter Kanal", "Schleife", "Bilder für Player 2");
    Block(texts::PVariablen.EPG + "_P1", "Infokanal", "Stadtinfo", "Bilder aus der Stadt");
    Ini("P1", "S");
    Ini("P2", "P");
  }
  void TearDown() override {
    // The clock, the plan state and the log context are global; they are put back here so that no
    // later test inherits the fixed day or a log in a deleted folder.
    tabellen.reset();
    Plan().reset();
    UhrSetzen(std::nullopt);
    common::LogKontextSetzen({});
    SitzungsTest::TearDown();
  }

  // Creates the block, loads it again by its ID and saves it with the three EPG texts.
  void Block(const std::string& name, const std::string& t, const std::string& u, const std::string& b) {
    common::cBlock block;
    block.LadenBlockID(tabellen->Block(name));
    block.EPGTitel = t;
    block.EPGUntertitel = u;
    block.EPGBeschreibung = b;
    block.Speichern();
  }
  void Ini(const std::string& key, const std::string& wert) {
    (void)Zustand().iniGeraeteNr->writeString("EPG", key, wert);
  }
  // Built from Data_User at each call, so it follows a test that moves the working folder.
  fs::path lokal() const { return fs::path(Zustand().pfad.Data_User) / kEPGDateiName; }
  // An unreadable file gives a marker text, so a comparison with real content fails visibly
  // instead of stopping the test.
  std::string lesen(const fs::path& datei) const {
    auto t = platform::readFile(datei);
    return t ? t.value() : std::string("<missing>");
  }
  // Keeps the number of each reload in order and drops its value, so one comparison checks both
  // which reloads ran and how many.
  std::vector<std::uint8_t> ladungen() const {
    std::vector<std::uint8_t> r;
    for (const auto& [sub, wert] : device.fake.reloads()) r.push_back(sub);
    return r;
  }
  std::string logText() const { return lesen(tmp / "Data" / "Log.txt"); }

  std::unique_ptr<PlanTabellen> tabellen;
};

TEST_F(EPGGeraet, TheJoinedFileIsSentReloadedAndArchived) {
  ASSERT_TRUE(verbinden());
  // The old text shows that a successful run clears the error string itself.
  std::string fehler = "old";
  EPGSenden(nullptr, fehler);
  EXPECT_EQ(fehler, "");
  const auto daten = device.fake.file(kEPGDateiName);
  ASSERT_TRUE(daten);
  EXPECT_EQ(std::string(daten->begin(), daten->end()), lesen(lokal()));
  EXPECT_EQ(lesen(lokal()), lesen(kGolden / "zwei_quellen.csv"));
  // A list of exactly one entry: a second reload would fail here too.
  EXPECT_EQ(ladungen(), std::vector<std::uint8_t>{kLadenEPG});
  EXPECT_EQ(lesen(fs::path(Zustand().pfad.Duplikat_Data) / kEPGDateiName), lesen(lokal()));
  // The per-source files are gone once joined.
  EXPECT_FALSE(fs::exists(fs::path(Zustand().pfad.Data_User) / EPGQuellDateiName("P")));
  EXPECT_FALSE(fs::exists(fs::path(Zustand().pfad.Data_User) / EPGQuellDateiName("Q")));
}

TEST_F(EPGGeraet, OfflineTheFileIsWrittenAndArchivedNotSent) {
  Zustand().oKavro.Offline = true;
  std::string fehler;
  EPGSenden(nullptr, fehler);
  EXPECT_EQ(fehler, "");
  // The second source's header line comes first.
  EXPECT_EQ(lesen(lokal()), lesen(kGolden / "zwei_quellen.csv"));
  EXPECT_TRUE(fs::exists(fs::path(Zustand().pfad.Duplikat_Data) / kEPGDateiName));
  EXPECT_FALSE(device.fake.file(kEPGDateiName));
  EXPECT_TRUE(ladungen().empty());
}

TEST_F(EPGGeraet, AFailedSendIsReportedAndNothingIsReloaded) {
  ASSERT_TRUE(verbinden());
  // Armed after the connection is up, so that the failure meets the sending and not the
  // connecting.
  device.fake.failNext('D', 300, 10);
  std::string fehler;
  EPGSenden(nullptr, fehler);
  EXPECT_EQ(fehler, "Fehler beim EPG-Senden " + lokal().string());
  EXPECT_TRUE(ladungen().empty());
  EXPECT_NE(logText().find("Fehler beim EPG-Senden"), std::string::npos);
}

TEST_F(EPGGeraet, AFailedReloadIsReported) {
  ASSERT_TRUE(verbinden());
  device.fake.failReload(kLadenEPG, 1);
  std::string fehler;
  EPGSenden(nullptr, fehler);
  EXPECT_EQ(fehler, "Fehler beim Laden des EPG " + lokal().string());
  // The file is sent before the reload, so it stays on the device when only the reload fails.
  EXPECT_TRUE(device.fake.file(kEPGDateiName));
}

TEST_F(EPGGeraet, WithoutAConnectionANotOfflineDeviceGetsTheSendError) {
  std::string fehler;
  EPGSenden(nullptr, fehler);
  EXPECT_EQ(fehler, "Fehler beim EPG-Senden " + lokal().string());
  // The local file is written before the sending is tried, so it remains despite the error.
  EXPECT_TRUE(fs::exists(lokal()));
}

TEST_F(EPGGeraet, ASourceWithoutEPGIsLeftOutAndAFailingSourceStopsTheRun) {
  Zustand().oKavro.Offline = true;
  // The value 0 takes player 2's source out; the eight lines left begin with the header of the
  // remaining source, "4711,P".
  Ini("P2", "0");
  std::string fehler;
  EPGSenden(nullptr, fehler);
  ASSERT_EQ(fehler, "");
  const auto zeilen = SkriptZeilen(lesen(lokal()));
  ASSERT_EQ(zeilen.size(), 8u);
  EXPECT_EQ(zeilen[0], "4711,P");

  // The working folder cannot be written: the first source's error stops all.
  const fs::path sperre = tmp / "sperre";
  // A plain file stands where the path needs a folder, so nothing can be created below it.
  ASSERT_TRUE(platform::writeFileAtomic(sperre, "x"));
  Zustand().pfad.Data_User = (sperre / "user").string();
  EPGSenden(nullptr, fehler);
  EXPECT_EQ(fehler.rfind("Fehler beim Speichern von ", 0), 0u) << fehler;
}

TEST_F(EPGGeraet, AJoinedFileThatCannotBeSavedIsNotSent) {
  ASSERT_TRUE(verbinden());
  fs::create_directories(lokal());  // a folder in the file's place
  std::string fehler;
  EPGSenden(nullptr, fehler);
  // Only the start of the message is compared, up to the line break; the reason that follows is
  // left open.
  EXPECT_EQ(fehler.rfind("EPG konnte nicht gespeichert werden: " + lokal().string() + "\r\n", 0), 0u) << fehler;
  EXPECT_FALSE(device.fake.file(kEPGDateiName));
  EXPECT_TRUE(ladungen().empty());
}

// One condition that prevents the EPG. The change is a function because it must run after SetUp,
// which would otherwise overwrite it.
struct Aus {
  const char* name;
  std::function<void()> setzen;
};

class EPGAus : public EPGGeraet, public ::testing::WithParamInterface<Aus> {};

TEST_P(EPGAus, NothingIsMade) {
  // Offline alone still writes the local file, so its absence here comes from the condition under
  // test.
  Zustand().oKavro.Offline = true;
  GetParam().setzen();
  std::string fehler = "old";
  EPGSenden(nullptr, fehler);
  EXPECT_EQ(fehler, "");
  EXPECT_FALSE(fs::exists(lokal()));
}

// EncoderByte is 1 in the fixture and gives a file; 0 and 3 both give none. The names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Schalter, EPGAus,
    ::testing::Values(Aus{"ExternalAccess", [] { Plan().ExternerZugriff = true; }},
                      Aus{"RedundancyConnection", [] { Zustand().oKavro.RedundanzVerbindung = true; }},
                      Aus{"SwitchedOff", [] { (void)Zustand().iniGeraeteNr->writeString("EPG", "CreateEPG", "0"); }},
                      Aus{"NoEncoders", [] { Plan().EncoderByte = 0; }},
                      Aus{"EncoderByte3", [] { Plan().EncoderByte = 3; }},
                      Aus{"ControllerKind12", [] { Zustand().oKavro.ControlerArt = 12; }},
                      Aus{"AllPlayersPaused",
                          [] {
                            // Both players need a paused entry; with player 1 alone paused the
                            // file is still made, as the next test shows.
                            Plan().PlayerEinstellungen = {{1, common::TPlayerTyp::P_None, 0, true},
                                                          {2, common::TPlayerTyp::P_None, 0, true}};
                          }},
                      Aus{"DeviceBeingOpened", [] { Zustand().oKavro.GeraetOeffnen = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the case with all players paused: player 2 has no settings entry at all and
// still counts as running.
TEST_F(EPGGeraet, OnePausedPlayerOfTwoStillGetsTheEPG) {
  Zustand().oKavro.Offline = true;
  Plan().PlayerEinstellungen = {{1, common::TPlayerTyp::P_None, 0, true}};
  std::string fehler;
  EPGSenden(nullptr, fehler);
  EXPECT_EQ(fehler, "");
  EXPECT_TRUE(fs::exists(lokal()));
}

}  // namespace
}  // namespace kavro::exchange::test
