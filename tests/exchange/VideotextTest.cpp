// The device's teletext: the page list of the mixing formula, KavroLink's
// protocol, and the send through the real KavroLink of the build to the fake
// play-out device with the archive, backup and clean-up of dropped page files.
#include <gtest/gtest.h>

#include "VideotextFixture.h"
#include "common/DateiFunktionen.h"
#include "common/texts/Sprache.h"

namespace kavro::exchange::test {
namespace {

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// A recorded file date that differs from the file's own.
constexpr const char* kAltesDatum = "20000101 000000";

TEST_F(VideotextTest, TheFormulaListsItsPageFilesWithDatesAndNoticesAChange) {
  seitenDatei("news", {{100, "Nachrichten"}});
  seitenDatei("wetter", {{200, "Wetter"}});
  ASSERT_TRUE(ZTWDateienErmitteln());
  const auto& liste = common::Zustand().ZTWDateien;
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].Datei, "news");
  EXPECT_EQ(liste[0].Nr, 1);
  EXPECT_EQ(liste[1].Datei, "wetter");
  EXPECT_EQ(liste[1].Nr, 2);
  EXPECT_EQ(liste[0].Datum.size(), 15u);
  EXPECT_FALSE(Videotext().ZTWGeaendert);  // nothing recorded yet

  // The recorded date of the first file is current, the second one's is not;
  // the section is read whatever the case of its name.
  {
    platform::IniFile ini(editorIni());
    ASSERT_TRUE(ini.writeString("ZTWDAtum", "news", liste[0].Datum).ok());
    ASSERT_TRUE(ini.writeString("ZTWDAtum", "wetter", kAltesDatum).ok());
  }
  ASSERT_TRUE(ZTWDateienErmitteln());
  EXPECT_TRUE(Videotext().ZTWGeaendert);
  EXPECT_EQ(Plan().sSendenGrundCaption, Text(1079) + " wetter" + Text(1188));
}

TEST_F(VideotextTest, AMissingOrNonBarePartMakesTheListIncomplete) {
  seitenDatei("news", {{100, "Nachrichten"}});
  fs::create_directories(tmp / "App" / "fremd");
  kavrolink::test::schreibeSeitenDatei(tmp / "App" / "fremd" / "x.ztw", {kavrolink::test::seite(300)});
  for (const std::string formel : {"news+wetter", "news+../fremd/x", "news+..\\fremd\\x", "news+/tmp/x"}) {
    formelSetzen(formel);
    EXPECT_FALSE(ZTWDateienErmitteln()) << formel;
    ASSERT_EQ(common::Zustand().ZTWDateien.size(), 1u) << formel;
    EXPECT_EQ(common::Zustand().ZTWDateien[0].Datei, "news");
  }
}

TEST_F(VideotextTest, AnEmptyFormulaTakesTheOnlyPageFile) {
  formelSetzen("");
  seitenDatei("magazin", {{100, "Start"}});
  ASSERT_TRUE(ZTWDateienErmitteln());
  ASSERT_EQ(common::Zustand().ZTWDateien.size(), 1u);
  EXPECT_EQ(common::Zustand().ZTWDateien[0].Datei, "magazin");
  EXPECT_EQ(iniWert(editorIni(), "Transmit", "Senden"), "magazin");

  // Two files leave the choice to the operator.
  formelSetzen("");
  seitenDatei("zweite", {{200, "Zwei"}});
  EXPECT_FALSE(ZTWDateienErmitteln());
  EXPECT_TRUE(common::Zustand().ZTWDateien.empty());
}

// The page folder is shared by the installation's devices: a lone page file
// named after another device of the list is that device's teletext and does
// not become this device's formula; a lone file of this device's own number,
// or of a number no device of the list has, does.
TEST_F(VideotextTest, AnEmptyFormulaTakesNoLonePageFileOfAnotherDevice) {
  common::RGeraet andere;
  andere.Nr = 4800;
  common::Zustand().oGeraeteAlle.push_back(andere);
  const std::string eigene = std::to_string(common::Zustand().oKavro.KundenNr);
  struct Fall {
    std::string datei;
    bool genommen;
  };
  for (const Fall& f : {Fall{"4800", false}, Fall{"4800_1", false}, Fall{eigene, true}, Fall{eigene + "_1", true},
                        Fall{"48000", true}, Fall{"4800x", true}}) {
    SCOPED_TRACE(f.datei);
    formelSetzen("");
    seitenDatei(f.datei, {{100, "Seite"}});
    EXPECT_EQ(ZTWDateienErmitteln(), f.genommen);
    EXPECT_EQ(common::Zustand().ZTWDateien.size(), f.genommen ? 1u : 0u);
    EXPECT_EQ(iniWert(editorIni(), "Transmit", "Senden"), f.genommen ? f.datei : std::string());
    fs::remove(seitenOrdner() / (f.datei + ".ztw"));
  }
}

// A new device on a fresh installation: no formula and no page file. That is
// no faulty formula, and a forced send goes through without building or
// sending teletext; a formula naming files that are missing still is a fault.
TEST_F(VideotextTest, ADeviceWithoutAnyTeletextIsNoFaultAndSendsNothing) {
  ASSERT_TRUE(verbinden());
  formelSetzen("");
  fs::create_directories(seitenOrdner());
  EXPECT_TRUE(KeinVideotextAngelegt("", seitenOrdner()));
  EXPECT_TRUE(KeinVideotextAngelegt("''", seitenOrdner()));
  EXPECT_TRUE(KeinVideotextAngelegt("", tmp / "kein Ordner"));
  EXPECT_FALSE(KeinVideotextAngelegt("news", seitenOrdner()));

  std::string fehler = "unberuehrt";
  ZTWDateienSenden("", nullptr, true, fehler, true, true);
  EXPECT_EQ(fehler, "");
  EXPECT_FALSE(fs::exists(KavroLinkProtokollDatei()));
  EXPECT_FALSE(device.fake.file("ZLoad.OVL").has_value());

  // An installed suite: the shared page folder holds the page files of the
  // other devices of the list. They are not this device's teletext: it still
  // has none, and a forced send builds and sends nothing.
  for (const std::int32_t nr : {4800, 4801}) {
    common::RGeraet andere;
    andere.Nr = nr;
    common::Zustand().oGeraeteAlle.push_back(andere);
  }
  seitenDatei("4800", {{100, "Demo"}});
  seitenDatei("4801_1", {{100, "Demo"}});
  EXPECT_TRUE(KeinVideotextAngelegt("", seitenOrdner()));
  fehler = "unberuehrt";
  ZTWDateienSenden("", nullptr, true, fehler, true, true);
  EXPECT_EQ(fehler, "");
  EXPECT_FALSE(device.fake.file("ZLoad.OVL").has_value());

  // Once a page file that is no other device's is there, an empty formula is
  // the operator's choice again.
  seitenDatei("magazin", {{100, "Start"}});
  EXPECT_FALSE(KeinVideotextAngelegt("", seitenOrdner()));
  seitenDatei("48000", {{100, "Fremd"}});  // a number no device of the list has
  fs::remove(seitenOrdner() / "magazin.ztw");
  EXPECT_FALSE(KeinVideotextAngelegt("", seitenOrdner()));
  fs::remove(seitenOrdner() / "48000.ztw");
  seitenDatei("magazin", {{100, "Start"}});
  formelSetzen("news");
  fs::remove(seitenOrdner() / "magazin.ztw");
  fehler = "unberuehrt";
  ZTWDateienSenden("", nullptr, true, fehler, true, true);
  EXPECT_EQ(fehler, Text(1944));
}

TEST(KavroLinkProtokoll, VersionAndPageCountDecide) {
  std::vector<texts::BoxAnfrage> boxen;
  texts::BoxPresenterSetzen([&](const texts::BoxAnfrage& a) {
    boxen.push_back(a);
    return texts::BoxAntwort{0, false};
  });
  texts::MeldungenErlaubtSetzen(true);
  const std::string zuViele = "14.12.2026 10:00:00: Mischformel ergab 900 Videotexttafeln es sind aber nur 800 möglich.";
  struct Fall {
    std::string protokoll;
    bool version;
    bool anzahl;
    bool ergebnis;
    int titel;  // caption text of the box, 0 none
  };
  const std::vector<Fall> faelle = {
      {"x: ----- KavroLink Version: 2.24 by Halvern -----\r\n", true, false, false, 1433},
      {"x: ----- KavroLink Version: 2.25 by Halvern -----\r\n", true, false, true, 0},
      {"x: ----- KavroLink Version: 3.01 by Halvern -----\r\n", true, false, true, 0},
      {"x: ----- KavroLink Version: 10.0 by Halvern -----\r\n", true, false, true, 0},
      // Only the items asked for are checked.
      {"x: ----- KavroLink Version: 2.24 by Halvern -----\r\n", false, true, true, 0},
      {"x: ----- KavroLink Version: 3.01 by Halvern -----\r\n" + zuViele + "\r\n", false, true, false, 1434},
      {"x: ----- KavroLink Version: 3.01 by Halvern -----\r\n" + zuViele + "\r\n", true, false, true, 0},
      // A failed version stops before the page count.
      {"x: ----- KavroLink Version: 2.10 by Halvern -----\r\n" + zuViele + "\r\n", true, true, false, 1433},
  };
  for (const Fall& f : faelle) {
    boxen.clear();
    EXPECT_EQ(KavroLinkVersionPruefen(f.protokoll, f.version, f.anzahl), f.ergebnis) << f.protokoll;
    if (f.titel == 0) {
      EXPECT_TRUE(boxen.empty()) << f.protokoll;
      continue;
    }
    ASSERT_EQ(boxen.size(), 1u) << f.protokoll;
    EXPECT_EQ(boxen[0].caption, Text(f.titel));
    EXPECT_EQ(boxen[0].flags & texts::kMbIconMaske, texts::kMbIconError);
    if (f.titel == 1433) {
      EXPECT_NE(boxen[0].text.find(Text(1684) + " 17.11.2010 " + Text(1685)), std::string::npos);
    } else {
      EXPECT_EQ(boxen[0].text, Text(1089) + "\r\n" + Text(1433));
    }
  }
  texts::BoxPresenterSetzen({});
  texts::MeldungenErlaubtSetzen(false);

  EXPECT_TRUE(KavroLinkQuelleFehlt("t: Datei KAVROPAGE/b.ZTW nicht gefunden! Überprüfen Sie Ihre Mischformel!\r\n"));
  EXPECT_FALSE(KavroLinkQuelleFehlt("t: ----- KavroLink Version: 3.01 by Halvern -----\r\nt: Create: 1.ZTW\r\n"));
}

class VideotextSenden : public VideotextTest {
 protected:
  explicit VideotextSenden(FakeConfig cfg = geraet209()) : VideotextTest(std::move(cfg)) {}
  void SetUp() override {
    VideotextTest::SetUp();
    seitenDatei("news", {{100, "Nachrichten"}, {101, "Inland"}});
    seitenDatei("wetter", {{200, "Wetter"}});
    fs::create_directories(tmp / "backup");
  }
  void senden(bool erzwingen = true) {
    fehler = "unberuehrt";
    ZTWDateienSenden((tmp / "backup").string(), nullptr, erzwingen, fehler, true, false);
  }
  std::string fehler;
};

TEST_F(VideotextSenden, TheLoadFileReachesTheDeviceWhichReloadsAndCopiesAreKept) {
  ASSERT_TRUE(verbinden());
  ASSERT_TRUE(ZTWDateienErmitteln());
  Videotext().ZTWGeaendert = true;
  senden(false);
  EXPECT_EQ(fehler, "");
  const auto geladen = device.fake.file("ZLoad.OVL");
  ASSERT_TRUE(geladen.has_value());
  const std::string archiv = common::DateiLesen(archivDaten() / "4711.dat");
  ASSERT_FALSE(archiv.empty());
  EXPECT_EQ(std::string(geladen->begin(), geladen->end()), archiv);
  EXPECT_EQ(device.fake.dataUpdates(), 1);
  EXPECT_FALSE(Videotext().ZTWGeaendert);
  // The real KavroLink passed the version check; its protocol stays in the
  // work folder, none goes into the App folder.
  EXPECT_NE(KavroLinkProtokollLesen().find("KavroLink Version: 3.01"), std::string::npos);
  EXPECT_EQ(KavroLinkProtokollDatei().parent_path(), platform::privateWorkDir());
  EXPECT_FALSE(fs::exists(tmp / "App" / "LkProt.txt"));

  for (const char* name : {"news.ztw", "wetter.ztw"}) {
    EXPECT_TRUE(fs::exists(archivDaten() / name)) << name;
    EXPECT_TRUE(fs::exists(tmp / "backup" / name)) << name;
  }
  EXPECT_TRUE(fs::exists(tmp / "backup" / "4711.ini"));
  EXPECT_TRUE(arbeitsReste().empty());
  // The dates sent are recorded; a second look finds nothing changed.
  EXPECT_EQ(iniWert(editorIni(), "ZTWDatum", "news"), common::Zustand().ZTWDateien[0].Datum);
  EXPECT_EQ(videotextPausen.size(), 2u);
  ASSERT_TRUE(ZTWDateienErmitteln());
  EXPECT_FALSE(Videotext().ZTWGeaendert);
  // Page files go to the device only for a master exchanging teletext.
  EXPECT_FALSE(ereignis(FileEvent::Kind::Sent, "news.ztw"));
}

TEST_F(VideotextSenden, AMasterExchangingTeletextSendsThePageFilesToo) {
  ASSERT_TRUE(verbinden());
  common::Zustand().oKavro.VideotextDatenaustausch = true;
  ASSERT_TRUE(ZTWDateienErmitteln());
  senden();
  EXPECT_EQ(fehler, "");
  EXPECT_TRUE(ereignis(FileEvent::Kind::Sent, "news.ztw"));
  EXPECT_TRUE(ereignis(FileEvent::Kind::Sent, "wetter.ztw"));
  EXPECT_TRUE(geloggt("news.ztw was transmitted"));
}

TEST_F(VideotextSenden, NothingIsSentWithoutAChangeOrAForce) {
  ASSERT_TRUE(verbinden());
  ASSERT_TRUE(ZTWDateienErmitteln());
  senden(false);
  EXPECT_EQ(fehler, "");
  EXPECT_FALSE(device.fake.file("ZLoad.OVL").has_value());
  EXPECT_FALSE(fs::exists(KavroLinkProtokollDatei()));
  // Another system writing the device's plan keeps its hands off as well.
  Plan().ExternerZugriff = true;
  senden(true);
  EXPECT_FALSE(fs::exists(KavroLinkProtokollDatei()));
}

TEST_F(VideotextSenden, AMissingFormulaPartStopsTheSendBeforeKavroLink) {
  ASSERT_TRUE(verbinden());
  formelSetzen("news+sport");
  EXPECT_FALSE(ZTWDateienErmitteln());
  senden();
  EXPECT_EQ(fehler, Text(1944));
  EXPECT_FALSE(fs::exists(KavroLinkProtokollDatei()));
  EXPECT_FALSE(device.fake.file("ZLoad.OVL").has_value());
}

TEST_F(VideotextSenden, AFolderHoldingACommaIsRefusedAndKavroLinkNotStarted) {
  common::Zustand().pfad.DataGeraet = (tmp / "Data" / "a,b").string();
  ASSERT_TRUE(ZTWDateienErmitteln());
  senden();
  EXPECT_EQ(fehler, Text(2233));
  EXPECT_FALSE(fs::exists(KavroLinkProtokollDatei()));
  EXPECT_TRUE(geloggt("KavroLink not started"));
  // Nothing was recorded as sent.
  EXPECT_EQ(iniWert(editorIni(), "ZTWDatum", "news"), "");
}

// A formula that gives more pages than KavroLink may build: the box says so
// (text 1089) and the send ends without an error text, never as "KavroLink
// failed". KavroLink takes the page count the device reported: a device
// that holds more pages than the editor's INI says gets them all.
TEST_F(VideotextSenden, TooManyPagesShow1089AndTheDevicesPageCountCounts) {
  seitenDatei("wetter", {{200, "Wetter"}, {201, "Morgen"}, {202, "Woche"}});
  texts::MeldungenErlaubtSetzen(true);
  struct Fall {
    const char* was;
    std::int32_t geraeteSeiten;  // as the device reported it at the connect; 0: none
    bool gesendet;
  };
  ASSERT_TRUE(verbinden());
  // news and wetter hold five pages; the editor's INI allows four.
  for (const Fall f : {Fall{"the editor's count", 0, false}, Fall{"the device's count", 5, true}}) {
    SCOPED_TRACE(f.was);
    boxen.clear();
    std::ofstream(editorIni(), std::ios::trunc) << "[EDITOR]\r\nPgCnt=4\r\n[Transmit]\r\nSenden=news+wetter\r\n";
    common::Zustand().iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(editorIni());
    common::Zustand().oKavro.VideotextSeiten = f.geraeteSeiten;
    ASSERT_TRUE(ZTWDateienErmitteln());
    senden();
    EXPECT_EQ(fehler, "");
    EXPECT_EQ(device.fake.file("ZLoad.OVL").has_value(), f.gesendet);
    if (f.gesendet) {
      EXPECT_TRUE(boxen.empty());
      EXPECT_EQ(iniWert(editorIni(), "EDITOR", "PgCnt"), "5");
    } else {
      ASSERT_EQ(boxen.size(), 1u);
      EXPECT_EQ(boxen[0].text, Text(1089) + "\r\n" + Text(1433));
      EXPECT_EQ(boxen[0].caption, Text(1434));
    }
  }
  texts::MeldungenErlaubtSetzen(false);
}

FakeConfig mitBenutzerK() {
  FakeConfig c = geraet209();
  c.userLetter = 'K';
  return c;
}
class VideotextSenden225 : public VideotextSenden {
 protected:
  VideotextSenden225() : VideotextSenden(mitBenutzerK()) {}
};

TEST_F(VideotextSenden225, DeviceCode225LoadsItsOwnLetteredLoadFile) {
  ASSERT_TRUE(verbinden());
  common::Zustand().oKavro.DevCode = 225;
  ASSERT_TRUE(ZTWDateienErmitteln());
  senden();
  EXPECT_EQ(fehler, "");
  EXPECT_TRUE(device.fake.file("ZLoadK.OVL").has_value());
  EXPECT_FALSE(device.fake.file("ZLoad.OVL").has_value());
}

TEST_F(VideotextSenden, AFailedReloadIsReported) {
  ASSERT_TRUE(verbinden());
  ASSERT_TRUE(ZTWDateienErmitteln());
  device.fake.failNext('p', 300);
  senden();
  EXPECT_EQ(fehler, Text(1319));
  EXPECT_EQ(device.fake.dataUpdates(), 0);
  // The load file went out; the failed reload keeps the change pending.
  EXPECT_TRUE(device.fake.file("ZLoad.OVL").has_value());
  EXPECT_EQ(iniWert(editorIni(), "ZTWDatum", "news"), "");
}

TEST_F(VideotextSenden, AfterAFormulaChangeOnlyTheDroppedPageFileIsRemoved) {
  ASSERT_TRUE(verbinden());
  common::Zustand().oKavro.VideotextDatenaustausch = true;
  for (const char* name : {"a", "b", "c"}) {
    seitenDatei(name, {{300, name}});
    kavrolink::test::schreibeSeitenDatei(archivDaten() / (std::string(name) + ".ztw"), {kavrolink::test::seite(300)});
    device.fake.putFile(std::string(name) + ".ztw", bytes("page"));
  }
  formelSetzen("a+b");
  ASSERT_TRUE(ZTWDateienErmitteln());

  // Without a formula change nothing is removed.
  senden();
  EXPECT_EQ(fehler, "");
  EXPECT_TRUE(fs::exists(archivDaten() / "c.ztw"));
  EXPECT_FALSE(ereignis(FileEvent::Kind::Erased, "c.ztw"));

  Videotext().MischformelGeaendert = true;
  senden();
  EXPECT_EQ(fehler, "");
  EXPECT_FALSE(Videotext().MischformelGeaendert);
  EXPECT_FALSE(fs::exists(archivDaten() / "c.ztw"));
  EXPECT_TRUE(fs::exists(archivDaten() / "a.ztw"));
  EXPECT_TRUE(fs::exists(archivDaten() / "b.ztw"));
  EXPECT_TRUE(ereignis(FileEvent::Kind::Erased, "c.ztw"));
  EXPECT_FALSE(ereignis(FileEvent::Kind::Erased, "a.ztw"));
  EXPECT_FALSE(ereignis(FileEvent::Kind::Erased, "b.ztw"));
  EXPECT_TRUE(geloggt("c.ztw, which was no longer available in mixed form, was deleted by 4711"));
}

TEST_F(VideotextSenden225, PageFilesOfTheDevicesOtherFormulasAreKept) {
  ASSERT_TRUE(verbinden());
  common::KavroGeraet& k = common::Zustand().oKavro;
  k.DevCode = 225;
  k.VideotextDatenaustausch = true;
  for (const char* name : {"a", "b", "c", "d"}) {
    seitenDatei(name, {{300, name}});
    kavrolink::test::schreibeSeitenDatei(archivDaten() / (std::string(name) + ".ztw"), {kavrolink::test::seite(300)});
    device.fake.putFile(std::string(name) + ".ztw", bytes("page"));
  }
  device.fake.putFile("studio2.ini", bytes("[Transmit]\r\nSenden=c\r\n"));
  formelSetzen("a+b");
  ASSERT_TRUE(ZTWDateienErmitteln());
  Videotext().MischformelGeaendert = true;
  senden();
  EXPECT_EQ(fehler, "");
  EXPECT_TRUE(fs::exists(archivDaten() / "c.ztw"));
  EXPECT_FALSE(fs::exists(archivDaten() / "d.ztw"));
  EXPECT_FALSE(ereignis(FileEvent::Kind::Erased, "c.ztw"));
  EXPECT_TRUE(ereignis(FileEvent::Kind::Erased, "d.ztw"));
  // The device's list was only borrowed: the page list is the formula's again.
  EXPECT_EQ(common::Zustand().ZTWDateien.size(), 2u);
  EXPECT_FALSE(fs::exists(tmp / "Data" / "4711" / "Tmpstudio2.ini"));
}

// Every reading of the page list compares each page file with the date
// stored at its last send, also when an earlier reading already found a
// change; a change marks the plan for sending only on a device that sends
// its teletext, and the marks of another device are not this one's.
TEST_F(VideotextTest, EveryReadingComparesAndMarksThePlanOfADeviceThatSendsTeletext) {
  seitenDatei("news", {{100, "Nachrichten"}});
  seitenDatei("wetter", {{200, "Wetter"}});
  {
    platform::IniFile ini(editorIni());
    ASSERT_TRUE(ini.writeString("ZTWDAtum", "news", kAltesDatum).ok());
  }
  struct Fall {
    const char* was;
    bool slave;
    bool planMarke;
  };
  for (const Fall f : {Fall{"master", false, true}, Fall{"slave", true, false}}) {
    SCOPED_TRACE(f.was);
    Plan().reset();
    Videotext() = {};
    common::Zustand().oKavro.Slave = f.slave;
    ASSERT_TRUE(ZTWDateienErmitteln());
    EXPECT_TRUE(Videotext().ZTWGeaendert);
    EXPECT_EQ(Plan().bVideotextGeaendert, f.planMarke);
    EXPECT_EQ(Plan().sSendenGrundCaption, Text(1079) + " news" + Text(1188));
    // The plan's mark went with a send of the plan data; the next reading
    // (the next opening) finds the change again.
    Plan().bVideotextGeaendert = false;
    ASSERT_TRUE(ZTWDateienErmitteln());
    EXPECT_EQ(Plan().bVideotextGeaendert, f.planMarke);
  }
  common::Zustand().oKavro.Slave = false;

  // Another device's pending change is dropped when this device's list is read.
  {
    platform::IniFile ini(editorIni());
    ASSERT_TRUE(ini.writeString("ZTWDAtum", "news", common::Zustand().ZTWDateien[0].Datum).ok());
  }
  Videotext() = {};
  Videotext().Geraet = 815;
  Videotext().ZTWGeaendert = true;
  ASSERT_TRUE(ZTWDateienErmitteln());
  EXPECT_FALSE(Videotext().ZTWGeaendert);
  EXPECT_EQ(Videotext().Geraet, 4711);
}

// A load file the device does not take leaves the change pending: nothing is
// recorded as sent, and the next send builds and sends the teletext. Only a
// load file that went out ends the change.
TEST_F(VideotextSenden, AFailedLoadFileSendLeavesTheChangeForTheNextSend) {
  ASSERT_TRUE(verbinden());
  {
    platform::IniFile ini(editorIni());
    ASSERT_TRUE(ini.writeString("ZTWDAtum", "news", kAltesDatum).ok());
  }
  ASSERT_TRUE(ZTWDateienErmitteln());
  ASSERT_TRUE(Videotext().ZTWGeaendert);
  // The device refuses the load file (every try of the send).
  device.fake.failFileSend("ZLoad.OVL", 5);
  senden(false);
  EXPECT_EQ(fehler, Text(1691));
  EXPECT_FALSE(device.fake.file("ZLoad.OVL").has_value());
  EXPECT_TRUE(Videotext().ZTWGeaendert);
  EXPECT_EQ(iniWert(editorIni(), "ZTWDatum", "news"), kAltesDatum);

  device.fake.failFileSend("ZLoad.OVL", 5, 0);
  senden(false);
  EXPECT_EQ(fehler, "");
  EXPECT_TRUE(device.fake.file("ZLoad.OVL").has_value());
  EXPECT_FALSE(Videotext().ZTWGeaendert);
  EXPECT_EQ(iniWert(editorIni(), "ZTWDatum", "news"), common::Zustand().ZTWDateien[0].Datum);

  // A device that is not worked without but whose session is gone got
  // nothing: that is no success either.
  SM().Zuruecksetzen();
  Videotext().ZTWGeaendert = true;
  senden(false);
  EXPECT_EQ(fehler, Text(1691));
  EXPECT_TRUE(Videotext().ZTWGeaendert);
}

// A page file saved while the send reads it: the stamp recorded is the one of
// the file that was read, so the newer save counts as changed afterwards.
TEST_F(VideotextSenden, APageFileSavedDuringTheSendCountsAsChangedAfterIt) {
  ASSERT_TRUE(verbinden());
  ASSERT_TRUE(ZTWDateienErmitteln());
  const std::string gelesen = common::Zustand().ZTWDateien[0].Datum;
  const fs::path news = seitenOrdner() / "news.ztw";
  device.fake.setFileEventHook([&](const FileEvent& e) {
    if (e.kind != FileEvent::Kind::Sent || e.name != "ZLoad.OVL") return;
    // The editor saves the file again (a later time than the one read).
    seitenDatei("news", {{100, "Nachrichten neu"}});
    fs::last_write_time(news, fs::last_write_time(news) + std::chrono::minutes(2));
  });
  senden();
  device.fake.setFileEventHook({});
  EXPECT_EQ(fehler, "");
  EXPECT_EQ(iniWert(editorIni(), "ZTWDatum", "news"), gelesen);
  EXPECT_EQ(common::Zustand().ZTWDateien[0].Datum, gelesen);
  EXPECT_FALSE(Videotext().ZTWGeaendert);
  ASSERT_TRUE(ZTWDateienErmitteln());
  EXPECT_TRUE(Videotext().ZTWGeaendert);
  EXPECT_EQ(Plan().sSendenGrundCaption, Text(1079) + " news" + Text(1188));
}

}  // namespace
}  // namespace kavro::exchange::test
