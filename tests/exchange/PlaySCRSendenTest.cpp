// Sending and loading play scripts, and the device clock with the removal of
// instant commands, against the fake play-out device over loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "PlaySCRFixture.h"
#include "SitzungsFixture.h"
#include "exchange/PlaySCRDatei.h"

namespace kavro::exchange::test {
namespace {

using fakecoder::FileEvent;

// Runs the sending of play scripts against a fake device: scripts come from plan tables or are
// written by hand, go to the device, and are then loaded per player. The tests compare what the
// fake recorded (files, sends, loads, clock settings) with the local script files and the shared
// state. Player arguments count from zero, so index 0 is player 1 with "@PlaySCR.dat" and index 1
// is player 2 with the suffix "_2". Tests that need the device call verbinden() first, since the
// fixture leaves the session unconnected.
constexpr std::uint8_t kLadenPlayer1 = 4;
constexpr std::uint8_t kLadenPlayer2 = 17;

// Plan(), Zustand(), the block-lines cache and the clock outlive a single test, so what one test
// changes has to be undone before the next.
class PlayScriptGeraet : public SitzungsTest {
 protected:
  void SetUp() override {
    SitzungsTest::SetUp();
    tabellen = std::make_unique<PlanTabellen>(tmp / "plan");
    common::KavroZustand& z = Zustand();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    z.oKavro.ControlerArt = 14;
    z.oKavro.DevCode = 209;
    z.oKavro.Firmware = 500;
    z.oKavro.Clustergroesse = 16;
    // Takes no arguments and works from the shared state, so the device values above must be set
    // first.
    common::FirmwareGrenzenSetzen();
    Plan().reset();
    Plan().PlayerNummern = {1, 2};
    BlockZeilenVergessen();
    tabellen->Block("Autostart_1");
    tabellen->Block("Autostart_2");
  }
  void TearDown() override {
    BlockZeilenVergessen();
    tabellen.reset();
    Plan().reset();
    // Drops a time fixed by a test; otherwise later tests would run on it.
    UhrSetzen(std::nullopt);
    SitzungsTest::TearDown();
  }

  bool gesendet(const std::string& name) const {
    const auto ev = device.fake.fileEvents();
    return std::any_of(ev.begin(), ev.end(),
                       [&](const FileEvent& e) { return e.kind == FileEvent::Kind::Sent && e.name == name; });
  }
  // Keeps the order of the loads and drops the value recorded with each.
  std::vector<std::uint8_t> ladungen() const {
    std::vector<std::uint8_t> r;
    for (const auto& [sub, wert] : device.fake.reloads()) r.push_back(sub);
    return r;
  }
  // A script that cannot be read comes back as an empty text, not as a failure.
  std::string lokal(std::int32_t player) {
    auto t = platform::readFile(PlaySCRDatei(player));
    return t ? t.value() : std::string();
  }

  std::unique_ptr<PlanTabellen> tabellen;
};

TEST_F(PlayScriptGeraet, PlayerTwosScriptArrivesUnderItsDeviceNameAndIsLoaded) {
  ASSERT_TRUE(verbinden());
  PlaySCRAuftrag a;
  ASSERT_TRUE(PlaySCRAlleErstellen(a, 1));
  const auto daten = device.fake.file("@PlaySCR_2.dat");
  ASSERT_TRUE(daten);
  EXPECT_EQ(std::string(daten->begin(), daten->end()), lokal(1));
  // Player 1 was not asked for: its script is rewritten too.
  EXPECT_TRUE(gesendet("@PlaySCR.dat"));
  // The player asked for is loaded first: index 1 gives 17, then player 1 follows with 4.
  EXPECT_EQ(ladungen(), (std::vector<std::uint8_t>{kLadenPlayer2, kLadenPlayer1}));
}

TEST_F(PlayScriptGeraet, AFailedLoadReconnectsAndLoadsOnceMore) {
  ASSERT_TRUE(verbinden());
  Zustand().oKavro.ErstverbindungHergestellt = true;  // a plan is open: connecting again is allowed
  ASSERT_TRUE(SkriptSchreiben(PlaySCRDatei(1), {"#END"}));
  device.fake.failReload(kLadenPlayer2, 1);
  SitzungsAnzeige anzeige;
  EXPECT_TRUE(SendPlaySCR(1, "_2", "", true, true, &anzeige));
  // Two loads were tried but one is listed: the fake does not record a refused load.
  EXPECT_EQ(ladungen(), std::vector<std::uint8_t>{kLadenPlayer2});
  // The message of the first refusal stays although the second load succeeded; its number is the
  // zero-based index.
  EXPECT_EQ(anzeige.message(), "PlaySCR.dat 1 konnte nicht geladen werden...");
  EXPECT_TRUE(Sitzung()->SM_Connected());

  // Refused twice: the second load decides.
  device.fake.failReload(kLadenPlayer2, 2);
  EXPECT_FALSE(SendPlaySCR(1, "_2", "", true, true));
  // Still the entry from the first call, as both new attempts were refused.
  EXPECT_EQ(ladungen().size(), 1u);
}

TEST_F(PlayScriptGeraet, AFailedSendIsAFailureAndLoadsNothing) {
  ASSERT_TRUE(verbinden());
  ASSERT_TRUE(SkriptSchreiben(PlaySCRDatei(0), {"#END"}));
  device.fake.failNext('D', 300, 10);
  EXPECT_FALSE(SendPlaySCR(0, "", "", true, true));
  EXPECT_TRUE(ladungen().empty());
}

TEST_F(PlayScriptGeraet, WithoutAConnectionOnlyAnOfflineDeviceSucceeds) {
  ASSERT_TRUE(SkriptSchreiben(PlaySCRDatei(0), {"#END"}));
  const fs::path sicherung = tmp / "sicherung";
  fs::create_directories(sicherung);
  EXPECT_FALSE(SendPlaySCR(0, "", sicherung.string(), true, true));
  EXPECT_TRUE(fs::exists(sicherung / "PlaySCR.dat"));  // the backup copy comes first
  // Offline turns the missing connection from a failure into a success.
  Zustand().oKavro.Offline = true;
  EXPECT_TRUE(SendPlaySCR(0, "", "", true, true));
  EXPECT_TRUE(SendPlaySCR(0, "", "", false, true));
}

TEST_F(PlayScriptGeraet, InstantCommandsAreStrippedTheClockSetAndReadBack) {
  ASSERT_TRUE(verbinden());
  device.fake.setClockOffset(std::chrono::hours(-5));
  // Player 1 has no local script: the device's active one is fetched.
  device.fake.putFile("@PlaySCR.act", bytes("#CONFIG\r\n#INSTANT /C/R/U0\r\n1001\r\n\r\n#AUTO /U0\r\n1\r\n#END\r\n"));
  // Player 2's local script has nothing to strip.
  ASSERT_TRUE(SkriptSchreiben(PlaySCRDatei(1), {"#AUTO /U0", "2", "#END"}));
  const auto gestellt = Mittwoch10Uhr();
  UhrSetzen(gestellt);

  PlaySCRInstant(true, 0);

  // The cut runs from "#INSTANT" up to the next section, so "1001" and the blank line go too.
  EXPECT_EQ(lokal(0), "#CONFIG\r\n#AUTO /U0\r\n1\r\n#END\r\n");
  const auto daten = device.fake.file("@PlaySCR.dat");
  ASSERT_TRUE(daten);
  EXPECT_EQ(std::string(daten->begin(), daten->end()), lokal(0));
  EXPECT_FALSE(gesendet("@PlaySCR_2.dat"));
  // Player 2's unchanged script is not sent again, yet its player is still loaded.
  EXPECT_EQ(ladungen(), (std::vector<std::uint8_t>{kLadenPlayer1, kLadenPlayer2}));
  EXPECT_EQ(device.fake.clockSets(), 1);
  const auto abstand = Zustand().GeraeteZeit - gestellt;
  // The window leaves room for the time that passes between setting the clock and reading it back.
  EXPECT_GE(abstand, std::chrono::seconds(0));
  EXPECT_LE(abstand, std::chrono::seconds(5));
}

TEST_F(PlayScriptGeraet, InExternalAccessModeEachPlayerKeepsTheWeekPlanItsDevicePlays) {
  ASSERT_TRUE(verbinden());
  Plan().ExternerZugriff = true;
  device.fake.putFile("@PlaySCR.act", bytes("#AUTO\r\n1\r\n#play\r\n!1-05:00:00:00 /ID:1\r\n1001\r\n#END\r\n"));
  // Without "#END" the body ends at the end of the file.
  device.fake.putFile("@PlaySCR_2.act", bytes("#PLAY\r\n!2-06:00:00:00 /ID:2\r\n1002"));
  PlaySCRAuftrag a;
  // The scripts are only written locally; the device just supplies its active ones.
  a.bPlaySCRSend = false;
  ASSERT_TRUE(PlaySCRAlleErstellen(a, -1));
  const auto eins = SkriptZeilen(lokal(0));
  const auto zwei = SkriptZeilen(lokal(1));
  // Only the tail matters here. The minimum keeps the iterator inside a script shorter than four
  // lines, which then fails the comparison.
  const std::vector<std::string> ende1(eins.end() - std::min<std::ptrdiff_t>(4, eins.size()), eins.end());
  const std::vector<std::string> ende2(zwei.end() - std::min<std::ptrdiff_t>(4, zwei.size()), zwei.end());
  // The section is found despite its lower-case "#play" and written back as "#PLAY".
  EXPECT_EQ(ende1, (std::vector<std::string>{"#PLAY", "!1-05:00:00:00 /ID:1", "1001", "#END"}));
  EXPECT_EQ(ende2, (std::vector<std::string>{"#PLAY", "!2-06:00:00:00 /ID:2", "1002", "#END"}));
}

TEST_F(PlayScriptGeraet, WithoutReadingTheClockTheFirstConnectionIsForgotten) {
  ASSERT_TRUE(verbinden());
  Zustand().oKavro.ErstverbindungHergestellt = true;
  ASSERT_TRUE(SkriptSchreiben(PlaySCRDatei(0), {"#END"}));
  ASSERT_TRUE(SkriptSchreiben(PlaySCRDatei(1), {"#END"}));
  PlaySCRInstant(false, 3600);
  EXPECT_FALSE(Zustand().oKavro.ErstverbindungHergestellt);
  EXPECT_EQ(device.fake.clockSets(), 1);
  // Neither script holds an instant block, so no file has to move.
  EXPECT_TRUE(device.fake.fileEvents().empty());
}

}  // namespace
}  // namespace kavro::exchange::test
