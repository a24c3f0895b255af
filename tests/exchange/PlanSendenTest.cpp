// Saving and sending the open plan, and closing it, against the fake device:
// the order of what reaches the device, the copy scheme and its failure
// path, the backup folder and the archive, the guard against a second run,
// and what closing leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "SitzungsFixture.h"
#include "common/DataSets.h"
#include "common/DateiFunktionen.h"
#include "common/DateiSperre.h"
#include "common/GeaenderteTabellen.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/ArchivAbgleichLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/EPG.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"
#include "exchange/SendenSicherung.h"
#include "exchange/SendenTabellen.h"
#include "exchange/Uhr.h"
#include "platform/Files.h"
#include "support/plandienste/AufrufProtokoll.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;
using Kind = FileEvent::Kind;

constexpr std::uint8_t kLadenPlayer1 = 4;
constexpr std::uint8_t kLadenEPG = 5;

// A device of code 209 with one player; firmware as given (0x0500: the copy
// scheme, 0x0440: below it).
FakeConfig einPlayer(std::uint16_t firmware) {
  FakeConfig c = geraet209();
  c.firmware = firmware;
  devicelink::RPlayStatus p;
  p.PlanByte = 1;
  p.Status = 4;
  p.ClusterBits = 20;
  // Player 1 with teletext (slot value 2), as in the two-player status.
  p.SlotWoerter[1] = 0x1F;
  p.SlotWoerter[4] = 0x3F | (2u << 16);
  p.SlotWoerter[5] = 0x5F;
  c.playStatus = {devicelink::writePlayStatus(p)};
  c.nopAnswersStatus = true;  // older firmware asks with NOP
  return c;
}

std::string Text(int nr) { return texts::GetTextSprache(nr); }

void GeaendertLeeren() {
  const std::vector<std::string> alle = common::XMLGeaendertListe();
  for (const std::string& n : alle) common::XMLGeaendertEntfernen(n);
}

class PlanSenden : public SitzungsTest {
 protected:
  explicit PlanSenden(std::uint16_t firmware = 0x0500) : SitzungsTest(einPlayer(firmware)) {}

  void SetUp() override {
    SitzungsTest::SetUp();
    Plan().reset();
    Dienste() = PlanDienste{};
    Auftraege().ListeLeeren();
    texts::SprachOffsetSetzen(0);
    texts::VariablenFuellen(texts::PVariablen, 0);
    common::KavroZustand& z = common::Zustand();
    z.pfad.Pfad = tmp.path().string();
    z.pfad.App = (tmp / "App").string();
    z.pfad.KavroPage = (tmp / "App" / "KavroPage").string();
    z.pfad.ztsave = (tmp / "ztSave").string();
    z.pfad.Duplikat = (tmp / "Archiv").string();
    z.pfad.Duplikat_Data = (tmp / "Archiv" / "Data").string();
    z.pfad.DataGeraet = (tmp / "Data" / "4711").string();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    for (const std::string& o : {z.pfad.KavroPage, z.pfad.ztsave, z.pfad.Duplikat_Data, z.pfad.DataGeraet})
      fs::create_directories(o);
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(data("4711.ini"));
    common::LoeschWurzelnSetzen({tmp.path()});
    common::KavroGeraet& k = z.oKavro;
    k.SendeplanBearbeiten = true;
    k.Sendeplandatenaustausch = true;
    k.ErstverbindungHergestellt = true;
    z.GeraeteZeit = common::DatumZeit{std::chrono::local_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours{10}};
    UhrSetzen(z.GeraeteZeit);
    device.fake.putFile("4711.ini", bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n[KavroDeck]\r\n"
                                          "Sendeplandatenaustausch=1\r\n[EPG]\r\nP1=S\r\n"));
    (void)z.iniGeraeteNr->writeString("EPG", "P1", "S");

    // The open plan: tables in the working folder, one item, the EPG block
    // of player 1, and the device's old tables.
    form = std::make_unique<common::TDataSets>(z.pfad.Data_User);
    form->DataSetsNeu();
    common::DatenFormSetzen(form.get());
    common::cDaten d;
    d.DatenID = 5;
    d.Neu = true;
    d.BildNr = "5";
    d.Name = "Wetter";
    d.Video = true;
    d.Speichern();
    common::cBlock b;
    b.Neu = true;
    b.Name = texts::PVariablen.EPG + "_P1";
    b.EPGTitel = "Infokanal";
    b.EPGUntertitel = "Stadtinfo";
    b.Speichern();
    Plan().PlayerNummern = {1};
    Plan().EPGQuellen = {1};
    Plan().EncoderByte = 1;
    GeaendertLeeren();
    common::XMLGeaendertSetzen("dSetDaten");
    common::XMLGeaendertSetzen("dSetBlock");
    device.fake.putFile("Daten.xml", bytes("alt Daten"));
    device.fake.putFile("Block.xml", bytes("alt Block"));
    device.fake.putFile("Blockzeit.xml", bytes("alt Blockzeit"));
    // The device holds every other table as well (a table it lacks is sent
    // whether it changed or not).
    for (const char* t : {"Thumbs.xml", "Verzeichnis.xml", "DatenBlock.xml", "DatenVerzeichnis.xml"})
      device.fake.putFile(t, bytes(std::string("alt ") + t));

    SendenPauseSetzen([this](std::chrono::milliseconds ms) { pausen.push_back(ms); });
    Dienste().StatusTextSetzen = [this](const std::string& t) { status.push_back(t); };
    Dienste().Sanduhr = [this](bool an) { sanduhr.push_back(an); };
    // The main window as a send calls it: today's play list and the status
    // refreshed, no replacement pending (ErsetzungenAusstehend answers false
    // unless a test scripts it), the transfer panel hidden, no update reason.
    PlanDienste& haken = Dienste();
    fenster.verdrahten(haken.SendeListeAbJetztLaden, "SendeListeAbJetztLaden");
    fenster.verdrahten(haken.PlayStatusAktualisieren, "PlayStatusAktualisieren");
    fenster.verdrahten(haken.GeraeteKnoepfeAktualisieren, "GeraeteKnoepfeAktualisieren");
    fenster.verdrahten(haken.ErsetzungenAusstehend, "ErsetzungenAusstehend");
    fenster.verdrahten(haken.TransferPanelAn, "TransferPanelAn");
    fenster.verdrahten(haken.Dateibertragung1Click, "Dateibertragung1Click");
    fenster.verdrahten(haken.SendenGrundAbholen, "SendenGrundAbholen");
  }

  void TearDown() override {
    SendenPauseSetzen({});
    Dienste() = PlanDienste{};
    Auftraege().ListeLeeren();
    GeaendertLeeren();
    SicherungsFehler().clear();
    common::DatenFormSetzen(nullptr);
    form.reset();
    common::DateiSperrenAlleAufheben();
    common::LoeschWurzelnSetzen({});
    UhrSetzen(std::nullopt);
    Plan().reset();
    SitzungsTest::TearDown();
  }

  // Connects as a send does (device INI, thresholds, players).
  bool oeffnen() {
    common::KavroGeraet& k = common::Zustand().oKavro;
    k.GeraetOeffnen = true;
    const bool ok = VerbindenPublic(true, false);
    k.GeraetOeffnen = false;
    return ok;
  }

  fs::path arbeit(const std::string& name) const { return fs::path(common::Zustand().pfad.Data_User) / name; }
  fs::path archiv(const std::string& name) const { return tmp / "Archiv" / "Data" / name; }

  // The one backup folder the run made.
  fs::path sicherung() const {
    std::vector<fs::path> ordner;
    for (const auto& e : fs::directory_iterator(tmp / "ztSave")) ordner.push_back(e.path());
    EXPECT_EQ(ordner.size(), 1u);
    return ordner.empty() ? fs::path() : ordner.front();
  }

  // What reached the device's memory, without the session's own files.
  std::vector<FileEvent> planEreignisse() const {
    std::vector<FileEvent> r;
    for (const FileEvent& e : device.fake.fileEvents())
      if (e.kind != Kind::Fetched && e.name != "KAVRO.ini" && e.name != "4711.ini") r.push_back(e);
    return r;
  }

  std::string geraeteDatei(const std::string& name) const {
    const auto b = device.fake.file(name);
    return b ? std::string(b->begin(), b->end()) : std::string("<missing>");
  }
  static std::string lokal(const fs::path& datei) {
    auto t = platform::readFile(datei);
    return t ? t.value() : std::string("<missing>");
  }

  bool statusGezeigt(int nr) const { return std::find(status.begin(), status.end(), Text(nr)) != status.end(); }

  std::unique_ptr<common::TDataSets> form;
  std::vector<std::chrono::milliseconds> pausen;
  std::vector<std::string> status;
  std::vector<bool> sanduhr;
  kavro::test::AufrufProtokoll fenster;  // the main window's hooks
};

TEST_F(PlanSenden, AFullSendSendsScriptsEpgListsAndReplacesTheChangedTablesInOneStep) {
  common::KavroZustand& z = common::Zustand();
  z.oKavro.VideotextBearbeiten = true;
  z.ZTWDateien = {{"news", 1, ""}};
  std::ofstream(tmp / "App" / "KavroPage" / "news.ZTW") << "pages";
  std::ofstream(arbeit("nit.xml")) << "<nit/>";
  std::ofstream(arbeit("nit.csv")) << "nit";
  std::vector<std::string> haken;
  Dienste().ZTWDateienSenden = [&](const std::string& backup, std::string&) { haken.push_back("ZTW " + backup); };
  Dienste().SendeListeAbJetztLaden = [&] { haken.push_back("SendeListe"); };
  Dienste().PlayStatusAktualisieren = [&] { haken.push_back("PlayStatus"); };
  bool meldungenImLauf = true;
  Dienste().NitHochladen = [&](std::string&) {
    meldungenImLauf = texts::MeldungenErlaubt();
    return NitHochladenErgebnis::Gesendet;
  };
  Plan().bNitGeaendert = true;
  texts::MeldungenErlaubtSetzen(true);

  std::string sFehler = "alt";
  ASSERT_TRUE(SendenFunc1(TSendenArt::Senden, sFehler, true)) << sFehler;
  EXPECT_EQ(sFehler, "");

  // On the device, in this order: the script, the EPG file, the file list,
  // the changed tables as copies, then each old table replaced by its copy.
  const std::vector<FileEvent> erwartet = {
      {Kind::Sent, "@PlaySCR.dat", {}},
      {Kind::Sent, "@EPG_Data.csv", {}},
      {Kind::Sent, "Files.txt", {}},
      {Kind::Sent, "KopieDaten.xml", {}},
      {Kind::Sent, "KopieBlock.xml", {}},
      {Kind::Erased, "Daten.xml", {}},
      {Kind::Renamed, "KopieDaten.xml", "Daten.xml"},
      {Kind::Erased, "Block.xml", {}},
      {Kind::Renamed, "KopieBlock.xml", "Block.xml"},
  };
  EXPECT_EQ(planEreignisse(), erwartet);
  // The script was loaded before the EPG was reloaded.
  std::vector<std::uint8_t> ladungen;
  for (const auto& [sub, wert] : device.fake.reloads()) ladungen.push_back(sub);
  const auto skript = std::find(ladungen.begin(), ladungen.end(), kLadenPlayer1);
  ASSERT_NE(skript, ladungen.end());
  EXPECT_NE(std::find(skript, ladungen.end(), kLadenEPG), ladungen.end());
  EXPECT_EQ(geraeteDatei("Daten.xml"), lokal(arbeit("Daten.xml")));
  EXPECT_EQ(geraeteDatei("Blockzeit.xml"), "alt Blockzeit");  // unchanged: not sent
  EXPECT_TRUE(geloggt("KopieDaten.xml was renamed to Daten.xml"));
  EXPECT_TRUE(geloggt("Old file Block.xml was deleted"));

  // The backup folder of the run.
  const fs::path b = sicherung();
  EXPECT_EQ(b.filename().string().rfind("4711 ", 0), 0u) << b;
  for (const char* name :
       {"Daten.xml", "Block.xml", "Blockzeit.xml", "ThumbsBig.xml", "news.ZTW", "4711.ini", "PlaySCR.dat",
        "@EPG_Data.csv", "Geraetespeicher.txt", "GeraetespeicherArchiv.txt", "Files.txt", "FilesArchiv.txt",
        "Steuerdaten.txt", "nit.xml", "nit.csv"})
    EXPECT_TRUE(fs::exists(b / name)) << name;
  EXPECT_EQ(lokal(b / "Daten.xml"), lokal(arbeit("Daten.xml")));
  EXPECT_EQ(platform::IniFile(data("4711.ini")).readInteger("KavroDeck", "ControlerArt"), z.oKavro.ControlerArt);
  // One pause after the page-file copy, none for copies that worked.
  EXPECT_EQ(pausen, std::vector<std::chrono::milliseconds>{std::chrono::seconds(1)});

  // The archive: tables, script, lists, and the stamp of its tables.
  EXPECT_EQ(lokal(archiv("Daten.xml")), lokal(arbeit("Daten.xml")));
  EXPECT_TRUE(fs::exists(archiv("PlaySCR.dat")));
  EXPECT_TRUE(fs::exists(archiv("Geraetespeicher.txt")));
  const std::string stempel =
      common::FormatDateTime("yyyymmdd hhnnss", *common::DateiDatumLokal(archiv("Daten.xml")));
  EXPECT_EQ(platform::IniFile(archiv("Archiv.ini")).readString("Archiv", "XMLChanged"), stempel);
  EXPECT_EQ(platform::IniFile(data("4711.ini")).readString("Archiv", "XMLChanged"), stempel);

  // The hooks, the changed list, the switches and the session afterwards.
  EXPECT_EQ(haken, (std::vector<std::string>{"ZTW " + b.string(), "SendeListe", "PlayStatus"}));
  EXPECT_FALSE(meldungenImLauf);
  EXPECT_TRUE(texts::MeldungenErlaubt());
  EXPECT_FALSE(Plan().bNitGeaendert);
  EXPECT_TRUE(common::XMLGeaendertListe().empty());
  EXPECT_TRUE(statusGezeigt(1401));
  EXPECT_TRUE(statusGezeigt(2010));
  EXPECT_EQ(status.back(), "");
  EXPECT_EQ(sanduhr, (std::vector<bool>{true, false}));
  EXPECT_FALSE(SendenLaeuft());
  EXPECT_FALSE(SM_Connected());
  EXPECT_TRUE(common::DateiGesperrt(arbeit("Daten.xml")));
}

class PlanSendenAlteFirmware : public PlanSenden {
 protected:
  PlanSendenAlteFirmware() : PlanSenden(0x0440) {}
};

TEST_F(PlanSendenAlteFirmware, TablesGoUnderTheirOwnNamesAndNothingIsRenamed) {
  std::string sFehler;
  ASSERT_TRUE(SendenFunc1(TSendenArt::Senden, sFehler, true)) << sFehler;
  std::vector<FileEvent> tabellen;
  for (const FileEvent& e : planEreignisse())
    if (e.name.find(".xml") != std::string::npos || e.kind != Kind::Sent) tabellen.push_back(e);
  EXPECT_EQ(tabellen, (std::vector<FileEvent>{{Kind::Sent, "Daten.xml", {}}, {Kind::Sent, "Block.xml", {}}}));
  EXPECT_EQ(geraeteDatei("Block.xml"), lokal(arbeit("Block.xml")));
}

// A table the device refuses, with boxes off or on and the operator's answers.
struct Fehlversuch {
  const char* name;
  bool meldungen;
  int fehlSends;  // refused sends of "KopieBlock.xml" (-1: all)
  std::vector<int> antworten;
  std::uint8_t ergebnis;
  std::size_t fragen;
  bool ersetzt;  // the device's tables were replaced in the end
};

class TabelleAbgelehnt : public PlanSenden, public ::testing::WithParamInterface<Fehlversuch> {};

TEST_P(TabelleAbgelehnt, ErasesTheCopiesKeepsTheOldTablesAndAsksOnlyWithBoxesOn) {
  const Fehlversuch& f = GetParam();
  ASSERT_TRUE(oeffnen());
  device.fake.failFileSend("KopieBlock.xml", 300, f.fehlSends);
  texts::MeldungenErlaubtSetzen(f.meldungen);
  antworten = f.antworten;
  const std::string backup = (tmp / "ztSave").string();

  EXPECT_EQ(RedaktionsDatenSenden(false, true, true, backup, nullptr, false), f.ergebnis);

  ASSERT_EQ(boxen.size(), f.fragen);
  for (const texts::BoxAnfrage& box : boxen) {
    EXPECT_EQ(box.text, Text(689) + "\r\n" + Text(692));
    EXPECT_EQ(box.caption, Text(693));
  }
  EXPECT_EQ(geraeteDatei("Daten.xml"), f.ersetzt ? lokal(arbeit("Daten.xml")) : "alt Daten");
  EXPECT_EQ(geraeteDatei("Block.xml"), f.ersetzt ? lokal(arbeit("Block.xml")) : "alt Block");
  EXPECT_FALSE(device.fake.file("KopieDaten.xml").has_value());
  EXPECT_FALSE(device.fake.file("KopieBlock.xml").has_value());
  EXPECT_TRUE(geloggt("Because of error: file KopieDaten.xml was deleted"));
  EXPECT_TRUE(geloggt("Block.xml could not be sent"));
  // A failed save keeps the tables marked for the next send.
  EXPECT_EQ(common::XMLGeaendert("dSetBlock"), !f.ersetzt);
  TrennenPublic();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, TabelleAbgelehnt,
    ::testing::Values(Fehlversuch{"MeldungenAus", false, -1, {}, 0, 0, false},
                      Fehlversuch{"Abbrechen", true, -1, {texts::kIdCancel}, 0, 1, false},
                      Fehlversuch{"WiederholenDannAbbrechen", true, -1, {texts::kIdOk, texts::kIdCancel}, 0, 2, false},
                      Fehlversuch{"WiederholenGelingt", true, 1, {texts::kIdOk}, 1, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlanSenden, ACopyThatCannotBeWrittenIsTriedThreeTimesAndReportedWithoutFailingTheTable) {
  ASSERT_TRUE(oeffnen());
  // A folder where the backup copy of the table belongs: no one can write it.
  const fs::path backup = tmp / "ztSave" / "lauf";
  fs::create_directories(backup / "Daten.xml" / "inhalt");
  SicherungsFehler().clear();

  EXPECT_EQ(DataSetSpeichernEinzeln(form->dSetDaten(), false, true, true, backup.string(), nullptr, false), 1);
  EXPECT_EQ(pausen, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(1), std::chrono::seconds(1)}));
  ASSERT_EQ(SicherungsFehler().size(), 1u);
  EXPECT_EQ(SicherungsFehler()[0], Text(640) + " " + (backup / "Daten.xml").string());
  EXPECT_TRUE(geloggt("(3 tries)"));
  // The archive copy and the send still happened.
  EXPECT_EQ(lokal(archiv("Daten.xml")), lokal(arbeit("Daten.xml")));
  EXPECT_TRUE(device.fake.file("KopieDaten.xml").has_value());
  TrennenPublic();
}

TEST_F(PlanSenden, AnArchiveThatCannotTakeATableJoinsItsErrorTextAndSendsNoTable) {
  // The run's backup folder is named by the device clock, which the connect
  // may move: block the archive copy instead.
  fs::create_directories(archiv("Block.xml") / "inhalt");
  const std::string vorher = geraeteDatei("Block.xml");
  std::string sFehler;
  EXPECT_FALSE(SendenFunc1(TSendenArt::Senden, sFehler, true));
  EXPECT_NE(sFehler.find(Text(640) + " Block.xml"), std::string::npos) << sFehler;
  EXPECT_NE(sFehler.find(Text(8993)), std::string::npos) << sFehler;
  // The device never holds a plan its archive lacks: no table went.
  EXPECT_EQ(geraeteDatei("Block.xml"), vorher);
  EXPECT_FALSE(device.fake.file("KopieBlock.xml").has_value());
  EXPECT_FALSE(device.fake.file("KopieDaten.xml").has_value());
}

TEST_F(PlanSenden, ASecondRunWhileOneIsGoingReturnsFalseAtOnce) {
  std::vector<bool> innen;
  std::string innenFehler = "unberuehrt";
  Dienste().SendeListeAbJetztLaden = [&] {
    const std::size_t vorher = sanduhr.size();
    innen.push_back(SendenLaeuft());
    innen.push_back(SendenFunc1(TSendenArt::Senden, innenFehler, true));
    innen.push_back(sanduhr.size() == vorher);  // the inner call touched nothing
  };
  std::string sFehler;
  EXPECT_TRUE(SendenFunc1(TSendenArt::Senden, sFehler, true)) << sFehler;
  EXPECT_EQ(innen, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(innenFehler, "unberuehrt");
  EXPECT_FALSE(SendenLaeuft());
}

TEST_F(PlanSenden, WithPlanEditingOffOnlyPagesAndNetworkTableAreSent) {
  common::KavroGeraet& k = common::Zustand().oKavro;
  k.SendeplanBearbeiten = false;
  k.VideotextBearbeiten = true;
  // What the upload came to decides the send's outcome and whether the
  // table still waits: a table its check held back was told in its own box
  // and fails nothing.
  struct Fall {
    NitHochladenErgebnis ergebnis;
    bool ok;
    const char* fehler;
    bool wartet;
  };
  for (const Fall& fall : {Fall{NitHochladenErgebnis::Fehlgeschlagen, false, "NIT abgelehnt -- ", true},
                           Fall{NitHochladenErgebnis::Zurueckgehalten, true, "", true},
                           Fall{NitHochladenErgebnis::Gesendet, true, "", false}}) {
    SCOPED_TRACE(static_cast<int>(fall.ergebnis));
    Plan().bNitGeaendert = true;
    std::vector<std::string> haken;
    Dienste().ZTWDateienSenden = [&](const std::string&, std::string&) { haken.push_back("ZTW"); };
    Dienste().NitHochladen = [&](std::string& f) {
      haken.push_back("NIT");
      f = fall.ergebnis == NitHochladenErgebnis::Gesendet ? "" : "NIT abgelehnt";
      return fall.ergebnis;
    };
    const auto datum = fs::last_write_time(arbeit("Daten.xml"));

    std::string sFehler;
    EXPECT_EQ(SendenFunc1(TSendenArt::Senden, sFehler, true), fall.ok);
    EXPECT_EQ(sFehler, fall.fehler);
    EXPECT_EQ(haken, (std::vector<std::string>{"ZTW", "NIT"}));
    EXPECT_EQ(Plan().bNitGeaendert, fall.wartet);
    EXPECT_TRUE(planEreignisse().empty());
    EXPECT_EQ(fs::last_write_time(arbeit("Daten.xml")), datum);
    EXPECT_FALSE(fs::exists(sicherung() / "Daten.xml"));
    EXPECT_FALSE(statusGezeigt(2010));
  }
}

TEST_F(PlanSenden, AFailedSessionCheckEndsTheRunBeforeTheDeviceIsTouched) {
  struct Fall {
    TSendenArt art;
    std::size_t boxen;
  };
  for (const Fall& f : {Fall{TSendenArt::Senden, 0}, Fall{TSendenArt::Schliessen, 1}}) {
    SCOPED_TRACE(f.art == TSendenArt::Senden ? "senden" : "schliessen");
    boxen.clear();
    texts::MeldungenErlaubtSetzen(true);
    common::Zustand().oKavro.ErstverbindungHergestellt = false;
    const std::size_t vorher = device.fake.journal().size();
    std::string sFehler;
    EXPECT_FALSE(SendenFunc1(f.art, sFehler, true));
    EXPECT_EQ(sFehler, Text(928) + " -- ");
    EXPECT_EQ(device.fake.journal().size(), vorher);
    ASSERT_EQ(boxen.size(), f.boxen);
    if (f.boxen) {
      EXPECT_EQ(boxen[0].caption, Text(1922));
    }
    EXPECT_TRUE(fs::exists(arbeit("Daten.xml")));
    EXPECT_TRUE(texts::MeldungenErlaubt());
  }
}

TEST_F(PlanSenden, AnExceptionInAStepStillCleansUp) {
  Dienste().SendeListeAbJetztLaden = [] { throw std::runtime_error("Fenster weg"); };
  texts::MeldungenErlaubtSetzen(true);
  std::string sFehler;
  EXPECT_FALSE(SendenFunc1(TSendenArt::Senden, sFehler, true));
  EXPECT_EQ(sFehler, "Fenster weg -- ");
  EXPECT_FALSE(SendenLaeuft());
  EXPECT_TRUE(texts::MeldungenErlaubt());
  EXPECT_EQ(sanduhr.back(), false);
  std::string zweiter;
  fenster.verdrahten(Dienste().SendeListeAbJetztLaden, "SendeListeAbJetztLaden");
  EXPECT_TRUE(SendenFunc1(TSendenArt::Senden, zweiter, true)) << zweiter;
}

TEST_F(PlanSenden, ClosingAsksForPendingReplacementsThenSendsThePlanAndRemovesTheWorkingCopies) {
  common::KavroZustand& z = common::Zustand();
  // The device folder's editor INI (mixing formula, header) and the copy of
  // the device INI that the page editor was given in the page folder.
  const fs::path editorIni = fs::path(z.pfad.DataGeraet) / "4711.ini";
  const fs::path editorKopie = fs::path(z.pfad.KavroPage) / "4711.ini";
  std::ofstream(editorIni) << "[Transmit]\r\nZTXHDR=Kopf\r\n";
  std::ofstream(editorKopie) << "[Transmit]\r\n";
  std::ofstream(tmp / "App" / "clip.mpg") << "x";
  Auftragsliste& liste = Auftraege();
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.DateiListe = {(tmp / "App" / "clip.mpg").string()};
  ASSERT_GT(liste.DateienLaden(0, false), 0);
  Dienste().ErsetzungenAusstehend = [] { return true; };
  std::vector<std::string> haken;
  Dienste().UebertragungStarten = [&] { haken.push_back("Transfer"); };
  Dienste().SeiteneditorSchliessen = [&] {
    haken.push_back("Seiteneditor");
    return true;
  };
  Dienste().PlanAnsichtZuruecksetzen = [&] { haken.push_back("Ansicht"); };
  Dienste().MenuesFreigeben = [&](bool an) { haken.push_back(an ? "Menues an" : "Menues aus"); };
  Plan().bPlanOffen = true;
  texts::MeldungenErlaubtSetzen(true);

  struct Fall {
    int antwort;
    bool geschlossen;
  };
  for (const Fall& f : {Fall{texts::kIdNo, false}, Fall{texts::kIdYes, true}}) {
    SCOPED_TRACE(f.antwort);
    boxen.clear();
    antworten = {f.antwort};
    std::string sFehler;
    EXPECT_EQ(SendenFunc1(TSendenArt::Schliessen, sFehler, true), f.geschlossen) << sFehler;
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].text, texts::PVariablen.Datei + " \"clip\" " + Text(453));
    EXPECT_EQ(boxen[0].caption, Text(454));
    EXPECT_EQ(Plan().bPlanOffen, !f.geschlossen);
    EXPECT_EQ(fs::exists(arbeit("Daten.xml")), !f.geschlossen);
  }
  // The waiting jobs were started before the editor was asked to close.
  EXPECT_EQ(haken, (std::vector<std::string>{"Transfer", "Seiteneditor", "Ansicht", "Menues aus"}));
  // Closing saved and sent the plan first: the changed tables replaced the
  // device's old ones, and the archive has them.
  EXPECT_NE(geraeteDatei("Daten.xml").find("Wetter"), std::string::npos);
  EXPECT_NE(lokal(archiv("Daten.xml")).find("Wetter"), std::string::npos);
  EXPECT_NE(geraeteDatei("@PlaySCR.dat"), "<missing>");
  EXPECT_TRUE(common::XMLGeaendertListe().empty());
  // The working tables are gone (the memory lists of the send stay until the
  // session reset removes the working folder). The device folder keeps its
  // editor INI; only the page editor's copy went.
  for (const char* t : {"Daten.xml", "Block.xml", "Blockzeit.xml", "PlaySCR.dat"}) EXPECT_FALSE(fs::exists(arbeit(t))) << t;
  EXPECT_TRUE(fs::exists(editorIni));
  EXPECT_FALSE(fs::exists(editorKopie));
  EXPECT_EQ(z.iniGeraeteNrKavroPage, nullptr);
  EXPECT_TRUE(texts::MeldungenErlaubt());
}

// A plan whose tables do not reach the device is not closed: the working
// copies stay and the operator is told.
TEST_F(PlanSenden, ClosingKeepsThePlanOpenWhenItsTablesDoNotReachTheDevice) {
  ASSERT_TRUE(oeffnen());
  TrennenPublic();
  device.fake.failFileSend("KopieDaten.xml", 300);
  Dienste().PlanAnsichtZuruecksetzen = [] {};
  Dienste().MenuesFreigeben = [](bool) {};
  fenster.antwortSetzen("ErsetzungenAusstehend", false);  // nothing to ask about first
  Plan().bPlanOffen = true;
  texts::MeldungenErlaubtSetzen(true);
  std::string sFehler;
  EXPECT_FALSE(SendenFunc1(TSendenArt::Schliessen, sFehler, true));
  EXPECT_EQ(fenster.anzahl("ErsetzungenAusstehend"), 1u);
  EXPECT_NE(sFehler.find("Fehler beim Speichern der XML-Dateien"), std::string::npos) << sFehler;
  EXPECT_TRUE(Plan().bPlanOffen);
  EXPECT_TRUE(fs::exists(arbeit("Daten.xml")));
  EXPECT_EQ(geraeteDatei("Daten.xml"), "alt Daten");
  // Still marked: the next send sends them.
  EXPECT_TRUE(common::XMLGeaendert("dSetDaten"));
  EXPECT_FALSE(SM_Connected());
  ASSERT_FALSE(boxen.empty());
  EXPECT_EQ(boxen.back().text, Text(689));
  EXPECT_EQ(boxen.back().caption, Text(454));
}

// A device update whose device cannot be reached is marked failed with the
// reason (it does not count as done on a session switched to working
// offline); the plan waits for the next send.
TEST_F(PlanSenden, ADeviceUpdateThatCannotConnectIsMarkedFailed) {
  Dienste().SendenFunc1 = [](std::string& fehler) { return SendenFunc1(TSendenArt::Senden, fehler, true); };
  Auftragsliste& liste = Auftraege();
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.DateiListe = {Text(1862)};
  liste.Anfrage.GeraeteDatenAuftrag = true;
  ASSERT_GT(liste.DateienLaden(0, false), 0);
  ASSERT_TRUE(IstGeraeteUpdate(liste.Zeile(1).Auftrag));
  fakecoder::Fault weg;
  weg.command = -1;
  weg.times = -1;
  weg.action = fakecoder::FaultAction::DropRequest;
  device.fake.addFault(weg);

  GeraeteAktualisieren(liste, 1);
  const AuftragsZeile& r = liste.Zeile(1);
  EXPECT_TRUE(r.Auftrag.Fehler);
  EXPECT_FALSE(r.Auftrag.Erledigt);
  EXPECT_EQ(r.Zellen[Spalte::Status].rfind(Text(1047), 0), 0u) << r.Zellen[Spalte::Status];
  EXPECT_NE(r.Zellen[Spalte::Status].find(Text(708)), std::string::npos) << r.Zellen[Spalte::Status];
  EXPECT_FALSE(common::Zustand().oKavro.Offline);
  // Nothing of the plan reached the device, and its tables stay marked.
  EXPECT_TRUE(planEreignisse().empty());
  EXPECT_TRUE(common::XMLGeaendert("dSetDaten"));
}


// A table the device lacks goes with the changed ones, although it did not
// change: a plan read back from the device needs every table.
TEST_F(PlanSenden, ATableTheDeviceLacksIsSentThoughUnchanged) {
  ASSERT_TRUE(fs::remove(device.fake.memoryDir() / "Blockzeit.xml"));
  std::string sFehler;
  ASSERT_TRUE(SendenFunc1(TSendenArt::Senden, sFehler, true)) << sFehler;
  std::vector<std::string> tabellen;
  for (const FileEvent& e : planEreignisse())
    if (e.name.find(".xml") != std::string::npos && e.kind == Kind::Sent) tabellen.push_back(e.name);
  EXPECT_EQ(tabellen, (std::vector<std::string>{"KopieDaten.xml", "KopieBlock.xml", "KopieBlockzeit.xml"}));
  EXPECT_EQ(geraeteDatei("Blockzeit.xml"), lokal(arbeit("Blockzeit.xml")));
  // The unchanged tables the device holds stay as they were.
  EXPECT_EQ(geraeteDatei("DatenBlock.xml"), "alt DatenBlock.xml");
}

// A plan opened read-only is only shown: sending refuses with the reason,
// closing drops the working copies; neither touches the device, its INI or
// the archive.
TEST_F(PlanSenden, AReadOnlyPlanIsNeitherSentNorSavedWhenClosed) {
  common::KavroZustand& z = common::Zustand();
  z.oKavro.Schreibschutz = true;
  Plan().bPlanOffen = true;
  Plan().bPlaySCRVeraltet = true;
  std::vector<std::string> haken;
  Dienste().SeiteneditorSchliessen = [&] {
    haken.push_back("Seiteneditor");
    return true;
  };
  Dienste().PlanAnsichtZuruecksetzen = [&] { haken.push_back("Ansicht"); };
  Dienste().MenuesFreigeben = [&](bool an) { haken.push_back(an ? "Menues an" : "Menues aus"); };
  Dienste().UebertragungStarten = [&] { haken.push_back("Transfer"); };
  const std::string iniVorher = geraeteDatei("4711.ini");

  std::string sFehler;
  EXPECT_FALSE(SendenFunc1(TSendenArt::Senden, sFehler, true));
  EXPECT_NE(sFehler.find(Text(1323)), std::string::npos) << sFehler;
  EXPECT_TRUE(Plan().bPlanOffen);
  EXPECT_TRUE(fs::exists(arbeit("Daten.xml")));

  EXPECT_TRUE(SendenFunc1(TSendenArt::Schliessen, sFehler, true)) << sFehler;
  EXPECT_FALSE(Plan().bPlanOffen);
  EXPECT_FALSE(fs::exists(arbeit("Daten.xml")));
  EXPECT_EQ(haken, (std::vector<std::string>{"Seiteneditor", "Ansicht", "Menues aus"}));

  EXPECT_TRUE(planEreignisse().empty());
  EXPECT_EQ(device.fake.fileEvents().size(), 0u);
  EXPECT_EQ(geraeteDatei("4711.ini"), iniVorher);
  EXPECT_EQ(geraeteDatei("Daten.xml"), "alt Daten");
  EXPECT_FALSE(fs::exists(archiv("Daten.xml")));
  EXPECT_FALSE(fs::exists(archiv("PlaySCR.dat")));
  EXPECT_TRUE(fs::is_empty(tmp / "ztSave"));
  EXPECT_FALSE(SendenLaeuft());
}

}  // namespace
}  // namespace kavro::exchange::test
