// The device session against the fake device: the session lock across
// programs, disconnect, the retries of sending and fetching, the directory
// checks by whole name, the reconnect after a dropped list, the play status.
#include "SitzungsFixture.h"

#include "common/DataSets.h"
#include "devicelink/DeviceCommands.h"
#include "platform/ChildHelper.h"

#include <fstream>
#include <thread>

namespace kavro::exchange::test {
namespace {

using namespace std::chrono_literals;
using platform::test::Child;

class SitzungsLeitung : public SitzungsTest {};

TEST_F(SitzungsLeitung, AnotherProgramHoldingTheLockMakesTheCoderBusy) {
  Child halter({"session", "cdObdca"});
  ASSERT_EQ(halter.readLine(), "acquired");

  int res = -1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(CheckCoder(res));
  const auto gewartet = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(res, 1003);
  EXPECT_EQ(SM().ErgebnisText(), "Coder ist beschäftigt");
  EXPECT_GE(gewartet, 150ms);
  EXPECT_FALSE(SM().SperreGehalten());

  // Once the other program has ended the lock is free again.
  halter.kill();
  EXPECT_TRUE(SM_CheckCoder());
  EXPECT_EQ(SM().Ergebnis(), 0);
  EXPECT_EQ(SM().ErgebnisText(), "");
}

TEST_F(SitzungsLeitung, DisconnectWithoutAConnectionKeepsTheLock) {
  ASSERT_TRUE(SM_CheckCoder());
  EXPECT_EQ(SM_Disconnect(), 0);
  EXPECT_TRUE(SM().SperreGehalten());
  EXPECT_FALSE(geloggt("Disconnect connection"));

  // With a connection the lock goes back, once: a second release changes nothing.
  ASSERT_TRUE(verbinden());
  EXPECT_TRUE(SM_Connected());
  EXPECT_EQ(SM_Disconnect(), 0);
  EXPECT_FALSE(SM_Connected());
  EXPECT_FALSE(SM().SperreGehalten());
  EXPECT_TRUE(geloggt("Disconnect connection: result: 0"));
  SM_ReleaseCoder();
  Child zweiter({"session", "cdObdca"});
  EXPECT_EQ(zweiter.readLine(), "acquired");
}

TEST_F(SitzungsLeitung, ConnectLogsTheResultAndRefusesASecondConnect) {
  ASSERT_TRUE(verbinden());
  EXPECT_TRUE(geloggt("Create connection: Error: 0"));
  const int aufrufe = SM().VerbindungsAufrufe();
  EXPECT_FALSE(verbinden());  // still connected: nothing changes
  EXPECT_TRUE(SM_Connected());
  EXPECT_EQ(SM().VerbindungsAufrufe(), aufrufe + 1);
  EXPECT_EQ(device.fake.requests('O'), 1u);
}

TEST_F(SitzungsLeitung, ConnectToADeviceHeldByAnotherPcNamesTheHolder) {
  SM().Zuruecksetzen();
  FakeConfig cfg = geraet209();
  cfg.heldBy = fakecoder::Holder{"Regie", "10.1.2.3"};
  FakeDevice gehalten(cfg);
  SM().EinstellungenSetzen(gehalten.settings);
  VerbindungsHalter halter;
  std::uint8_t code = 0;
  EXPECT_FALSE(SM_Connect(gehalten.fake.address(), 10, 4711, halter, code, 0));
  EXPECT_EQ(code, 159);
  EXPECT_EQ(halter.name, "Regie");
  EXPECT_EQ(halter.adresse, "10.1.2.3");
  EXPECT_FALSE(SM_Connected());
}

TEST_F(SitzungsLeitung, SendingWithoutTheQuestionTriesOnceAndReconnectsOnce) {
  ASSERT_TRUE(verbinden());
  const std::filesystem::path datei = tmp / "Files.txt";
  devicelink::test::writeFile(datei, bytes("1 2 3"));
  device.fake.failNext('D', 300, 10);
  const int aufrufe = SM().VerbindungsAufrufe();

  EXPECT_FALSE(SM_SendFile(datei, "Files.txt", nullptr, false));
  EXPECT_EQ(device.fake.requests('D'), 1u);
  EXPECT_EQ(SM().VerbindungsAufrufe(), aufrufe + 1);
  EXPECT_FALSE(device.fake.file("Files.txt").has_value());
}

TEST_F(SitzungsLeitung, SendingUnattendedGoesOnAfterTheUnansweredQuestion) {
  ASSERT_TRUE(verbinden());
  const std::filesystem::path datei = tmp / "Files.txt";
  devicelink::test::writeFile(datei, bytes("1 2 3"));
  device.fake.failNext('D', 300, 10);

  EXPECT_FALSE(SM_SendFile(datei, "Files.txt"));
  EXPECT_EQ(device.fake.requests('D'), 3u);
  EXPECT_TRUE(boxen.empty());
  EXPECT_TRUE(geloggt("konnte nicht zum Gerät gesendet werden"));
}

TEST_F(SitzungsLeitung, TheOperatorEndsTheRetriesWithNoAndASecondTrySucceeds) {
  ASSERT_TRUE(verbinden());
  texts::MeldungenErlaubtSetzen(true);
  const std::filesystem::path datei = tmp / "Files.txt";
  devicelink::test::writeFile(datei, bytes("1 2 3"));

  device.fake.failNext('D', 300, 10);
  antworten = {texts::kIdNo};
  EXPECT_FALSE(SM_SendFile(datei, "Files.txt"));
  EXPECT_EQ(device.fake.requests('D'), 1u);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].caption, "Fehler beim Senden der Datei");
  EXPECT_EQ(boxen[0].flags, texts::kMbIconError | texts::kMbYesNo);

  device.fake.failNext('D', 300, 1);
  antworten = {texts::kIdYes};
  EXPECT_TRUE(SM_SendFile(datei, "Files.txt"));
  EXPECT_EQ(device.fake.file("Files.txt"), bytes("1 2 3"));
}

// A send the operator breaks off (Cancel, or a termination request the
// window's pump takes in) is not a failure to ask about or to try again: one
// try, no box, and the device keeps nothing of the file.
TEST_F(SitzungsLeitung, ASendBrokenOffIsNeitherAskedAboutNorTriedAgain) {
  ASSERT_TRUE(verbinden());
  texts::MeldungenErlaubtSetzen(true);
  const std::filesystem::path datei = tmp / "Gross.bin";
  devicelink::test::writeFile(datei, std::vector<std::uint8_t>(256 * 1024, 0x5A));
  struct AbbrechendeAnzeige : devicelink::LinkView {
    void pump() override {
      if (++pumpen == 20) devicelink::UserBreak = true;
    }
    int pumpen = 0;
  } anzeige;
  antworten = {texts::kIdYes, texts::kIdYes};  // a question would have the send tried again

  EXPECT_FALSE(SM_SendFile(datei, "Gross.bin", &anzeige, true));
  devicelink::UserBreak = false;
  EXPECT_GE(anzeige.pumpen, 20);
  EXPECT_EQ(device.fake.requests('D'), 1u);
  EXPECT_TRUE(boxen.empty());
  EXPECT_FALSE(device.fake.file("Gross.bin").has_value());
}

TEST_F(SitzungsLeitung, NothingIsSentWithoutAConnectionOrASourceFile) {
  const std::filesystem::path datei = tmp / "Files.txt";
  devicelink::test::writeFile(datei, bytes("x"));
  EXPECT_FALSE(SM_SendFile(datei, "Files.txt"));
  ASSERT_TRUE(verbinden());
  EXPECT_FALSE(SM_SendFile(tmp / "fehlt.txt", "fehlt.txt"));
  EXPECT_FALSE(SM_SendFile(datei, std::string(300, 'a')));
  EXPECT_EQ(device.fake.requests('D'), 0u);
}

// The directory is compared by whole names without case: a longer name that
// starts with the wanted one does not count.
TEST_F(SitzungsLeitung, TheDirectoryKnowsFilesByTheirWholeName) {
  device.fake.putFile("Files.txt.bak", bytes("alt"));
  device.fake.putFile("KAVRO.ini.old", {});
  device.fake.putFile("4711.INI", bytes("[KavroDeck]\r\n"));
  ASSERT_TRUE(verbinden());
  ASSERT_TRUE(SM_GetFileList(255));
  ASSERT_NE(SM().Verzeichnis(), nullptr);
  EXPECT_EQ(SM().Verzeichnis()->size(), 3u);

  struct Fall {
    const char* name;
    bool da;
  };
  for (const Fall& f : {Fall{"Files.txt", false}, Fall{"KAVRO.ini", false}, Fall{"4711.ini", true},
                        Fall{"files.txt.BAK", true}, Fall{"txt.bak", false}, Fall{"", false}}) {
    EXPECT_EQ(SM_FileExists(f.name), f.da) << f.name;
  }

  bool da = true;
  EXPECT_FALSE(SM_ReceiveFile("Files.txt", tmp / "Files.txt", da));
  EXPECT_FALSE(da);
  EXPECT_EQ(device.fake.requests('E'), 0u);
  EXPECT_FALSE(std::filesystem::exists(tmp / "Files.txt"));

  // Asked to tell: an OK box that the file is missing.
  texts::MeldungenErlaubtSetzen(true);
  EXPECT_FALSE(SM_ReceiveFile("Files.txt", tmp / "Files.txt", da, nullptr, true));
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, "Files.txt ist nicht auf dem Gerät vorhanden!\r\n");
  EXPECT_EQ(boxen[0].flags, texts::kMbIconError | texts::kMbOk);
}

TEST_F(SitzungsLeitung, FetchingWithoutADirectoryReadsTheDirectoryFirst) {
  device.fake.putFile("@PlaySCR.act", bytes("script"));
  ASSERT_TRUE(verbinden());
  ASSERT_EQ(SM().Verzeichnis(), nullptr);
  bool da = false;
  EXPECT_TRUE(SM_ReceiveFile("@PlaySCR.act", tmp / "PlaySCR.dat", da));
  EXPECT_TRUE(da);
  EXPECT_EQ(device.fake.requests('*'), 1u);
  EXPECT_EQ(devicelink::test::readFile(tmp / "PlaySCR.dat"), bytes("script"));

  // Without the check the file is asked for even when unlisted.
  EXPECT_FALSE(SM_ReceiveFile("fehlt.txt", tmp / "fehlt.txt", da, nullptr, false, false));
  EXPECT_EQ(device.fake.requests('E'), 2u);
}

TEST_F(SitzungsLeitung, AFailingFetchIsRetriedThreeTimesUnattended) {
  device.fake.putFile("nit.xml", bytes("<nit/>"));
  ASSERT_TRUE(verbinden());
  device.fake.failNext('E', 15, 10);
  bool da = false;
  EXPECT_FALSE(SM_ReceiveFile("nit.xml", tmp / "nit.xml", da, nullptr, true));
  EXPECT_TRUE(da);
  EXPECT_EQ(device.fake.requests('E'), 3u);
  EXPECT_TRUE(geloggt("konnte nicht vom Gerät geholt werden."));
}

TEST_F(SitzungsLeitung, AListDroppedByTheDeviceReconnectsAndKeepsTheLock) {
  device.fake.putFile("Files.txt", bytes("x"));
  ASSERT_TRUE(SM_CheckCoder());
  ASSERT_TRUE(verbinden());
  // The first list answer is not a list: the link reports a failure (254).
  device.fake.addFault({'*', 1, 1, fakecoder::FaultAction::ReplaceCommand, 'M'});

  EXPECT_TRUE(SM_GetFileList(255));
  EXPECT_EQ(device.fake.requests('O'), 2u);
  EXPECT_TRUE(SM_Connected());
  EXPECT_TRUE(SM().SperreGehalten());
  ASSERT_NE(SM().Verzeichnis(), nullptr);
  ASSERT_EQ(SM().Verzeichnis()->size(), 1u);
  EXPECT_EQ(SM_FileNameFromListLine(SM().Verzeichnis()->front()), "Files.txt");
}

TEST_F(SitzungsLeitung, AListThatNeverComesIsLoggedAndLeavesAnEmptyCache) {
  ASSERT_TRUE(verbinden());
  device.fake.addFault({'*', 1, -1, fakecoder::FaultAction::ReplaceCommand, 'M'});
  // Every try is dropped; after the reconnects the list counts as failed.
  EXPECT_FALSE(SM_GetFileList(14));
  // With what the link reported: an answer that is no list answer.
  EXPECT_TRUE(geloggt("Die Gerätespeicher-Liste konnte nicht korrekt geladen werden. (-1) Error: 1046 (GetIdx1)"));
  ASSERT_NE(SM().IndexListe(), nullptr);
  EXPECT_TRUE(SM().IndexListe()->empty());
  // A cache that exists is not fetched again by the check.
  const std::size_t listen = device.fake.requests('*');
  SM_CheckFileList(14);
  EXPECT_EQ(device.fake.requests('*'), listen);
}

// A device that breaks off its index list in the middle: every try fails,
// and the entries that came before the break are not taken as the list.
// A list that comes whole on a later try is.
TEST_F(SitzungsLeitung, AListBrokenOffInTheMiddleIsNoListAtAll) {
  for (std::uint32_t nr = 1; nr <= 8; ++nr) {
    fakecoder::FakeFormat f;
    f.number = nr;
    f.type = 14;
    f.name = "Clip " + std::to_string(nr);
    f.data.assign(100, 0x47);
    device.fake.putFormat(f);
  }
  ASSERT_TRUE(verbinden());
  device.fake.cutIndexLists(3, 3);
  EXPECT_FALSE(SM_GetFileList(14));
  EXPECT_EQ(device.fake.requests('*'), 3u);
  ASSERT_NE(SM().IndexListe(), nullptr);
  EXPECT_TRUE(SM().IndexListe()->empty());
  EXPECT_TRUE(geloggt("Die Gerätespeicher-Liste konnte nicht korrekt geladen werden. (-1) Error: 1046 (GetIdx0)"));

  device.fake.cutIndexLists(3, 1);
  EXPECT_TRUE(SM_GetFileList(14));
  ASSERT_NE(SM().IndexListe(), nullptr);
  EXPECT_EQ(SM().IndexListe()->size(), 8u);
}

// A file sent in this session is in the directory the session keeps, so a
// fetch that checks the directory finds it without listing it again.
TEST_F(SitzungsLeitung, ASentFileJoinsTheDirectory) {
  ASSERT_TRUE(verbinden());
  ASSERT_TRUE(SM_GetFileList(255));
  ASSERT_FALSE(SM_FileExists("4712.ini"));
  const auto quelle = tmp / "4712.ini";
  std::ofstream(quelle, std::ios::binary) << "[Redundanzgeraete]\r\nListe=4711(0)\r\n";
  ASSERT_TRUE(SM_SendFile(quelle, "4712.ini", nullptr, false));
  const std::size_t listen = device.fake.requests('*');
  EXPECT_TRUE(SM_FileExists("4712.ini"));
  bool da = false;
  EXPECT_TRUE(SM_ReceiveFile("4712.ini", tmp / "zurueck.ini", da, nullptr, false, true));
  EXPECT_TRUE(da);
  EXPECT_EQ(device.fake.requests('*'), listen);
  EXPECT_EQ(devicelink::test::readFile(tmp / "zurueck.ini"), bytes("[Redundanzgeraete]\r\nListe=4711(0)\r\n"));
}

// The device list, the INI writers and the data form reach the device
// through the session once it is started.
TEST_F(SitzungsLeitung, TheDataStoreReachesTheDeviceThroughTheSession) {
  device.fake.putFile("@PlaySCR.act", bytes("script"));
  common::TDataSets form(tmp / "Data");
  SitzungStarten(&form);
  EXPECT_EQ(Sitzung(), &SM());
  ASSERT_NE(form.dienste.geraet, nullptr);
  common::GeraeteSitzungDienste& dienste = common::GeraeteSitzung();
  EXPECT_FALSE(dienste.verbunden());
  EXPECT_FALSE(form.dienste.geraet->verbunden());

  ASSERT_TRUE(verbinden());
  EXPECT_TRUE(dienste.verbunden());
  EXPECT_TRUE(form.dienste.geraet->dateiHolen("@PlaySCR.act", tmp / "PlaySCR.dat"));
  EXPECT_EQ(devicelink::test::readFile(tmp / "PlaySCR.dat"), bytes("script"));
  ASSERT_EQ(form.dienste.geraet->verzeichnisZeilen().size(), 1u);
  devicelink::test::writeFile(tmp / "4711.ini", bytes("[KavroDeck]\r\n"));
  EXPECT_TRUE(dienste.dateiSenden(tmp / "4711.ini", "4711.ini"));
  EXPECT_EQ(device.fake.file("4711.ini"), bytes("[KavroDeck]\r\n"));

  dienste.trennen();
  EXPECT_FALSE(SM_Connected());
  form.dienste.geraet = nullptr;
}

TEST(SitzungsListenzeile, TheFileNameFollowsTheFirstClosingBracket) {
  struct Fall {
    const char* zeile;
    const char* name;
  };
  for (const Fall& f : {Fall{"     0/0: (0.000GB) Files.txt", "Files.txt"},
                        Fall{"    12/1: (   1500 fr,    3.000MB: 100) Clip (neu) 2", "Clip (neu) 2"},
                        Fall{"ohne Klammer", ""}, Fall{"(offen)zu", ""}, Fall{") ", ""}}) {
    EXPECT_EQ(SM_FileNameFromListLine(f.zeile), f.name) << f.zeile;
  }
}

class SitzungsStatus : public SitzungsTest {
 protected:
  SitzungsStatus() : SitzungsTest([] {
                       FakeConfig c = geraet209();
                       c.playStatus = zweiPlayerStatus();
                       return c;
                     }()) {}

  void geraet(std::int32_t devCode, std::int32_t firmware) {
    common::KavroGeraet& k = common::Zustand().oKavro;
    k.ControlerArt = 14;
    k.DevCode = devCode;
    k.Firmware = firmware;
    common::FirmwareGrenzenSetzen();
  }

  std::string letzterText() const {
    const std::vector<fakecoder::JournalEntry> journal = device.fake.journal();
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
      if (it->cmd == '&') return std::string(it->data.begin(), it->data.end());
    }
    return {};
  }
};

TEST_F(SitzungsStatus, TwoPlayersAnswerTheStatusRequest) {
  geraet(209, 500);
  ASSERT_TRUE(verbinden());
  std::vector<std::uint8_t> antwort;
  ASSERT_TRUE(SM_Status(antwort));
  EXPECT_EQ(letzterText(), "STAT");
  EXPECT_EQ(antwort.size(), devicelink::kCmdBufferSize);
  const auto p1 = devicelink::readPlayStatus(antwort, 1);
  const auto p2 = devicelink::readPlayStatus(antwort, 2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->PlayerAnzahl(), 2);
  EXPECT_EQ(p1->SlotWoerter[4], 0x3Fu | (2u << 16));
  EXPECT_EQ(p1->SlotWoerter[5], 0x5Fu);
  // The second player's block starts at byte 240.
  EXPECT_EQ(antwort[240 + 18] | antwort[240 + 19] << 8, 815);
  EXPECT_EQ(p2->DatenID, 815);
  EXPECT_EQ(p2->ScriptID, 0xFFFF);  // the manual start queue
  EXPECT_EQ(p1->ScriptID, 12);
  // The slot words sit at bytes 96-143 of the first block, little-endian.
  EXPECT_EQ(antwort[96 + 16], 0x3F);
  EXPECT_EQ(antwort[96 + 18], 0x02);
}

TEST_F(SitzungsStatus, BelowTheStatusFirmwareOnlyANopGoes) {
  struct Fall {
    std::int32_t devCode;
    std::int32_t firmware;
    const char* befehl;
  };
  ASSERT_TRUE(verbinden());
  for (const Fall& f : {Fall{209, 499, "NOP"}, Fall{201, 500, "NOP"}, Fall{211, 500, "STAT"}, Fall{205, 512, "STAT"}}) {
    geraet(f.devCode, f.firmware);
    std::vector<std::uint8_t> antwort(devicelink::kCmdBufferSize, 0xAA);
    const bool beantwortet = SM_Status(antwort);
    EXPECT_EQ(letzterText(), f.befehl) << f.devCode << " " << f.firmware;
    if (std::string(f.befehl) == "NOP") {
      // No status: the buffer stays as it was.
      EXPECT_FALSE(beantwortet);
      EXPECT_TRUE(std::all_of(antwort.begin(), antwort.end(), [](std::uint8_t b) { return b == 0xAA; }));
    } else {
      EXPECT_TRUE(beantwortet);
    }
  }
  SM_Disconnect();
  std::vector<std::uint8_t> antwort;
  EXPECT_FALSE(SM_Status(antwort));
}

}  // namespace
}  // namespace kavro::exchange::test
