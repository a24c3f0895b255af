// The slave check against two fake devices: every refusal with its code and
// box, the questions about a slave that is itself a master, an empty slave
// that is adopted, the play-script version alignment, and the master's
// session data kept through the check.
#include "RedundanzFixture.h"
#include "common/texts/FehlerCodes.h"
#include "platform/ChildHelper.h"

#include <functional>

namespace kavro::exchange::test {
namespace {

using texts::GetTextSprache;

// Runs the slave check through pruefen() and compares its Pruefung result with the boxes shown,
// the INIs stored on the fake devices and the global Zustand. A table drives the refusals: each
// row damages one condition, the device list is reloaded and the check must stop with that row's
// code. The later tests cover answers, adoption, version alignment and the marker file. The string
// here is the INI of a slave already reconciled from the master's archive, so tests starting from
// it get past the assignment and date checks.
const std::string kZugeordnet = "[KavroDeck]\r\nBetriebsart=2\r\nArchivErstellt=" + kMasterDatum + "\r\n";

// One refusal: vorbereiten changes the prepared good state, and the remaining fields are the
// expected result. leeren tells whether the slave could be used after being emptied.
struct Fall {
  const char* name;
  std::function<void(RedundanzTest&)> vorbereiten;
  int code;
  bool leeren;
  std::vector<int> boxCaptions;  // captions of the boxes shown, by text number
};

// The callbacks touch the device list, the slave's files, its play status or the values it is
// compared with. Rows that start from kZugeordnet isolate a later check, since the assignment
// itself is in order there.
const Fall kFaelle[] = {
    {"VirtualSlave", [](RedundanzTest& t) { (void)t.deck().writeBool("Geraet2", "OfflineArbeiten", true); }, 1018,
     false, {}},
    {"NotConfigured", [](RedundanzTest& t) { (void)t.deck().writeBool("Geraet2", "Slave", false); }, 1022, false, {}},
    {"Unreachable", [](RedundanzTest& t) { t.slave.fake.stop(); }, 1016, false, {}},
    {"NewSlaveWithContent",
     [](RedundanzTest& t) {
       t.slaveIni("[KavroDeck]\r\nBetriebsart=0\r\n");
       t.slaveInhalt({5, 6});
     },
     1021, true, {}},
    {"OneItemAndStandardPictureZero",
     [](RedundanzTest& t) {
       // A single item counts as content unless the play status names it as the standard picture.
       // Item 5 is not named here, hence 1024 instead of adoption.
       t.slaveIni("[KavroDeck]\r\nBetriebsart=0\r\n");
       t.slaveInhalt({5});
     },
     1024, true, {}},
    {"AssignedElsewhere",
     [](RedundanzTest& t) {
       // Betriebsart=1 leads to 1021 like a new slave with content, whereas the same foreign date
       // under Betriebsart=2 leads to 1010.
       t.slaveIni("[KavroDeck]\r\nBetriebsart=1\r\nArchivErstellt=20200101 000000\r\n");
     },
     1021, true, {}},
    {"OtherControllerKind",
     [](RedundanzTest& t) {
       t.slaveIni(kZugeordnet);
       oKavroM().ControlerArt = 15;
     },
     1011, false, {2006}},
    {"MemoryWordZeroIsClass16",
     [](RedundanzTest& t) {
       t.slaveIni(kZugeordnet);
       // The memory word 0 is read as class 16, which is below the 32 demanded on the next line.
       t.slaveStatus(0, 0, 500);
       oKavroM().Speicherklasse = 32;
     },
     1013, false, {2006}},
    {"TeletextOff",
     [](RedundanzTest& t) {
       t.slaveIni(kZugeordnet);
       // The page word 0xFFFF means no teletext at all and has its own code, so it must not be
       // compared as a large page count.
       t.slaveStatus(0, 24, 0xFFFF);
     },
     2001, false, {}},
    {"PageWordZeroReadsPgCnt",
     [](RedundanzTest& t) {
       t.slaveIni(kZugeordnet);
       // A page word of 0 makes the check fall back to PgCnt in the slave's INI. That key is
       // absent here, so the slave offers too few pages.
       t.slaveStatus(0, 24, 0);
     },
     1014, false, {2006}},
    {"ReconciledFromAnotherArchive",
     [](RedundanzTest& t) {
       t.slaveIni("[KavroDeck]\r\nBetriebsart=2\r\nArchivErstellt=20200101 000000\r\n");
       t.slaveInhalt({5, 6});
     },
     1010, true, {}},
    // A slave whose memory list breaks off is not taken for an empty one.
    {"MemoryListBrokenOff",
     [](RedundanzTest& t) {
       t.slaveIni("[KavroDeck]\r\nBetriebsart=0\r\n");
       t.slaveInhalt({5, 6});
       // The content equals that of NewSlaveWithContent, yet the code is 1016 instead of 1021 and
       // leeren stays false: an incomplete list gives no ground for emptying the device.
       t.slave.fake.cutIndexLists(0, 100);
     },
     1016, false, {}},
    {"NeverReconciled",
     [](RedundanzTest& t) {
       // Without ArchivErstellt there is no date to compare, which gives 1009; a date that is
       // present but different gives 1010.
       t.slaveIni("[KavroDeck]\r\nBetriebsart=2\r\n");
       t.slaveInhalt({5, 6});
     },
     1009, true, {}},
};

class SlavePruefenAbweisung : public RedundanzTest, public ::testing::WithParamInterface<Fall> {
 protected:
  // Translates the shown boxes back into text numbers so that a row can list them. Only the
  // captions 2006 and 1704 are looked for.
  std::vector<int> captions() const {
    std::vector<int> c;
    for (const auto& b : boxen) {
      for (int nr : {2006, 1704}) {
        if (b.caption == GetTextSprache(nr)) c.push_back(nr);
      }
    }
    return c;
  }
};

TEST_P(SlavePruefenAbweisung, CodeTextHintAndBoxes) {
  const Fall& f = GetParam();
  f.vorbereiten(*this);
  // Must follow vorbereiten, because some rows edit the device list through deck() and the check
  // works on the loaded list.
  ASSERT_TRUE(common::GeraeteLaden());
  const Pruefung p = pruefen();
  EXPECT_FALSE(p.verwendbar);
  EXPECT_EQ(p.code, f.code);
  EXPECT_EQ(p.leeren, f.leeren);
  // For 1016 the wording is left open and only has to be non-empty; the other codes must carry
  // exactly their table text.
  if (f.code != 1016) {
    EXPECT_EQ(p.fehler, texts::GetError(f.code));
  }
  EXPECT_FALSE(p.fehler.empty());
  EXPECT_EQ(captions(), f.boxCaptions);
  // A refused slave is left disconnected; the master's session data are its own.
  EXPECT_FALSE(SM_Connected());
  // The check switches the session over to the slave, so path and INI must point to the master
  // again after a refusal.
  EXPECT_EQ(common::Zustand().pfad.Duplikat, (tmp / "archiv").string());
  ASSERT_TRUE(common::Zustand().iniGeraeteNr);
  EXPECT_EQ(common::Zustand().iniGeraeteNr->path(), data("4711.ini"));
  // No archive folder may appear beside the master's INI as a side effect.
  EXPECT_FALSE(std::filesystem::exists(data("4711.ini").parent_path() / "archiv"));
}

// The row name becomes part of the test name, so it must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Tabelle, SlavePruefenAbweisung, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

TEST_F(RedundanzTest, AReconcileHoldingTheMarkerRefusesAndAStaleMarkerGoes) {
  const std::filesystem::path marke = SlaveAbgleichMarke(kSlave);
  EXPECT_EQ(marke, tmp / "App" / "Data" / "Slaveabgleich12");
  // This INI would pass, which leaves the marker as the only cause of the refusal below.
  slaveIni(kZugeordnet);
  {
    // The temporary stream closes at the end of the statement, so the file exists and is free
    // before the child locks it.
    std::ofstream(marke.string()) << "";
    // A separate process holds the lock, as a second running program would. It ends with this
    // block.
    platform::test::Child halter({"lock", marke.string()});
    // Waiting for this line ensures the lock is held before the check starts; otherwise the result
    // would depend on timing.
    ASSERT_EQ(halter.readLine(), "locked");
    const Pruefung p = pruefen();
    EXPECT_FALSE(p.verwendbar);
    EXPECT_EQ(p.code, 1008);
    EXPECT_EQ(p.fehler, texts::GetError(1008));
    EXPECT_TRUE(std::filesystem::exists(marke));
    EXPECT_EQ(slave.fake.requests('O') + slave.fake.count('L'), 0u);  // the slave was not even asked
  }
  // The holder is gone: its marker is stale and the check runs.
  const Pruefung p = pruefen();
  EXPECT_TRUE(p.verwendbar) << p.code << " " << p.fehler;
  EXPECT_FALSE(std::filesystem::exists(marke));
}

TEST_F(RedundanzTest, TooFewPagesNamesBothCounts) {
  slaveIni(kZugeordnet + "[EDITOR]\r\nPgCnt=250\r\n");
  // Page word 0 sends the check to PgCnt=250, which is less than the 300 pages required; both
  // numbers must appear in the box.
  slaveStatus(0, 24, 0);
  const Pruefung p = pruefen();
  EXPECT_EQ(p.code, 1014);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, GetTextSprache(1705) + " 250 " + GetTextSprache(1706) + " 300 " + GetTextSprache(1707));
  EXPECT_EQ(boxen[0].flags & texts::kMbIconMaske, texts::kMbIconError);
}

TEST_F(RedundanzTest, ASlaveThatIsAMasterAsksFirst) {
  // Master=1 with a list of its own marks the slave as a master, although its assignment and date
  // are in order.
  const std::string ini = kZugeordnet + "[Redundanzgeraete]\r\nMaster=1\r\nListe=13(1)\r\n";
  // No: refused, its INI untouched.
  slaveIni(ini);
  antworten = {texts::kIdNo};
  Pruefung p = pruefen();
  EXPECT_FALSE(p.verwendbar);
  EXPECT_EQ(p.code, 1012);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].caption, GetTextSprache(1704));
  EXPECT_EQ(boxen[0].text, GetTextSprache(1701) + "\n" + GetTextSprache(1703));
  EXPECT_EQ(boxen[0].flags & texts::kMbTastenMaske, texts::kMbYesNo);
  EXPECT_TRUE(abschnittAufGeraet(slave, "12.ini", "Redundanzgeraete"));

  // Yes: the section goes and the INI is uploaded; the slave serves.
  boxen.clear();
  antworten = {texts::kIdYes};
  // The refusal left the INI as it was, so this second check meets the same question without
  // preparing the slave again.
  p = pruefen();
  EXPECT_TRUE(p.verwendbar) << p.code << " " << p.fehler;
  EXPECT_EQ(p.code, 0);
  EXPECT_FALSE(abschnittAufGeraet(slave, "12.ini", "Redundanzgeraete"));
  // Only the section is dropped; the rest of the uploaded INI must survive.
  EXPECT_EQ(aufGeraet(slave, "12.ini", "KavroDeck", "Betriebsart"), "2");
}

TEST_F(RedundanzTest, AnEmptySlaveHoldingItsStandardPictureIsAdopted) {
  slaveIni("[KavroDeck]\r\nBetriebsart=0\r\n");
  slaveInhalt({9});
  // Item 9 is both the only content and the standard picture named by the play status, so the
  // slave counts as empty. Compare item 5 in the table, which is refused with 1024.
  slaveStatus(9, 24, 500);
  const Pruefung p = pruefen();
  EXPECT_TRUE(p.verwendbar) << p.code << " " << p.fehler;
  EXPECT_TRUE(p.verbindung);
  EXPECT_FALSE(p.leeren);
  // Adoption writes the assignment to the slave itself: mode 2 and the master's archive date,
  // which a later check will accept.
  EXPECT_EQ(aufGeraet(slave, "12.ini", "KavroDeck", "Betriebsart"), "2");
  EXPECT_EQ(aufGeraet(slave, "12.ini", "KavroDeck", "ArchivErstellt"), kMasterDatum);
  // A usable slave stays the connected current device.
  EXPECT_TRUE(SM_Connected());
  EXPECT_EQ(common::Zustand().oKavro.KundenNr, kSlave);
  // The master's memory list and INI were not replaced by the slave's.
  EXPECT_EQ(common::Zustand().iniGeraeteNr->path(), data("4711.ini"));
  // The master's INI never had this key; a value here would mean that the adoption was written to
  // the wrong file.
  EXPECT_EQ(platform::IniFile(data("4711.ini")).readString("KavroDeck", "Betriebsart"), "");
}

TEST_F(RedundanzTest, AnArchiveWithoutDateTakesItsFolderDate) {
  // With the INI gone, MasterArchivDatum has to derive a date and store it in a new Archiv.ini.
  std::filesystem::remove(tmp / "archiv" / "Data" / "Archiv.ini");
  const std::string datum = MasterArchivDatum();
  // Eight digits, a space and six digits, as in "20200101 000000".
  ASSERT_EQ(datum.size(), 15u);
  EXPECT_EQ(iniWert(tmp / "archiv" / "Data" / "Archiv.ini", "Archiv", "ArchivErstellt"), datum);
}

TEST_F(RedundanzTest, TheRefusedArchiveDateIsLoggedWithBothDates) {
  slaveIni("[KavroDeck]\r\nBetriebsart=2\r\nArchivErstellt=20200101 000000\r\n");
  slaveInhalt({5, 6});
  EXPECT_EQ(pruefen().code, 1010);
  EXPECT_TRUE(geloggt("DatumArchivMaster=" + kMasterDatum + " <> DatumArchivSlave=20200101 000000"));
}

TEST_F(RedundanzTest, PlayScriptVersionAlignsTheArchiveDate) {
  // The slave's own date is foreign, but MasterArchiv holds the right one. Whether that value may
  // replace the date depends on the version in the play script.
  const std::string ini = "[KavroDeck]\r\nBetriebsart=2\r\nArchivErstellt=20200101 000000\r\n"
                          "[Redundanzgeraete]\r\nMasterArchiv=" + kMasterDatum + "\r\n";
  slaveInhalt({5, 6});
  // 8.0.5 takes "MasterArchiv" over: the dates fit and the slave serves.
  slaveIni(ini);
  slave.fake.putFile("@PlaySCR.act", bytes("#PLAY\r\nVERS = 8:0:5:10\r\n"));
  Pruefung p = pruefen();
  EXPECT_TRUE(p.verwendbar) << p.code << " " << p.fehler;
  EXPECT_EQ(aufGeraet(slave, "12.ini", "KavroDeck", "ArchivErstellt"), kMasterDatum);
  // The play script is fetched into a local file for reading, which must not be left behind.
  EXPECT_FALSE(std::filesystem::exists(data("PlaySCR12.dat")));
  // A usable slave stays connected, so the session is ended before the second case starts.
  TrennenPublic();

  // 8.0.2 (three parts, the last without ":") stops the alignment.
  slaveIni(ini);
  // The INI was restored above because the first case overwrote its date. Without the alignment
  // the foreign date stays and the check ends with 1010.
  slave.fake.putFile("@PlaySCR.act", bytes("#PLAY\r\nVERS = 8:0:2\r\n"));
  p = pruefen();
  EXPECT_EQ(p.code, 1010);
  EXPECT_EQ(aufGeraet(slave, "12.ini", "KavroDeck", "ArchivErstellt"), "20200101 000000");
}

// The copy alone would pass the date check. The slave holds content but no INI, so taking the copy
// for its state would accept a device that was never assigned.
TEST_F(RedundanzTest, ASlaveWithoutItsIniIsNewNotWhatAnOldCopySays) {
  // An earlier session left a copy that says "reconciled from this archive".
  std::ofstream(data("12X.ini").string()) << "[KavroDeck]\r\nBetriebsart=2\r\nArchivErstellt=" << kMasterDatum << "\r\n";
  slaveInhalt({5, 6});
  const Pruefung p = pruefen();
  EXPECT_FALSE(p.verwendbar);
  EXPECT_EQ(p.code, 1021);
}

// Connecting the master learns what its slaves must offer.
TEST_F(RedundanzTest, TheMastersRequirementsComeFromItsPlayStatus) {
  // Exponent 25 gives class 32 and 24 gives class 16, while 0 falls back to 16. Page words 0xFFFF
  // and 0 both end as no required pages.
  const struct {
    std::uint16_t exponent;
    std::uint16_t seiten;
    std::int32_t klasse;
    std::int32_t erwarteteSeiten;
  } faelle[] = {{25, 800, 32, 800}, {0, 0xFFFF, 16, 0}, {24, 0, 16, 0}};
  for (const auto& f : faelle) {
    devicelink::RPlayStatus p;
    p.PlanByte = 1;
    p.ClusterBits = f.exponent;
    p.SeitenAnzahl = f.seiten;
    device.fake.setPlayStatus({devicelink::writePlayStatus(p)});
    common::KavroGeraet& k = common::Zustand().oKavro;
    k.GeraetOeffnen = true;
    ASSERT_TRUE(VerbindenPublic(true, false));
    EXPECT_EQ(k.Speicherklasse, f.klasse) << f.exponent;
    EXPECT_EQ(k.VideotextSeiten, f.erwarteteSeiten) << f.seiten;
    // Disconnecting makes the next round connect anew and read the play status just set.
    TrennenPublic();
  }
}

TEST_F(RedundanzTest, CheckingForRemovalOnlyReachesTheSlave) {
  slaveIni("[KavroDeck]\r\nBetriebsart=0\r\n");
  slaveInhalt({5, 6});  // would be refused with 1021
  // The last argument ends the check once the slave is reached, so content and mode are not judged
  // and the INI is not adopted.
  const Pruefung p = pruefen(kSlave, -1, true);
  EXPECT_TRUE(p.verwendbar);
  EXPECT_TRUE(p.verbindung);
  EXPECT_EQ(p.code, 0);
  EXPECT_EQ(aufGeraet(slave, "12.ini", "KavroDeck", "Betriebsart"), "0");
}

}  // namespace
}  // namespace kavro::exchange::test
