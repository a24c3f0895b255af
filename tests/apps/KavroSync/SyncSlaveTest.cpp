// The slave reconcile against a fake slave (customer number 4712) with its
// master's archive: the play-script-only run, the full run (clean-up,
// renaming, missing clips, logos, clock, EPG, load file), the failures and
// the exit codes; tables for the EPG line and the clock shift.
#include "MasterUmgebung.h"

#include "common/SystemInfo.h"
#include "exchange/smTrans.h"
#include "devicelink/PlayStatus.h"
#include "common/texts/FehlerCodes.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace kavro::kavrosync {
namespace {

namespace fs = std::filesystem;
using test::Code;
using test::Eintrag;
using test::kMpeg2;
using test::kTyp;
using test::lies;
using test::schreibe;
using texts::GetTextSprache;

TEST(SlaveTeileTest, EpgLinesTakeTheSlavesNumber) {
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"04711,\"News\",20260101", "4712,\"News\",20260101"},
      {"4711,\"News\"", "4712,\"News\""},  // a four-digit master keeps its comma
      {",leer", "4712,leer"},
      {"ohne Komma", "ohne Komma"},
      {"", ""},
  };
  for (const auto& [ein, aus] : faelle) EXPECT_EQ(EpgZeileFuerSlave(ein, 4712), aus) << ein;
}

TEST(SlaveTeileTest, ClockShiftOnlyWithinAMinute) {
  const std::vector<std::pair<std::string, std::int64_t>> faelle = {
      {"-30", -30}, {"59", 59}, {"-59", -59}, {"0", 0}, {"75", 0}, {"60", 0}, {"abc", 0}, {"", 0}, {"5s", 0},
  };
  for (const auto& [wert, sekunden] : faelle) EXPECT_EQ(ZeitVerschiebung(wert).count(), sekunden) << wert;
}

TEST(SlaveTeileTest, AFailedSendIsTriedAgainOnlyWhileItCanStillWork) {
  using E = exchange::TDateiUebertragenError;
  struct Fall {
    E art;
    int versuch;
    bool abbruch;
    bool nochEiner;
  };
  const std::vector<Fall> faelle = {
      {E::Zeitueberschreitung, 1, false, true},  {E::Zeitueberschreitung, 2, false, true},
      {E::Zeitueberschreitung, 3, false, false},  // three attempts at most
      {E::Geraetecode15, 1, false, true},        {E::KeineVerbindung, 1, false, true},
      {E::Fehler, 1, false, false},               // refused: trying again changes nothing
      {E::QuelleFehlt, 1, false, false},          // the archive file is missing
      {E::Zeitueberschreitung, 1, true, false},   // the operator aborted
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(NochEinVersuch(f.art, f.versuch, f.abbruch), f.nochEiner)
        << static_cast<int>(f.art) << " attempt " << f.versuch << " abort " << f.abbruch;
  }
}

TEST(SlaveTeileTest, CleanUpKeepsRenamesReplacesOrDeletes) {
  const auto mit = [](std::int32_t frames, std::int32_t sub, std::int32_t format, const char* name) {
    common::DatenArray e = Eintrag(7, name, format, sub);
    e.Frames = frames;
    return e;
  };
  struct Fall {
    const char* wozu;
    common::DatenArray slave;
    std::optional<common::DatenArray> master;
    AufraeumAktion aktion;
  };
  const std::vector<Fall> faelle = {
      {"same in every way", mit(100, 1, kMpeg2, "A"), mit(100, 1, kMpeg2, "A"), AufraeumAktion::Behalten},
      {"other length", mit(90, 1, kMpeg2, "A"), mit(100, 1, kMpeg2, "A"), AufraeumAktion::Ersetzen},
      {"other version", mit(100, 2, kMpeg2, "A"), mit(100, 1, kMpeg2, "A"), AufraeumAktion::Ersetzen},
      {"other name, same file", mit(100, 1, kMpeg2, "B"), mit(100, 1, kMpeg2, "A"), AufraeumAktion::Umbenennen},
      // The name alone differs in a rename; the length is no part of the file number.
      {"other name and length, same file", mit(90, 1, kMpeg2, "B"), mit(100, 1, kMpeg2, "A"),
       AufraeumAktion::Umbenennen},
      {"other name, other version", mit(100, 2, kMpeg2, "B"), mit(100, 1, kMpeg2, "A"), AufraeumAktion::Ersetzen},
      {"other name, other format", mit(100, 1, test::kNichtMpeg2, "B"), mit(100, 1, kMpeg2, "A"),
       AufraeumAktion::Ersetzen},
      {"the master lacks it", mit(100, 1, kMpeg2, "A"), std::nullopt, AufraeumAktion::Loeschen},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(AufraeumenEntscheiden(f.slave, f.master ? &*f.master : nullptr), f.aktion) << f.wozu;
  }
}

// A slave with one player (its status block says so), unless the test changes it.
inline void EinPlayer(fakecoder::FakeConfig& c) {
  devicelink::RPlayStatus p1;
  p1.PlanByte = 1;
  c.playStatus = {devicelink::writePlayStatus(p1)};
}

class SyncSlave : public test::MasterUmgebung {
 public:
  explicit SyncSlave(std::function<void(fakecoder::FakeConfig&)> anpassen = &EinPlayer)
      : MasterUmgebung(4712, std::move(anpassen)) {}

  void SetUp() override {
    MasterUmgebung::SetUp();
    slave = "4712";
    // The master is read from its archive only; the slave is the fake.
    schreibe(inst / "Data" / "KavroDeck.ini",
             "[Geraet1]\r\nNr=4711\r\nName=Master\r\nIPAuto=0\r\nIP=127.0.0.1:1\r\n"
             "[Geraet2]\r\nNr=4712\r\nName=Slave\r\nMaster=0\r\nSlave=1\r\nMasterDevice=1\r\nIPAuto=0\r\nIP=127.0.0.1:" +
                 std::to_string(device.fake.udpPort()) + "\r\nTimeOut=10\r\nZeitVariable=" + zeitVariable + "\r\n");
    schreibe(archivData / "PlaySCR.dat", "play script of player 1");
  }

  std::string Datei(const std::string& name) const {
    const auto f = device.fake.file(name);
    return f ? std::string(f->begin(), f->end()) : std::string();
  }
  std::string SlaveProtokoll() const { return lies(inst / "Data" / "SlaveAbgleich4712.txt"); }

  void TearDown() override {
    common::PcZeitFestlegen(std::nullopt);
    MasterUmgebung::TearDown();
  }

  std::string zeitVariable = "-30";
};

TEST_F(SyncSlave, WithoutEverythingOnlyThePlayScriptsGo) {
  AufGeraet(Eintrag(90, "Ueberzaehlig"));
  ArchivListe({Eintrag(91, "Clip 91")});
  ArchivClip(Eintrag(91, "Clip 91"), Code(kMpeg2));
  Tabellen();
  schreibe(archivData / "Extra.dat", "extra script");
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "IndexSlave=2", "PlaySCRDat1=Extra.dat"}), 0);
  // Last sent: the PlaySCRDat1= file over the play script.
  EXPECT_EQ(Datei("@PlaySCR.dat"), "extra script");
  EXPECT_TRUE(device.fake.format(kTyp, 90).has_value());
  EXPECT_FALSE(device.fake.format(kTyp, 91).has_value());
  EXPECT_EQ(device.fake.clockSets(), 0);
  EXPECT_GE(device.fake.reloads().size(), 2u);
  const std::string p = SlaveProtokoll();
  EXPECT_NE(p.find(Cp1252MitErsatz(GetTextSprache(2139))), std::string::npos) << p;
  EXPECT_NE(p.find("Slave-Abgleich Ende (4712) mit Fehler-Nr.:0"), std::string::npos) << p;
  EXPECT_EQ(senke.gewartet.front(), std::chrono::milliseconds(1000));
}

TEST_F(SyncSlave, EverythingCleansRenamesSendsAndCopiesTheSettings) {
  const auto bleibt = Eintrag(100, "Bleibt");
  const auto umbenannt = Eintrag(101, "Richtiger Name");
  const auto fehlt = Eintrag(102, "Fehlt");
  ArchivListe({bleibt, umbenannt, fehlt});
  for (const auto& e : {bleibt, umbenannt, fehlt}) ArchivClip(e, Code(kMpeg2));
  AufGeraet(bleibt);
  AufGeraet(Eintrag(101, "Falscher Name"));
  AufGeraet(Eintrag(103, "Ueberzaehlig"));
  ArchivLogos({4});
  Tabellen();
  schreibe(archivData / "4711.ini", "[Encoder]\r\nBitrate=4000\r\nPlayerLogo=1\r\n[Redundanzgeraete]\r\nLogoUpdated=77\r\n");
  schreibe(archivData / "@EPG_Data.csv", "04711,\"News\",1\r\n4711,\"Wetter\",2\r\n");
  schreibe(archivData / "4711.dat", "load file");
  schreibe(inst / "Data" / "4711" / "4711.ini", "[Transmit]\r\nSenden='Seite1'\r\n");
  const std::size_t sendungenVorher = device.fake.requests('C');
  const std::string masterListeVorher = lies(archivData / "GeraetespeicherArchiv.txt");
  // The PC's clock stands at 10:00:30; ZeitVariable=-30 sets the slave to 10:00:00.
  using namespace std::chrono;
  common::PcZeitFestlegen(common::DatumZeit{local_days{2026y / February / 1}} + hours(10) + seconds(30));

  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0);
  EXPECT_FALSE(device.fake.format(kTyp, 103).has_value());  // surplus deleted
  ASSERT_TRUE(device.fake.format(kTyp, 101).has_value());
  EXPECT_EQ(device.fake.format(kTyp, 101)->name, "Richtiger Name");  // renamed, not sent
  ASSERT_TRUE(device.fake.format(kTyp, 102).has_value());
  EXPECT_EQ(device.fake.format(kTyp, 102)->sub, Code(kMpeg2));
  EXPECT_EQ(device.fake.requests('C') - sendungenVorher, 1u);  // only the missing clip
  EXPECT_TRUE(device.fake.file("04.ELG").has_value());
  EXPECT_NE(Datei("Files.txt").find("Logo 4"), std::string::npos);
  EXPECT_EQ(device.fake.clockSets(), 1);
  // The play scripts written from the master's plan went to the slave around the passes.
  EXPECT_TRUE(MemoHat(GetTextSprache(2435)));
  EXPECT_FALSE(MemoHat(GetTextSprache(2436)));
  EXPECT_TRUE(device.fake.file("@PlaySCR.dat").has_value());
  const std::string uhr = device.fake.clockText();  // running on since it was set
  EXPECT_EQ(uhr.substr(0, 18), "01.02.2026 10:00:0") << uhr;
  EXPECT_EQ(Datei("@EPG_Data.csv"), "4712,\"News\",1\r\n4712,\"Wetter\",2\r\n");
  EXPECT_EQ(Datei("zload.ovl"), "load file");
  EXPECT_EQ(device.fake.dataUpdates(), 1);  // and loaded
  const platform::IniFile slaveIni(tmp / "lauf1" / "4712.ini");
  EXPECT_EQ(slaveIni.readString("Encoder", "Bitrate"), "4000");
  // The slave's session is read-only: the INI with the encoder lines was uploaded by the step itself.
  EXPECT_NE(Datei("4712.ini").find("Bitrate=4000"), std::string::npos) << Datei("4712.ini");
  const std::string tafeln = lies(inst / "Data" / "4712" / "4712.ini");
  EXPECT_NE(tafeln.find("Seite1"), std::string::npos) << tafeln;
  const std::string p = SlaveProtokoll();
  EXPECT_NE(p.find(Cp1252MitErsatz(GetTextSprache(2139))), std::string::npos) << p;
  EXPECT_NE(p.find("Slave-Abgleich Ende (4712) mit Fehler-Nr.:0"), std::string::npos) << p;
  EXPECT_TRUE(fs::exists(tmp / "lauf1" / common::PcUser() / "4712" / "Geraetespeicher Master.txt"));
  EXPECT_TRUE(fs::exists(tmp / "lauf1" / common::PcUser() / "4712" / "Geraetespeicher Slave.txt"));
  // The master's editorial data went to the slave; the master's archive was only read.
  EXPECT_TRUE(MemoHat(GetTextSprache(2136) + "4712"));
  EXPECT_TRUE(device.fake.file("Daten.xml").has_value());
  EXPECT_EQ(lies(archivData / "GeraetespeicherArchiv.txt"), masterListeVorher);
}

TEST_F(SyncSlave, ARefusedSendIsNotRetriedOtherFailuresAreTriedThreeTimes) {
  Tabellen();
  struct Fall {
    const char* wozu;
    std::uint16_t code;  // the device's answer to the upload
    int mal;             // how many uploads get it
    std::size_t uploads;
    std::int32_t exitCode;
    std::size_t fehlzeilen;
  };
  const std::vector<Fall> faelle = {
      {"refused", 5, 3, 1, 1, 1},
      {"in use every time", 15, 3, 3, 1, 3},
      {"in use once", 15, 1, 2, 0, 1},
  };
  std::int32_t nr = 140;
  for (const Fall& f : faelle) {
    ++nr;
    const auto clip = Eintrag(nr, "Clip " + std::to_string(nr));
    ArchivListe({clip});
    ArchivClip(clip, Code(kMpeg2));
    const std::size_t uploadsVorher = device.fake.requests('C');
    const std::size_t memoVorher = senke.memo.size();
    device.fake.failNext('C', f.code, f.mal);
    EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), f.exitCode) << f.wozu;
    EXPECT_EQ(device.fake.requests('C') - uploadsVorher, f.uploads) << f.wozu;
    const std::string fehler = "Clip " + std::to_string(nr) + "\" " + GetTextSprache(2095);
    std::vector<std::string> zeilen;
    for (std::size_t i = memoVorher; i < senke.memo.size(); ++i) {
      if (senke.memo[i].find(fehler) != std::string::npos) zeilen.push_back(senke.memo[i]);
    }
    ASSERT_EQ(zeilen.size(), f.fehlzeilen) << f.wozu;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
      EXPECT_NE(zeilen[i].find(" (" + std::to_string(i + 1) + GetTextSprache(2441)), std::string::npos) << zeilen[i];
    }
    EXPECT_EQ(device.fake.format(kTyp, static_cast<std::uint32_t>(nr)).has_value(), f.exitCode == 0) << f.wozu;
  }
}

TEST_F(SyncSlave, AClipSentInThisRunIsNeitherReplacedNorDeletedLater) {
  // The master's list says the clip plays a second longer than the file does:
  // after the plan pass sent it, the clean-up sees another length on the slave.
  auto imPlan = Eintrag(150, "Im Plan");
  imPlan.Frames = test::ClipFrames() + 25;
  ArchivListe({imPlan});
  ArchivClip(imPlan, Code(kMpeg2));
  Tabellen({}, {150});
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0);
  EXPECT_EQ(device.fake.requests('C'), 1u);
  EXPECT_EQ(device.fake.requests('s'), 0u);
  EXPECT_TRUE(MemoHat("150 \"Im Plan\" " + GetTextSprache(2431) + " (1"));
  EXPECT_FALSE(MemoHat("150 \"Im Plan\" " + GetTextSprache(2094)));
  EXPECT_FALSE(MemoHat("150 \"Im Plan\" " + GetTextSprache(2096)));
  EXPECT_TRUE(device.fake.format(kTyp, 150).has_value());
}

TEST_F(SyncSlave, ASlaveHeldByAnotherPcNeedsVerbindungErzwingen) {
  ArchivListe({});
  Tabellen();
  const std::string sperre = "[SendeplanAktuell]\r\nPC-Name=AndererPC\r\nName=jemand\r\nUhrzeit=20260101 120000\r\n";
  device.fake.putFile("4712.ini", fakecoder::Bytes(sperre.begin(), sperre.end()));
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "IndexSlave=2"}), texts::kFehlerBeimSenden);
  EXPECT_TRUE(MemoHat(GetTextSprache(2078) + "4712"));
  EXPECT_FALSE(device.fake.file("@PlaySCR.dat").has_value());

  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "IndexSlave=2", "VerbindungErzwingen=1"}), 0);
  EXPECT_EQ(Datei("@PlaySCR.dat"), "play script of player 1");
}

// The slave held at its link: by another PC, or by this PC's own session
// that a killed run left behind (the device names this PC as its holder).
// Without the switch the run cannot connect; VerbindungErzwingen=1 takes the
// device over at once, and the run goes through.
class SyncSlaveGehalten : public SyncSlave, public ::testing::WithParamInterface<fakecoder::Holder> {
 public:
  SyncSlaveGehalten()
      : SyncSlave([](fakecoder::FakeConfig& c) {
          EinPlayer(c);
          c.heldBy = GetParam();
        }) {}
};

TEST_P(SyncSlaveGehalten, VerbindungErzwingenTakesTheHeldSlaveOver) {
  ArchivListe({});
  Tabellen();
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "IndexSlave=2"}), texts::kFehlerBeimSenden);
  EXPECT_TRUE(MemoHat(GetTextSprache(2078) + "4712"));
  EXPECT_TRUE(device.fake.heldByOther());
  EXPECT_FALSE(device.fake.file("@PlaySCR.dat").has_value());

  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "IndexSlave=2", "VerbindungErzwingen=1"}), 0);
  EXPECT_FALSE(device.fake.heldByOther());
  EXPECT_EQ(device.fake.takeOverWord(), static_cast<std::uint16_t>(-4712));
  EXPECT_EQ(Datei("@PlaySCR.dat"), "play script of player 1");
}

INSTANTIATE_TEST_SUITE_P(Halter, SyncSlaveGehalten,
                         ::testing::Values(fakecoder::Holder{"AndererPC", "10.1.2.3"},
                                           fakecoder::Holder{platform::hostName(), "127.0.0.1"}));

TEST_F(SyncSlave, FailedLogoUploadsCountAndAnUnreachableSlaveIs3008) {
  ArchivListe({});
  Tabellen();
  common::PDatenArray logos = {Eintrag(common::ErsteLogoNr + 5, "Logo 5", 0), Eintrag(common::ErsteLogoNr + 6, "Logo 6", 0)};
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(archivData / "FilesArchiv.txt", logos)));
  // Neither logo file is in the archive: two failed steps.
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 2);
  EXPECT_TRUE(MemoHat(GetTextSprache(2266)));

  device.fake.stop();
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), texts::kFehlerBeimSenden);
  EXPECT_TRUE(MemoHat(GetTextSprache(2078) + "4712"));
}

TEST_F(SyncSlave, ALostLinkGives1020) {
  ArchivListe({});
  Tabellen();
  // Lost right after the slave reported as connected.
  senke.beiMemo = [](const std::string& zeile) {
    if (zeile.find(GetTextSprache(2081)) != std::string::npos) exchange::SM_Disconnect();
  };
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), texts::kFehlerVerbindungUnterbrochen);
  EXPECT_TRUE(MemoHat(GetTextSprache(2126)));
}

TEST_F(SyncSlave, OnlyAChangedDurationGives3009AndItsLineWithoutProtocol) {
  auto lang = Eintrag(120, "Lang");
  lang.Frames = test::ClipFrames() + 25;  // the clip sent plays a second less
  ArchivListe({lang});
  ArchivClip(lang, Code(kMpeg2));
  Tabellen();
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2", "Protokoll=0"}), 3009);
  EXPECT_TRUE(device.fake.format(kTyp, 120).has_value());
  const std::string p = lies(tmp / "lauf1" / "SlaveAbgleich4712.txt");
  EXPECT_NE(p.find("120 Lang: Spieldauer anders"), std::string::npos) << p;
  EXPECT_EQ(p.find("Abgleich beendet"), std::string::npos);  // no other line without Protokoll=1
}

TEST_F(SyncSlave, MissingEditorialDataGive1025OnlyWhileNothingElseFailed) {
  ArchivListe({});
  // No tables in the archive: the run goes on without them.
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), texts::kFehlerRedaktionsdatenLaden);
  EXPECT_TRUE(MemoHat(GetTextSprache(2042)));
  EXPECT_TRUE(MemoHat(GetTextSprache(2139)));
  // A failed step as well (teletext is mixed, but the archive lacks the load file): its count stands.
  schreibe(inst / "Data" / "4711" / "4711.ini", "[Transmit]\r\nSenden='Seite1'\r\n");
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 1);
  EXPECT_TRUE(MemoHat("4711" + GetTextSprache(2123)));
}

TEST_F(SyncSlave, ThePlanNeedsGoFirstWithTheirDetail) {
  const auto imPlan = Eintrag(130, "Clip 130");
  const auto frei = Eintrag(131, "Clip 131");
  const auto fehlt = Eintrag(132, "Clip 132");  // in the plan, but no archive file
  ArchivListe({frei, imPlan, fehlt});
  ArchivClip(imPlan, Code(kMpeg2));
  ArchivClip(frei, Code(kMpeg2));
  Tabellen({}, {132, 130});
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 2);  // 132 in both passes
  const auto zeile = [&](const std::string& anfang) {
    return std::find_if(senke.memo.begin(), senke.memo.end(),
                        [&](const std::string& z) { return z.rfind(anfang, 0) == 0; }) -
           senke.memo.begin();
  };
  const auto gesendetImPlan = zeile("130 \"Clip 130\" " + GetTextSprache(2431) + " (1");
  const auto gesendetDanach = zeile("131 \"Clip 131\" " + GetTextSprache(2096) + " (1");
  ASSERT_LT(gesendetImPlan, static_cast<std::ptrdiff_t>(senke.memo.size()));
  ASSERT_LT(gesendetDanach, static_cast<std::ptrdiff_t>(senke.memo.size()));
  EXPECT_LT(gesendetImPlan, gesendetDanach);
  EXPECT_NE(senke.memo[static_cast<std::size_t>(gesendetImPlan)].find(" vorhanden: 0 Format Master: "), std::string::npos);
  // The missing file is not tried three times: it cannot come back.
  const std::string versuch = "132 \"Clip 132\" " + GetTextSprache(2429);
  EXPECT_EQ(std::count_if(senke.memo.begin(), senke.memo.end(),
                          [&](const std::string& z) { return z.rfind(versuch, 0) == 0; }),
            1);
  EXPECT_TRUE(device.fake.format(kTyp, 130).has_value());
  EXPECT_TRUE(device.fake.format(kTyp, 131).has_value());
  EXPECT_EQ(device.fake.requests('C'), 2u);  // each once: the plan pass's clip is on the sent list
}

TEST_F(SyncSlave, AShortStatusAnswerDeletesNothing) {
  const auto einzig = Eintrag(110, "Einzig");
  ArchivListe({einzig});
  ArchivClip(einzig, Code(kMpeg2));
  AufGeraet(einzig);
  Tabellen();
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0);
  EXPECT_EQ(device.fake.requests('s'), 0u);
  EXPECT_EQ(device.fake.requests('C'), 0u);
}

// A slave that breaks off its memory list: the clip passes do not run on the
// part that came (nothing sent again, nothing deleted), and the failed fetch
// counts. A list that comes whole on a later try is taken.
TEST_F(SyncSlave, AListTheSlaveBreaksOffIsNeverTakenAsItsMemory) {
  common::PDatenArray liste;
  for (std::int32_t n = 170; n < 174; ++n) {
    liste.push_back(Eintrag(n, "Clip " + std::to_string(n)));
    ArchivClip(liste.back(), Code(kMpeg2));
    AufGeraet(liste.back());
  }
  ArchivListe(liste);
  Tabellen();
  AufGeraet(Eintrag(175, "Ueberzaehlig"));

  device.fake.cutIndexLists(2, 100);  // every try of every fetch
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 1);
  device.fake.cutIndexLists(0, 0);
  EXPECT_TRUE(MemoHat(GetTextSprache(641) + " Error: 1046 (GetIdx0)"));
  EXPECT_EQ(device.fake.requests('C'), 0u);
  EXPECT_EQ(device.fake.requests('s'), 0u);
  EXPECT_TRUE(device.fake.format(kTyp, 175).has_value());
  EXPECT_TRUE(MemoHat(GetTextSprache(2139)));  // the run went on to its end

  senke.memo.clear();
  device.fake.cutIndexLists(2, 1);  // only the first try
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0);
  EXPECT_FALSE(MemoHat(GetTextSprache(641)));
  EXPECT_EQ(device.fake.requests('C'), 0u);
  EXPECT_FALSE(device.fake.format(kTyp, 175).has_value());  // the surplus clip, judged on the whole list
}

// The operator's abort in the middle of a clip transfer: no further clip,
// no EPG, no load file, no tables; the run ends with the abort's code.
TEST_F(SyncSlave, AnAbortMidTransferSkipsTheRemainingTransfers) {
  const auto erster = Eintrag(160, "Erster");
  const auto zweiter = Eintrag(161, "Zweiter");
  ArchivListe({erster, zweiter});
  ArchivClip(erster, Code(kMpeg2));
  ArchivClip(zweiter, Code(kMpeg2));
  Tabellen();
  schreibe(archivData / "@EPG_Data.csv", "04711,\"News\",1\r\n");
  schreibe(archivData / "4711.dat", "load file");
  schreibe(inst / "Data" / "4711" / "4711.ini", "[Transmit]\r\nSenden='Seite1'\r\n");
  bool abgebrochen = false;
  senke.anzeige.beimPumpen = [&] {
    if (!abgebrochen && device.fake.count('C') > 0) {
      abgebrochen = true;
      lauf->btnAbgleichAbbrechenClick();
    }
  };
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), texts::kFehlerBenutzerAbbruch);
  senke.anzeige.beimPumpen = {};
  ASSERT_TRUE(abgebrochen);
  EXPECT_EQ(device.fake.requests('C'), 1u);
  EXPECT_FALSE(device.fake.format(kTyp, 161).has_value());
  EXPECT_TRUE(MemoHat(GetTextSprache(2444)));
  for (const char* name : {"@EPG_Data.csv", "zload.ovl", "Daten.xml", "4712.ini"}) {
    EXPECT_FALSE(device.fake.file(name).has_value()) << name;
  }
  EXPECT_EQ(device.fake.dataUpdates(), 0);
  for (const int text : {2113, 2116, 2117, 2119, 2122, 2123, 2136, 2276}) EXPECT_FALSE(MemoHat(GetTextSprache(text))) << text;
  EXPECT_TRUE(MemoHat(GetTextSprache(2101)));
}

// A slave slow to list its memory (every answer of the list comes late, yet
// within the link's wait) is listed whole: nothing it holds is sent again.
class SyncSlaveLangsam : public SyncSlave {
 public:
  SyncSlaveLangsam()
      : SyncSlave([](fakecoder::FakeConfig& c) {
          EinPlayer(c);
          c.indexAnswerDelay = std::chrono::milliseconds(60);
        }) {}
};

TEST_F(SyncSlaveLangsam, ASlowListIsWaitedForAndTakenWhole) {
  common::PDatenArray liste;
  for (std::int32_t n = 180; n < 188; ++n) {
    liste.push_back(Eintrag(n, "Clip " + std::to_string(n)));
    ArchivClip(liste.back(), Code(kMpeg2));
    AufGeraet(liste.back());
  }
  ArchivListe(liste);
  Tabellen();
  AufGeraet(Eintrag(189, "Ueberzaehlig"));
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0);
  EXPECT_FALSE(MemoHat(GetTextSprache(641)));
  EXPECT_EQ(device.fake.requests('C'), 0u);
  for (const auto& e : liste) EXPECT_TRUE(device.fake.format(kTyp, static_cast<std::uint32_t>(e.BildNr)).has_value());
  EXPECT_FALSE(device.fake.format(kTyp, 189).has_value());
  const std::string slaveListe = lies(tmp / "lauf1" / common::PcUser() / "4712" / "Geraetespeicher Slave.txt");
  EXPECT_NE(slaveListe.find("Clip 187"), std::string::npos) << slaveListe;
}

// The slave reports its only clip at byte 88 of its "NOP" answer.
class SyncSlaveNop : public SyncSlave {
 public:
  SyncSlaveNop()
      : SyncSlave([](fakecoder::FakeConfig& c) {
          fakecoder::Bytes block(240, 0);
          block[88] = 110;
          c.playStatus = {block};
          c.nopAnswersStatus = true;
        }) {}
};

TEST_F(SyncSlaveNop, TheOnlyClipReportedAtByte88IsDeletedAndSentAgain) {
  const auto einzig = Eintrag(110, "Einzig");
  ArchivListe({einzig});
  ArchivClip(einzig, Code(kMpeg2));
  AufGeraet(einzig);
  Tabellen();
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0);
  EXPECT_EQ(device.fake.requests('s'), 1u);
  EXPECT_EQ(device.fake.requests('C'), 1u);
  EXPECT_TRUE(device.fake.format(kTyp, 110).has_value());
}

// A stop request (a termination signal, "Abbrechen", closing the window)
// that comes at a step of a full slave run: the run asks for it before every
// transfer and pass, and between the data blocks of a transfer, so no request
// that changes the slave goes out after it and a broken-off clip is not kept;
// the run says it was stopped (once), leaves no marker and ends with 1026.
// The request is noted as a signal is, before any wait of the link takes it
// in: the run must see it by itself.
struct StopFall {
  const char* wozu;
  int zeile;              // the run line of the step after which the request comes
  const char* vor = "";   // what that line holds before the text
  bool beiListe = false;  // the request comes later, while the next memory list comes
  bool beimVerbinden = false;  // the request comes later, once the slave got the link's first datagram
  bool beiDaten = false;  // the request comes later, once the slave got the first data block of the clip
  bool beiVerbindung = false;  // the request comes later, once the link stands and before the connect is done
};

void PrintTo(const StopFall& f, std::ostream* os) { *os << f.wozu; }

// Who stops: the window's "Abbrechen" or a termination request.
enum class Stopper { Knopf, Signal };

// The slave takes clips over its bulk TCP link, whose answers come without a
// wait: a stop during a transfer is seen between its blocks, not in a wait.
class SyncSlaveStop : public SyncSlave, public ::testing::WithParamInterface<std::tuple<StopFall, Stopper>> {
 public:
  SyncSlaveStop()
      : SyncSlave([](fakecoder::FakeConfig& c) {
          EinPlayer(c);
          c.identFlags |= devicelink::IdentFlagBits::BulkTcp;
        }) {}
};

TEST_P(SyncSlaveStop, NothingChangesTheSlaveAfterTheStopAndTheRunEndsWith1026) {
  const StopFall& f = std::get<0>(GetParam());
  const bool knopf = std::get<1>(GetParam()) == Stopper::Knopf;
  const auto imPlan = Eintrag(160, "Im Plan");
  const auto fehlt = Eintrag(161, "Fehlt");
  ArchivListe({imPlan, fehlt});
  ArchivClip(imPlan, Code(kMpeg2));
  ArchivClip(fehlt, Code(kMpeg2));
  AufGeraet(Eintrag(103, "Ueberzaehlig"));
  ArchivLogos({4});
  Tabellen({}, {160});
  schreibe(archivData / "4711.ini", "[Encoder]\r\nBitrate=4000\r\n");
  schreibe(archivData / "@EPG_Data.csv", "04711,\"News\",1\r\n");
  schreibe(archivData / "4711.dat", "load file");
  schreibe(inst / "Data" / "4711" / "4711.ini", "[Transmit]\r\nSenden='Seite1'\r\n");

  const std::string marke = f.vor + GetTextSprache(f.zeile);
  bool gestoppt = false;
  std::size_t zugriffeBeimStopp = 0;
  std::size_t zeilenBeimStopp = 0;
  bool knopfAktiv = false;
  std::optional<std::size_t> listen;  // lists asked for when the line came
  std::optional<std::size_t> datagramme;  // what the slave had received when the line came
  std::optional<std::size_t> bloecke;  // data blocks the slave had received when the line came
  bool verbindung = false;  // the line came: the request comes once the link stands
  const auto datenBloecke = [&] {
    return device.fake.requests('F') + device.fake.requests('I') + static_cast<std::size_t>(device.fake.tcpBlocks());
  };
  const auto stoppen = [&] {
    gestoppt = true;
    zugriffeBeimStopp = Schreibzugriffe();
    zeilenBeimStopp = senke.memo.size();
    knopfAktiv = !senke.abgleichAbbrechen.empty() && senke.abgleichAbbrechen.back();
    if (knopf) lauf->btnAbgleichAbbrechenClick();
  };
  senke.beiMemo = [&](const std::string& zeile) {
    if (gestoppt || listen || datagramme || bloecke || zeile.find(marke) == std::string::npos) return;
    if (f.beiListe) {
      listen = device.fake.requests('*');
    } else if (f.beimVerbinden) {
      datagramme = device.fake.journal().size();
    } else if (f.beiDaten) {
      bloecke = datenBloecke();
    } else if (f.beiVerbindung) {
      verbindung = true;
    } else {
      stoppen();
    }
  };
  senke.anzeige.beimPumpen = [&] {
    if (!gestoppt && listen && device.fake.requests('*') > *listen) stoppen();
    if (!gestoppt && datagramme && device.fake.journal().size() > *datagramme) stoppen();
    if (!gestoppt && bloecke && datenBloecke() > *bloecke) stoppen();
    if (!gestoppt && verbindung && exchange::SM_Connected()) stoppen();
    // During a transfer or the connect the window's pump hands a noted
    // termination request to the link, as it does in the program.
    if (gestoppt && (bloecke || datagramme || verbindung) && !knopf) lauf->AbbruchErneuern();
  };
  // As ProgrammEnde notes a signal: the flag only, no pump has run yet.
  const auto anfrage = [&] { return !knopf && gestoppt; };
  std::vector<std::string> args = {"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "Protokoll=1",
                                   "Schliessen=1", "IndexMaster=1", "ProtokollPfad=" + (tmp / "lauf").string(),
                                   "Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"};
  AbgleichPhasen phasen;
  master = std::make_unique<MasterAbgleich>(dienste);
  master->Verdrahten(phasen);
  slaveAbgleich = std::make_unique<SlaveAbgleich>(dienste);
  slaveAbgleich->Verdrahten(phasen);
  lauf = std::make_unique<AbgleichenLauf>(SyncParameter("KavroSync", args), inst / "App", senke, phasen);
  lauf->EndeAngefragtSetzen(anfrage);
  ASSERT_EQ(lauf->FormShow(), AbgleichenLauf::Start::Abgleich);
  lauf->Timer1();
  senke.beiMemo = {};
  senke.anzeige.beimPumpen = {};

  ASSERT_TRUE(gestoppt) << f.wozu << ": the run never wrote its line";
  // The button can be pressed from the phase's start on.
  EXPECT_TRUE(knopfAktiv) << f.wozu;
  EXPECT_EQ(lauf->ExitCode(), texts::kFehlerBenutzerAbbruch) << f.wozu << ::testing::PrintToString(senke.memo);
  // A list or transfer the stop broke off is reported as the stop.
  EXPECT_FALSE(MemoHat(GetTextSprache(641))) << f.wozu;
  EXPECT_FALSE(MemoHat(GetTextSprache(2126))) << f.wozu;
  EXPECT_FALSE(MemoHat(GetTextSprache(2078) + "4712")) << f.wozu << ::testing::PrintToString(senke.memo);
  EXPECT_EQ(Schreibzugriffe(), zugriffeBeimStopp) << f.wozu;
  const std::string stopp = texts::GetError(texts::kFehlerBenutzerAbbruch);
  const auto stopZeilen = std::count_if(senke.memo.begin(), senke.memo.end(),
                                        [&](const std::string& z) { return z.find(stopp) != std::string::npos; });
  EXPECT_EQ(stopZeilen, 1) << f.wozu << ::testing::PrintToString(senke.memo);
  // Nothing the run did after the stop is said after it (no "connected").
  const auto stopZeile = std::find_if(senke.memo.begin(), senke.memo.end(),
                                      [&](const std::string& z) { return z.find(stopp) != std::string::npos; });
  for (auto it = stopZeile; it != senke.memo.end(); ++it) {
    EXPECT_EQ(it->find(GetTextSprache(2081)), std::string::npos) << f.wozu << ": " << *it;
  }
  // It is said after the step it followed, and the run's end is said.
  for (std::size_t i = 0; i < zeilenBeimStopp && i < senke.memo.size(); ++i) {
    EXPECT_EQ(senke.memo[i].find(stopp), std::string::npos) << f.wozu << ": " << senke.memo[i];
  }
  EXPECT_TRUE(MemoHat(GetTextSprache(2139))) << f.wozu;
  // A clip whose transfer the stop broke off is not left on the slave, whole or in part.
  if (f.beiDaten) {
    EXPECT_FALSE(device.fake.format(kTyp, 160).has_value()) << f.wozu;
  }
  EXPECT_FALSE(fs::exists(lauf->SlaveSperreApp())) << f.wozu;
  EXPECT_FALSE(fs::exists(lauf->SlaveSperreLauf())) << f.wozu;
  const std::string p = lies(tmp / "lauf" / "SlaveAbgleich4712.txt");
  EXPECT_NE(p.find(Cp1252MitErsatz(stopp)), std::string::npos) << f.wozu << "\n" << p;
}

INSTANTIATE_TEST_SUITE_P(
    Schritte, SyncSlaveStop,
    ::testing::Combine(::testing::Values(StopFall{"at the phase's start, before the slave is reached", 2173},
                      StopFall{"while the slave is being connected", 2173, "", false, true},
                      StopFall{"the link to the slave stands, its connect not done", 2173, "", false, false, false, true},
                      StopFall{"connected, before the clock", 2081},
                      StopFall{"after the clock", 2082},
                      StopFall{"while the slave's list comes", 2082, "", true},
                      StopFall{"the plan's scripts sent, before its clip", 2426},
                      StopFall{"during the plan's clip transfer", 2426, "", false, false, true},
                      StopFall{"after the plan's clip", 2431},
                      StopFall{"after the clean-up deleted a surplus clip", 2091, "103 \"Ueberzaehlig\" "},
                      StopFall{"while the missing-files pass fetches the list", 2091, "103 \"Ueberzaehlig\" ", true},
                      StopFall{"after a logo", 2097},
                      StopFall{"after the slave's INI", 2107, "4712.ini "},
                      StopFall{"after the EPG", 2113},
                      StopFall{"after the load file", 2119},
                      StopFall{"after the editorial data", 2136}),
                       ::testing::Values(Stopper::Knopf, Stopper::Signal)),
    [](const auto& info) {
      return "Zeile" + std::to_string(std::get<0>(info.param).zeile) + (std::get<0>(info.param).beiListe ? "Liste" : "") +
             (std::get<0>(info.param).beimVerbinden ? "Verbinden" : "") +
             (std::get<0>(info.param).beiDaten ? "Daten" : "") +
             (std::get<0>(info.param).beiVerbindung ? "Verbindung" : "") +
             (std::get<1>(info.param) == Stopper::Knopf ? "Knopf" : "Signal");
    });

// A slave that holds a file under the master's name, frames and number but
// with other bytes (cut short, or another version of another size) gets it
// sent again; the run after that has nothing to send.
TEST_F(SyncSlave, ACopyOfAnotherSizeIsSentAgain) {
  auto clip = Eintrag(170, "Geschnitten");
  ArchivClip(clip, Code(kMpeg2));
  ArchivListe({clip});
  Tabellen();
  // The whole copy as the slave keeps it: sent once.
  ASSERT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0);
  const auto ganz = device.fake.format(kTyp, 170);
  ASSERT_TRUE(ganz.has_value());
  ASSERT_GT(ganz->data.size(), 8000u);
  // The master device's own list in the archive knows the size a device
  // reports for the whole copy; the archive's list gives the archive file's
  // size, in another form, by which no copy on a device is judged.
  common::DatenArray amMaster = clip;
  amMaster.Groesse = static_cast<std::int32_t>((ganz->data.size() + 1023) / 1024);
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(archivData / "Geraetespeicher.txt", {amMaster})));
  clip.Groesse = static_cast<std::int32_t>(fs::file_size(ArchivClipDatei(archiv, 170, false)) / 1024);
  ArchivListe({clip});

  const struct {
    const char* wozu;
    std::size_t bytes;
    bool nochmal;
  } faelle[] = {
      {"cut short", ganz->data.size() / 3, true},
      {"another version, a little smaller", ganz->data.size() * 6 / 10, true},
      {"the whole copy", ganz->data.size(), false},
  };
  for (const auto& f : faelle) {
    fakecoder::FakeFormat kopie = *ganz;
    kopie.data.resize(f.bytes);
    device.fake.putFormat(kopie);
    const std::size_t sendungenVorher = device.fake.requests('C');
    EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0) << f.wozu;
    EXPECT_EQ(device.fake.requests('C') - sendungenVorher, f.nochmal ? 1u : 0u) << f.wozu;
    const auto danach = device.fake.format(kTyp, 170);
    ASSERT_TRUE(danach.has_value()) << f.wozu;
    EXPECT_EQ(danach->data, ganz->data) << f.wozu;
    // Log.txt names the copy sent again for its size, and only that one.
    const std::string log = lies(tmp / ("lauf" + std::to_string(laeufe)) / "Log.txt");
    EXPECT_EQ(log.find("Slave copy of 170 held " + std::to_string((f.bytes + 1023) / 1024) + " KiB") != std::string::npos,
              f.nochmal)
        << f.wozu << "\n" << log;
    EXPECT_EQ(log.find("Slave copy of") != std::string::npos, f.nochmal) << f.wozu << "\n" << log;
  }
}

// A master list whose sizes are not those of the copies on a device (a demo
// archive's list gives the archive files' sizes, in another form than the
// device keeps: here one eighth less) is no measure of the slave's copies:
// the first run sends what the slave lacks, the second sends nothing.
TEST_F(SyncSlave, ArchiveFileSizesSendNothingTwice) {
  common::PDatenArray liste;
  for (std::int32_t n = 190; n < 193; ++n) {
    liste.push_back(Eintrag(n, "Clip " + std::to_string(n)));
    ArchivClip(liste.back(), Code(kMpeg2));
    liste.back().Groesse = static_cast<std::int32_t>(test::ClipBytes() / 1024 * 7 / 8);
  }
  ArchivListe(liste);
  Tabellen();
  ASSERT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0);
  EXPECT_EQ(device.fake.requests('C'), 3u);
  const auto kopie = device.fake.format(kTyp, 190);
  ASSERT_TRUE(kopie.has_value());
  common::DatenArray aufDemGeraet = liste.front();
  aufDemGeraet.Groesse = static_cast<std::int32_t>((kopie->data.size() + 1023) / 1024);
  // The two forms differ beyond the roundings: judged by the archive's sizes, every copy would go again.
  ASSERT_TRUE(GroesseAnders(liste.front(), aufDemGeraet)) << liste.front().Groesse << " / " << aufDemGeraet.Groesse;

  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), 0);
  EXPECT_EQ(device.fake.requests('C'), 3u);
  EXPECT_EQ(lies(tmp / ("lauf" + std::to_string(laeufe)) / "Log.txt").find("Slave copy of"), std::string::npos);
}

// A slave with a small memory gets what fits: the PC does not refuse a copy
// by its own estimate with its reserve; only the device's refusal of what it
// cannot hold counts (one failed step per refused copy, not tried again).
struct SpeicherFall {
  const char* wozu;
  std::size_t kopien;  // whole copies of the test clip the memory holds
  std::size_t da;      // copies that arrive
  std::int32_t code;
};

void PrintTo(const SpeicherFall& f, std::ostream* os) { *os << f.wozu; }

class SyncSlaveKlein : public SyncSlave, public ::testing::WithParamInterface<SpeicherFall> {
 public:
  SyncSlaveKlein()
      : SyncSlave([](fakecoder::FakeConfig& c) {
          EinPlayer(c);
          // Half a copy more, and room for the scripts, lists and tables.
          c.memoryBytes = GetParam().kopien * test::ClipBytes() + test::ClipBytes() / 2 + 64 * 1024;
        }) {}
};

TEST_P(SyncSlaveKlein, WhatFitsIsSentAndTheDeviceRefusesTheRest) {
  const SpeicherFall& f = GetParam();
  ASSERT_GT(test::ClipBytes(), 0u);
  common::PDatenArray liste;
  for (std::int32_t n = 195; n < 198; ++n) {
    liste.push_back(Eintrag(n, "Clip " + std::to_string(n)));
    ArchivClip(liste.back(), Code(kMpeg2));
  }
  ArchivListe(liste);
  Tabellen();
  EXPECT_EQ(Lauf({"Slaveabgleichen=1", "AllesAbgleichen=1", "IndexSlave=2"}), f.code)
      << ::testing::PrintToString(senke.memo);
  std::size_t da = 0;
  for (std::int32_t n = 195; n < 198; ++n) da += device.fake.format(kTyp, static_cast<std::uint32_t>(n)).has_value();
  EXPECT_EQ(da, f.da);
  // The PC's own estimate refused nothing: every copy was offered to the device.
  EXPECT_FALSE(MemoHat(GetTextSprache(1084)));
  EXPECT_GE(device.fake.requests('C'), 3u);
}

INSTANTIATE_TEST_SUITE_P(Speicher, SyncSlaveKlein,
                         ::testing::Values(SpeicherFall{"room for all three", 3, 3, 0},
                                           SpeicherFall{"room for two", 2, 2, 1}),
                         [](const ::testing::TestParamInfo<SpeicherFall>& info) {
                           return "Platz" + std::to_string(info.param.kopien);
                         });

TEST(SlaveTeileTest, OnlyASizeBeyondTheRoundingsDiffers) {
  const auto mit = [](std::int32_t kib) {
    common::DatenArray e = Eintrag(7, "A");
    e.Groesse = kib;
    return e;
  };
  const struct {
    std::int32_t master, slave;
    bool anders;
  } faelle[] = {
      {2200, 1200, true}, {2200, 49, true}, {2200, 2200, false}, {2200, 2199, false}, {2200, 2244, false},
      {2200, 2245, true}, {100, 98, false}, {100, 97, true},     {0, 49, false},      {2200, 0, false},
  };
  for (const auto& f : faelle) {
    EXPECT_EQ(GroesseAnders(mit(f.master), mit(f.slave)), f.anders) << f.master << " / " << f.slave;
  }
  // In the clean-up a copy of another size under the same name is replaced.
  const common::DatenArray master = mit(2200);
  EXPECT_EQ(AufraeumenEntscheiden(mit(1200), &master), AufraeumAktion::Ersetzen);
}

}  // namespace
}  // namespace kavro::kavrosync
